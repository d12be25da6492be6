/*
 * Works out the rectangle dragged out of a list from the pressed item's box, the cursor and the
 * selection size.
 */
#include "core/uploadlist/DragRect.h"

namespace zr415::uploadlist {

DragBox DragRect(const DragBox& pressedItem, int cursorX, int firstColumnWidth, int itemHeight,
                 int selectedCount) {
    DragBox box = pressedItem;
    // Integer halving: a width of 81 gives 40 on each side, so the box is 80 wide.
    box.left = cursorX - firstColumnWidth / 2;
    box.right = cursorX + firstColumnWidth / 2;
    box.bottom = box.top + itemHeight * selectedCount;
    return box;
}

}  // namespace zr415::uploadlist

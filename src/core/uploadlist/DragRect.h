#pragma once

namespace zr415::uploadlist {

struct DragBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The rectangle a drag from a list moves: centred horizontally on the cursor and as wide as
// the first column, from the top of the pressed item and as high as the selected items
// stacked. Coordinates are the list's.
DragBox DragRect(const DragBox& pressedItem, int cursorX, int firstColumnWidth, int itemHeight,
                 int selectedCount);

}  // namespace zr415::uploadlist

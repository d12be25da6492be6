#pragma once

#include <QRect>
#include <QSize>
#include <vector>

#include "gui/widgets/FontUnits.h"

class QWidget;

namespace zr415::gui {

// How the main window's controls follow its size. Every control keeps its template rectangle
// at the template's size; a larger client area goes to the three lists and the upload box
// (library list 2/5 of the extra height, upload box 1/5, Loaded Bitstreams 2/5), a smaller one
// down to the minimum is taken from the library and Loaded Bitstreams lists first, then from the
// empty band under the last frame. The rest keeps its place in its row; the memory gauge stays
// at the upload box's right edge.
class MainWindowLayout {
public:
    enum class Role {
        Fixed,        // top row: keeps its rectangle
        TopWide,      // top row: takes the extra width (separator, folder path)
        TopList,      // the library list: extra width and the top share of the height
        Middle,       // middle row: moves down with the library list
        MiddleGrow,   // the upload box and its frame: the middle share, and extra width
        MiddleRight,  // the memory gauge and its legend: move right with the upload box
        Bottom,       // bottom row: moves down
        BottomGrow,   // the Loaded Bitstreams list and its frame: extra width and the rest
    };

    explicit MainWindowLayout(const FontUnits& units) : units_(units) {}

    // Takes the widget's present geometry as its template rectangle.
    void Add(QWidget* w, Role role);
    // Places every control for a client area of `client` pixels (at least MinimumClient()).
    void Apply(QSize client) const;

    // The template's client area, and the smallest one at which every control still fits
    // and every list shows its header and a row.
    QSize TemplateClient() const;
    QSize MinimumClient() const;

private:
    // Pixels each large list can give below the template before it is at its least.
    int LibraryListRoom() const;
    int LoadedListRoom() const;

    struct Item {
        QWidget* widget;
        QRect base;
        Role role;
    };
    FontUnits units_;
    std::vector<Item> items_;
};

}  // namespace zr415::gui

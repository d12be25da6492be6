#pragma once

class QTreeView;

namespace zr415::gui {

// Gives the eight columns of list `listNumber` (1 library, 2 unit) their stored widths.
void ApplyStoredColumnWidths(QTreeView* list, int listNumber);

// Stores the widths of both lists, column by column, library first.
void SaveColumnWidths(QTreeView* library, QTreeView* loaded);

}  // namespace zr415::gui

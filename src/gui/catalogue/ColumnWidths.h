#pragma once

class QTreeView;

namespace zr415::gui {

class SettingsService;

// Stored widths (and their defaults) are pixels of an 8-point dialog font whose dialog base unit
// is 6 pixels wide. The lists show them scaled to their own font, so the texts that fitted a
// column still fit on a desktop with a larger font, and the settings stay interchangeable.
inline constexpr int kStoredWidthBaseUnitX = 6;

// Gives the eight columns of list `listNumber` (1 library, 2 unit) their stored widths; without
// settings, the defaults.
void ApplyStoredColumnWidths(QTreeView* list, int listNumber, SettingsService* settings);

// Stores the widths of both lists, column by column, library first. A column the user did not
// resize keeps its stored value exactly, so rounding never makes widths creep across runs.
void SaveColumnWidths(QTreeView* library, QTreeView* loaded, SettingsService& settings);

// The width shown for a stored width in `list`'s font, and back.
int ShownColumnWidth(const QTreeView* list, int stored);
int StoredColumnWidth(const QTreeView* list, int shown);

}  // namespace zr415::gui

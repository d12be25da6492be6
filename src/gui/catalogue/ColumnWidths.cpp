/*
 * Converts column widths between their stored form and pixels in a list's own font, applies them
 * to a tree view, and saves them back. ApplyStoredColumnWidths keeps the stored numbers it applied
 * in a property on the list. SaveList reads that property, so the exact round trip needs Apply to
 * have run first.
 */
#include "gui/catalogue/ColumnWidths.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVariant>

#include "core/settings/AppSettings.h"
#include "gui/services/SettingsService.h"
#include "gui/widgets/FontUnits.h"

namespace zr415::gui {
namespace {

// The stored widths a list was given, kept on the list itself until they are saved.
constexpr const char* kStoredWidthsProperty = "zr415StoredColumnWidths";

// A font reporting a base unit of zero or less counts as 6, which makes both conversions scale by
// one and never divide by zero.
int BaseUnitX(const QTreeView* list) {
    const int x = FontUnits(list->font()).baseUnitX();
    return x > 0 ? x : kStoredWidthBaseUnitX;
}

void SaveList(SettingsService& settings, QTreeView* list, int listNumber) {
    const QVariantList applied = list->property(kStoredWidthsProperty).toList();
    SettingsService::ColumnWidthList widths;
    for (int c = 0; c < SettingsService::kColumns; ++c) {
        const int shown = list->columnWidth(c);
        widths[c] = StoredColumnWidth(list, shown);
        // Converting back can round to a number other than the one applied. A column that still
        // shows exactly what its applied value gives therefore saves that value unchanged.
        if (c < applied.size() && ShownColumnWidth(list, applied[c].toInt()) == shown)
            widths[c] = applied[c].toInt();
    }
    settings.StoreColumnWidths(listNumber, widths);
}

}  // namespace

int ShownColumnWidth(const QTreeView* list, int stored) {
    // Scales by base unit over 6. With a base unit of 9, a stored 100 shows as 150 pixels, and 150
    // converts back to 100.
    return FontUnits::MulDiv(stored, BaseUnitX(list), kStoredWidthBaseUnitX);
}

int StoredColumnWidth(const QTreeView* list, int shown) {
    return FontUnits::MulDiv(shown, kStoredWidthBaseUnitX, BaseUnitX(list));
}

void ApplyStoredColumnWidths(QTreeView* list, int listNumber, SettingsService* settings) {
    // Without this the last column would stretch to fill the view instead of keeping its stored
    // width.
    list->header()->setStretchLastSection(false);
    SettingsService::ColumnWidthList widths;
    if (settings) {
        widths = settings->ColumnWidths(listNumber);
    } else {
        for (int c = 0; c < SettingsService::kColumns; ++c)
            widths[c] = settings::AppSettings::DefaultColumnWidth(listNumber, c);
    }
    QVariantList applied;
    for (int c = 0; c < SettingsService::kColumns; ++c) {
        const int stored = widths[c];
        applied.append(stored);
        list->setColumnWidth(c, ShownColumnWidth(list, stored));
    }
    // The values kept here are the stored numbers before scaling.
    list->setProperty(kStoredWidthsProperty, applied);
}

void SaveColumnWidths(QTreeView* library, QTreeView* loaded, SettingsService& settings) {
    // A null list is skipped. The library saves as list 1 and the loaded list as list 2.
    if (library) SaveList(settings, library, 1);
    if (loaded) SaveList(settings, loaded, 2);
}

}  // namespace zr415::gui

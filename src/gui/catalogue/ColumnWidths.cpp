#include "gui/catalogue/ColumnWidths.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVariant>

#include "core/settings/AppSettings.h"
#include "gui/widgets/FontUnits.h"

namespace zr415::gui {
namespace {

// The stored widths a list was given, kept on the list itself until they are saved.
constexpr const char* kStoredWidthsProperty = "zr415StoredColumnWidths";

int BaseUnitX(const QTreeView* list) {
    const int x = FontUnits(list->font()).baseUnitX();
    return x > 0 ? x : kStoredWidthBaseUnitX;
}

void SaveList(settings::AppSettings& settings, QTreeView* list, int listNumber) {
    const QVariantList applied = list->property(kStoredWidthsProperty).toList();
    for (int c = 0; c < 8; ++c) {
        const int shown = list->columnWidth(c);
        int stored = StoredColumnWidth(list, shown);
        if (c < applied.size() && ShownColumnWidth(list, applied[c].toInt()) == shown)
            stored = applied[c].toInt();
        settings.WriteColumnWidth(listNumber, c, stored);
    }
}

}  // namespace

int ShownColumnWidth(const QTreeView* list, int stored) {
    return FontUnits::MulDiv(stored, BaseUnitX(list), kStoredWidthBaseUnitX);
}

int StoredColumnWidth(const QTreeView* list, int shown) {
    return FontUnits::MulDiv(shown, kStoredWidthBaseUnitX, BaseUnitX(list));
}

void ApplyStoredColumnWidths(QTreeView* list, int listNumber) {
    settings::AppSettings settings;
    list->header()->setStretchLastSection(false);
    QVariantList applied;
    for (int c = 0; c < 8; ++c) {
        const int stored = settings.ReadColumnWidth(listNumber, c);
        applied.append(stored);
        list->setColumnWidth(c, ShownColumnWidth(list, stored));
    }
    list->setProperty(kStoredWidthsProperty, applied);
}

void SaveColumnWidths(QTreeView* library, QTreeView* loaded) {
    settings::AppSettings settings;
    if (library) SaveList(settings, library, 1);
    if (loaded) SaveList(settings, loaded, 2);
}

}  // namespace zr415::gui

#include "catalogue/ColumnWidths.h"

#include <QHeaderView>
#include <QTreeView>

#include "settings/AppSettings.h"

namespace zr415::gui {

void ApplyStoredColumnWidths(QTreeView* list, int listNumber) {
    settings::AppSettings settings;
    list->header()->setStretchLastSection(false);
    for (int c = 0; c < 8; ++c) list->setColumnWidth(c, settings.ReadColumnWidth(listNumber, c));
}

void SaveColumnWidths(QTreeView* library, QTreeView* loaded) {
    settings::AppSettings settings;
    for (int c = 0; c < 8; ++c) {
        if (library) settings.WriteColumnWidth(1, c, library->columnWidth(c));
        if (loaded) settings.WriteColumnWidth(2, c, loaded->columnWidth(c));
    }
}

}  // namespace zr415::gui

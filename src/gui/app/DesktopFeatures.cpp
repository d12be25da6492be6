/*
 * Builds and wires the main window's features. The constructor creates the three shared models as
 * Qt children, then the session and the four features as owned members. Each feature is handed
 * references to the models, the session and the window's controls, and the constructor connects
 * one feature's signals to another's handlers. Start and Shutdown bracket the window's life, while
 * OnCommand, OnDefaultAction and OnStatusTimer route window events to the feature that handles
 * them. Sort state lives here so both bitstream lists share one direction.
 */
#include "gui/app/DesktopFeatures.h"

#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "gui/app/CommandIds.h"
#include "gui/catalogue/ColumnWidths.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/DocumentCommands.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/WindowKeys.h"

namespace zr415::gui {

// Members initialise in declaration order, so the models and unit_ exist before the body passes
// references to them to the features.
DesktopFeatures::DesktopFeatures(const FeatureWidgets& widgets, const FeatureServices& services,
                                 QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      settings_(services.settings),
      libraryModel_(new BitstreamListModel(this)),
      loadedModel_(new BitstreamListModel(this)),
      uploads_(new SharedUploadList(this)),
      unit_(std::make_unique<session::UnitSession>(services.link)) {
    const FeatureWidgets& w = widgets_;
    // library_ is built first because the panel needs its index.
    library_ = std::make_unique<LibraryBrowser>(*libraryModel_, services.fileDialogs,
                                                services.settings, w.window, w.curPath, w.scanning);
    library_->SetMessages(services.messages);
    // The panel gets the upload list, the library index, the unit and both bitstream views. It
    // also gets the box, gauge and buttons it keeps up to date.
    panel_ = std::make_unique<UploadListPanel>(
        *uploads_, library_->Index(), *unit_, services.messages, w.window, w.libraryList,
        w.loadedList, w.uploadBox, w.gauge, w.upload, w.remove);
    unitOps_ = std::make_unique<UnitOperations>(*uploads_, *loadedModel_, *unit_, services.messages,
                                                w.window);
    documents_ = std::make_unique<DocumentCommands>(*uploads_, *unit_, services.messages,
                                                    services.fileDialogs, w.window);

    // Who follows whom, besides the upload list's own followers (box, gauge, title): a list
    // file read makes its entries sendable and asks the unit again; an upload that ends may
    // leave nothing to send; leaving stops the library scanner.
    connect(documents_.get(), &DocumentCommands::ListFileRead, panel_.get(),
            &UploadListPanel::OnListFileRead);
    // A lambda is used because Refresh takes an argument the signal doesn't carry; a finished open
    // always refreshes with true.
    connect(documents_.get(), &DocumentCommands::OpenFinished, unitOps_.get(),
            [this] { unitOps_->Refresh(true); });
    connect(unitOps_.get(), &UnitOperations::UploadFinished, panel_.get(),
            &UploadListPanel::OnUploadFinished);
    connect(documents_.get(), &DocumentCommands::ExitConfirmed, library_.get(),
            &LibraryBrowser::StopScanning);

    // The upload list's context menu removes the selection, as the Delete key does.
    w.uploadBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, which ShowUploadBoxMenu maps to the screen.
    connect(w.uploadBox, &QWidget::customContextMenuRequested, this,
            &DesktopFeatures::ShowUploadBoxMenu);

    for (BitstreamListView* list : {w.libraryList, w.loadedList}) {
        // Each view gets its own model: the library list gets libraryModel_ and the loaded list
        // gets loadedModel_.
        list->SetBitstreamModel(list == w.libraryList ? libraryModel_ : loadedModel_);
        // Clickable sections drive OnColumnClick; the indicator stays hidden until a column has
        // been sorted.
        list->header()->setSectionsClickable(true);
        list->header()->setSortIndicatorShown(false);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { OnColumnClick(list, column); });
        // New rows come in the unit's or the folder's order: no column is sorted then.
        connect(list->BitstreamModel(), &QAbstractItemModel::modelReset, list,
                [list] { list->header()->setSortIndicatorShown(false); });
        // Double-click, Insert and the context menu queue as Enter does.
        connect(list, &BitstreamListView::QueueRequested, panel_.get(), [this, list] {
            // The view is captured so one lambda serves both lists, and this comparison picks
            // which selection is added.
            if (list == widgets_.libraryList) {
                panel_->AddLibrarySelection();
            } else {
                panel_->AddLoadedSelection();
            }
        });
        connect(list, &BitstreamListView::BeginDrag, panel_.get(),
                [this, list](QPoint press, QPoint cursor, int row) {
                    // The source view is passed along with the points and row, so the panel knows
                    // which list the drag started from.
                    panel_->OnBeginDrag(list, press, cursor, row);
                });
    }
}

void DesktopFeatures::ShowUploadBoxMenu(QPoint pos) {
    QListWidget* box = widgets_.uploadBox;
    // The menu is parented to the box and lives on the stack. exec blocks until the menu closes
    // and returns the chosen action, or null.
    QMenu menu(box);
    QAction* remove =
        menu.addAction(QString::fromStdString(res::Text(res::sid::kRemoveFromUploadList)) +
                       QStringLiteral("\tDelete"));
    // With nothing selected the entry still shows but can't be chosen.
    remove->setEnabled(!box->selectedItems().isEmpty());
    if (menu.exec(box->viewport()->mapToGlobal(pos)) == remove) panel_->RemoveSelected();
}

// The features (members) go before the models they were handed (children).
DesktopFeatures::~DesktopFeatures() = default;

void DesktopFeatures::Start() {
    ApplyStoredColumnWidths(widgets_.libraryList, 1, settings_);
    ApplyStoredColumnWidths(widgets_.loadedList, 2, settings_);
    // The library starts on the process's current folder.
    library_->ShowFolder(QDir::currentPath());
    widgets_.libraryList->SetEmptyText(res::sid::kLibraryEmpty);
    panel_->RedrawGauge();
    documents_->UpdateTitle();
    // The scanner starts last, after the list, gauge and title have their first contents.
    library_->StartScanner();
}

void DesktopFeatures::Shutdown() {
    // The flag makes any later call return at once, so stopping the scanner and saving widths
    // happen once.
    if (shutDown_) return;
    shutDown_ = true;
    library_->StopScanner();
    // Without settings the widths are not stored, but the scanner is stopped either way.
    if (settings_) SaveColumnWidths(widgets_.libraryList, widgets_.loadedList, *settings_);
}

bool DesktopFeatures::OnCommand(int id) {
    // A control id and a menu command that do the same thing share a case, so the button and the
    // menu entry run one handler.
    switch (id) {
        case cmd::kBrowse:
            library_->BrowseForLibraryFolder();
            return true;
        case cmd::kLibraryRoot:
            library_->ChooseLibraryRoot();
            return true;
        case cmd::kRemove:
            panel_->RemoveSelected();
            return true;
        case cmd::kSelectAll:
            panel_->SelectAll();
            return true;
        case cmd::kRefresh:
        case cmd::kRefreshCommand:
            // A refresh from a command passes false, unlike the refresh after a file open.
            unitOps_->Refresh(false);
            return true;
        case cmd::kUpload:
        case cmd::kUploadCommand:
            unitOps_->Upload();
            return true;
        case cmd::kEraseAll:
            unitOps_->OnEraseAll();
            return true;
        case cmd::kFileNew:
            documents_->FileNew();
            return true;
        case cmd::kFileOpen:
            documents_->FileOpen();
            return true;
        case cmd::kFileSave:
            documents_->FileSave();
            return true;
        case cmd::kFileSaveAs:
            documents_->FileSaveAs();
            return true;
        default:
            // Ids not handled here return false, so the caller can handle them itself.
            return false;
    }
}

void DesktopFeatures::OnDefaultAction() {
    // When neither list has focus, Enter does nothing here.
    if (HasFocus(widgets_.libraryList)) {
        panel_->AddLibrarySelection();
    } else if (HasFocus(widgets_.loadedList)) {
        panel_->AddLoadedSelection();
    }
}

void DesktopFeatures::OnStatusTimer() { library_->OnStatusTimer(); }

void DesktopFeatures::OnColumnClick(BitstreamListView* list, int column) {
    // One direction flag for both lists and every column; a click on an empty list flips it too.
    const catalogue::SortKey key = sortState_.OnColumnClick(column);
    // The model reorders its rows by the key; the header only shows the result.
    list->BitstreamModel()->Sort(key);
    // The sorted column shows the order the shared toggle produced, whatever the header's own
    // idea of the next direction is.
    list->header()->setSortIndicator(column,
                                     key.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The indicator stays shown until the model is next reset, when the connection made in the
    // constructor hides it again.
    list->header()->setSortIndicatorShown(true);
}

}  // namespace zr415::gui

#include "gui/app/DesktopFeatures.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/app/CommandIds.h"
#include "gui/app/DocumentCommands.h"
#include "gui/catalogue/ColumnWidths.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"

namespace zr415::gui {

namespace {

constexpr std::uint32_t kLibraryEmptyText = 146;

bool HasFocus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

}  // namespace

DesktopFeatures::DesktopFeatures(const FeatureWidgets& widgets, const FeatureServices& services,
                                 QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      services_(services),
      libraryModel_(new BitstreamListModel(this)),
      loadedModel_(new BitstreamListModel(this)) {
    library_ = std::make_unique<LibraryBrowser>(*this);
    panel_ = std::make_unique<UploadListPanel>(*this);
    unitOps_ = std::make_unique<UnitOperations>(*this);
    documents_ = std::make_unique<DocumentCommands>(*this);

    for (BitstreamListView* list : {widgets_.libraryList, widgets_.loadedList}) {
        list->SetBitstreamModel(list == widgets_.libraryList ? libraryModel_ : loadedModel_);
        list->header()->setSectionsClickable(true);
        list->header()->setSortIndicatorShown(false);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { OnColumnClick(list, column); });
        connect(list, &BitstreamListView::BeginDrag, this,
                [this, list](QPoint press, QPoint cursor, int row) {
                    panel_->OnBeginDrag(list, press, cursor, row);
                });
    }
    panel_->Connect();
}

DesktopFeatures::~DesktopFeatures() {
    // Whichever way the window went, the scanner thread stops before the state it uses.
    scanner_.Stop();
    scanner_.Join();
}

void DesktopFeatures::Start() {
    ApplyStoredColumnWidths(widgets_.libraryList, 1);
    ApplyStoredColumnWidths(widgets_.loadedList, 2);
    const QString folder = QDir::currentPath();
    if (widgets_.curPath) widgets_.curPath->setText(folder.left(260));
    library_->ScanFolder(folder);
    widgets_.libraryList->SetEmptyText(kLibraryEmptyText);
    panel_->RedrawGauge();
    documents_->UpdateTitle();
    library_->StartScanner();
}

void DesktopFeatures::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    scanner_.Stop();
    scanner_.Join();
    SaveColumnWidths(widgets_.libraryList, widgets_.loadedList);
}

bool DesktopFeatures::OnCommand(int id) {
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
            return false;
    }
}

void DesktopFeatures::OnDefaultAction() {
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
    list->BitstreamModel()->Sort(key);
}

}  // namespace zr415::gui

#include "gui/app/MainDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringTable.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/DocumentCommands.h"
#include "gui/app/MenuResource.h"
#include "gui/services/ShellLink.h"
#include "gui/services/ShellSettings.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/BitstreamListView.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/EmptyTextListView.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"
#include "gui/widgets/WindowKeys.h"

namespace zr415::gui {

namespace {

constexpr int kClientWidthUnits = 483;
constexpr int kClientHeightUnits = 367;
constexpr int kBaud = 115200;
const char* const kTimerMissing =
    "Timer is not available, real time progress will not be reported.";

QFrame* MakeFrame(QWidget* parent, QFrame::Shape shape, QFrame::Shadow shadow) {
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

}  // namespace

MainDialog::MainDialog(const MainDialogContext& context, QWidget* parent)
    : TemplateDialog(parent, QString::fromStdString(res::LoadString(57344)), kClientWidthUnits,
                     kClientHeightUnits, WithCloseBox),
      context_(context),
      currentPortIndex_(context.currentPortIndex) {
    // A fixed-size window with a minimise box and no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    host_ = new QWidget(this);
    host_->setObjectName(QStringLiteral("client"));
    CreateControls();
    Initialise();
}

MainDialog::~MainDialog() {
    qApp->removeEventFilter(this);
    // Stops the library scanner before the window's state goes, and stores the column widths.
    features_->Shutdown();
}

EmptyTextListView* MainDialog::LibraryList() const { return libraryList_; }
EmptyTextListView* MainDialog::LoadedList() const { return loadedList_; }

void MainDialog::CreateControls() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);

    auto* line = MakeFrame(host_, QFrame::HLine, QFrame::Sunken);
    Place(line, -1, 0, 0, 485, 1);
    line->setFixedHeight(2);

    AddButton(cmd::kBrowse, QStringLiteral("&Browse..."), 10, 5, 50, 14);
    curPath_ = AddText(cmd::kCurPath, QStringLiteral("CurPath"), 63, 5, 407, 14,
                       Qt::AlignLeft | Qt::AlignVCenter);
    curPath_->setWordWrap(false);

    libraryList_ = new BitstreamListView(host_);
    Place(libraryList_, cmd::kLibraryList, 10, 23, 463, 92);

    scanning_ = AddText(cmd::kScanning, QStringLiteral("Scanning"), 11, 119, 159, 8);
    scanning_->setWordWrap(false);

    logo_ = new TransparentBitmapStatic(host_);
    Place(logo_, cmd::kLogo, 17, 124, 157, 114);
    logo_->SetBitmapResource(kBitmapLargeLogo);

    AddGroupBox(-1, QStringLiteral("Upload List"), 185, 119, 254, 121);
    upload_ = AddButton(cmd::kUpload, QStringLiteral("&Upload"), 192, 130, 45, 14);
    remove_ = AddButton(cmd::kRemove, QStringLiteral("Re&move"), 240, 130, 45, 14);
    uploadList_ = new QListWidget(host_);
    uploadList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Place(uploadList_, cmd::kUploadList, 192, 149, 94, 84);

    AddGroupBox(cmd::kMemoryFrame, QStringLiteral("ZR415 Memory "), 294, 128, 138, 105);
    struct Legend {
        int textId;
        const char* text;
        int y;
        int swatchId;
        int swatchY;
    };
    int swatch = 0;
    for (const Legend& l :
         {Legend{cmd::kFreeText, "Free:", 144, cmd::kFreeSwatch, 142},
          Legend{cmd::kUsedText, "Used:", 158, cmd::kUsedSwatch, 156},
          Legend{cmd::kRequiredText, "Required:", 172, cmd::kRequiredSwatch, 170}}) {
        auto* text = AddText(l.textId, QString::fromLatin1(l.text), 300, l.y, 40, 8);
        text->setWordWrap(false);
        swatches_[swatch] = MakeFrame(host_, QFrame::Box, QFrame::Plain);
        Place(swatches_[swatch++], l.swatchId, 341, l.swatchY, 10, 10);
    }
    MemoryGauge::ColourSwatches(swatches_[0], swatches_[1], swatches_[2]);
    gauge_ = new MemoryGauge(host_);
    Place(gauge_, cmd::kGauge, 380, 142, 12, 78);
    AddText(cmd::kFullText, QStringLiteral("FULL"), 397, 141, 30, 8)->setWordWrap(false);
    AddText(cmd::kEmptyText, QStringLiteral("EMPTY"), 398, 213, 30, 8)->setWordWrap(false);

    AddGroupBox(-1, QStringLiteral("Loaded Bitstreams"), 10, 242, 463, 105);
    AddButton(cmd::kRefresh, QStringLiteral("&Refresh"), 15, 252, 50, 14);
    AddButton(cmd::kEraseAll, QStringLiteral("&Erase All"), 68, 252, 50, 14);
    loadedList_ = new BitstreamListView(host_);
    Place(loadedList_, cmd::kLoadedList, 15, 269, 452, 73);

    for (QPushButton* b : host_->findChildren<QPushButton*>()) {
        const int id = ControlId(b);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

void MainDialog::CreateMenu() {
    menuBar_->clear();
    actions_.clear();
    std::function<void(QMenu*, const std::vector<MenuItemResource>&)> fill =
        [&](QMenu* menu, const std::vector<MenuItemResource>& items) {
            for (const MenuItemResource& item : items) {
                if (!item.text) {
                    menu->addSeparator();
                } else if (!item.popup.empty()) {
                    fill(menu->addMenu(QString::fromLatin1(item.text)), item.popup);
                } else {
                    // The "\t" part is shown as the item's key text; the keys themselves come
                    // from the accelerator table so one key never fires twice.
                    QAction* a = menu->addAction(QString::fromLatin1(item.text));
                    const int command = item.command;
                    actions_[command] = a;
                    connect(a, &QAction::triggered, this, [this, command] { OnCommand(command); });
                }
            }
        };
    for (const MenuItemResource& top : MainMenuResource()) {
        fill(menuBar_->addMenu(QString::fromLatin1(top.text)), top.popup);
    }
}

QAction* MainDialog::CommandAction(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainDialog::Initialise() {
    // Commands that have a handler in this window; the others are dispatched and ignored until
    // their feature is wired.
    for (int c = cmd::kCom1; c <= cmd::kCom4; ++c) {
        handlers_[c] = [this, c] { OnSelectComPort(c); };
    }
    handlers_[cmd::kAbout] = [this] { OnAbout(); };
    handlers_[cmd::kFileExit] = [this] { FileExit(); };

    const QIcon icon = ApplicationIcon();
    setWindowIcon(icon);
    CreateMenu();
    // The template's size is the client area; the menu bar sits above it.
    const QSize client = units().Size(kClientWidthUnits, kClientHeightUnits);
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, client.width(), menuHeight);
    host_->setGeometry(0, menuHeight, client.width(), client.height());
    setFixedSize(client.width(), client.height() + menuHeight);

    for (int i = 0; i < 4; ++i) {
        QAction* a = CommandAction(cmd::kCom1 + i);
        a->setCheckable(true);
        a->setEnabled(context_.portAvailable && context_.portAvailable[i] != 0);
    }
    SyncPortChecks();
    remove_->setEnabled(false);
    upload_->setEnabled(false);

    FeatureWidgets widgets;
    widgets.window = this;
    widgets.libraryList = libraryList_;
    widgets.loadedList = loadedList_;
    widgets.uploadBox = uploadList_;
    widgets.gauge = gauge_;
    widgets.upload = upload_;
    widgets.remove = remove_;
    widgets.curPath = curPath_;
    widgets.scanning = scanning_;
    FeatureServices services;
    services.messages = context_.messages;
    services.fileDialogs = context_.fileDialogs;
    services.link = context_.link ? context_.link->Unit() : nullptr;
    features_ = new DesktopFeatures(widgets, services, this);
    // Columns with their stored widths, the current folder shown and scanned, the gauge, the
    // title, the library scanner.
    features_->Start();

    setFocus();
    libraryList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    loadedList_->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Keys reach the window before any of its controls, as with a dialog's message filter.
    qApp->installEventFilter(this);
}

void MainDialog::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    // The unit is asked only once the window has been drawn, so a missing or slow unit never
    // delays the first paint.
    if (!startupScheduled_) {
        startupScheduled_ = true;
        QTimer::singleShot(0, this, &MainDialog::RunStartupWork);
    }
}

void MainDialog::RunStartupWork() {
    if (context_.link) context_.link->Ping();
    statusTimer_ = startTimer(250);
    if (statusTimer_ == 0 && context_.messages) {
        context_.messages->DoMessageBox(0, kTimerMissing,
                                        msgbox::MB_ICONINFORMATION | msgbox::MB_OK);
    }
    // Asks the unit quietly: a unit that does not answer is no error at start-up.
    features_->unitOps().Refresh(true);
    startupDone_ = true;
    emit StartupWorkFinished();
}

void MainDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == statusTimer_) {
        OnStatusTimer();
        return;
    }
    TemplateDialog::timerEvent(event);
}

void MainDialog::OnStatusTimer() { features_->OnStatusTimer(); }

void MainDialog::OnCommand(int id) {
    emit CommandDispatched(id);
    auto it = handlers_.find(id);
    if (it != handlers_.end()) {
        it->second();
    } else {
        features_->OnCommand(id);
    }
}

bool MainDialog::MatchAccelerator(const QKeyEvent* key) {
    const QKeyCombination pressed = key->keyCombination();
    for (const AcceleratorResource& a : MainAcceleratorResource()) {
        // Keypad keys carry their own modifier; a Delete there is still Delete.
        const auto mods = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
        if (a.key.key() == pressed.key() && a.key.keyboardModifiers() == mods) {
            OnCommand(a.command);
            return true;
        }
    }
    return false;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    QKeyEvent* key = KeyPressForWindow(this, watched, event);
    if (!key) return false;
    if (!key->isAutoRepeat() || key->key() == Qt::Key_Delete) MatchAccelerator(key);
    // Escape never closes this window and reaches no control.
    return key->key() == Qt::Key_Escape;
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused push button has taken the key already; otherwise Enter is the
            // dialog's default action, which never closes the window.
            OnDefaultAction();
            event->accept();
            return;
        default:
            TemplateDialog::keyPressEvent(event);
    }
}

void MainDialog::OnDefaultAction() { features_->OnDefaultAction(); }

void MainDialog::reject() {
    if (ConfirmDiscard()) TemplateDialog::reject();
}

bool MainDialog::ConfirmDiscard() { return features_->documents().ConfirmDiscard(); }

void MainDialog::FileExit() {
    if (features_->documents().FileExit()) done(msgbox::IDOK);
}

void MainDialog::OnAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainDialog::OnSelectComPort(int command) {
    const int index = command - cmd::kCom1;
    // A checkable item flips its own mark when chosen; the mark follows the current port only.
    SyncPortChecks();
    if (index == currentPortIndex_) return;
    const int status = context_.link ? context_.link->SelectPort(index + 1, kBaud) : -5;
    if (status != 0) {
        if (context_.messages) {
            context_.messages->DoMessageBox(120, res::LoadString(120), msgbox::MB_OK);
        }
        return;
    }
    currentPortIndex_ = index;
    SyncPortChecks();
    if (context_.settings) context_.settings->StorePortIndex(index);
}

void MainDialog::SyncPortChecks() {
    for (int i = 0; i < 4; ++i) {
        if (QAction* a = CommandAction(cmd::kCom1 + i)) a->setChecked(i == currentPortIndex_);
    }
}

}  // namespace zr415::gui

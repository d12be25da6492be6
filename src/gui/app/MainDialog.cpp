/*
 * Builds and runs the main window: controls placed in template units on a host widget inside a
 * scroll area, a menu built from the resource tables, and a status line describing the unit's
 * port. Every button, menu item and accelerator key goes through OnCommand, which runs this
 * window's own handlers or passes the id on to DesktopFeatures. Construction creates the controls,
 * then Initialise builds the menu, port items and resizing layout and starts the features; the
 * first show sizes and places the window, and the first paint schedules the start-up work (ping,
 * status timer, unit refresh) that ends with StartupWorkFinished. Closing passes the document's
 * discard question, and the destructor stores the window size and shuts the features down.
 */
#include "gui/app/MainDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "core/unit/LineSettings.h"
#include "core/unit/UnitLink.h"
#include "core/unit/UnitStatus.h"
#include "core/unit/UnitStatusLine.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainWindowLayout.h"
#include "gui/app/MenuResource.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/DocumentCommands.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/BitstreamListView.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/EmptyTextListView.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/TransparentBitmapStatic.h"
#include "gui/widgets/WindowKeys.h"

namespace zr415::gui {

namespace {

// The template's client size in the dialog's units, converted by FontScaledDialog; SetUpResizing
// makes it the default client area.
constexpr int kClientWidthUnits = 483;
constexpr int kClientHeightUnits = 367;

QFrame* MakeFrame(QWidget* parent, QFrame::Shape shape, QFrame::Shadow shadow) {
    auto* f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

}  // namespace

MainDialog::MainDialog(const MainDialogContext& context, QWidget* parent)
    : FontScaledDialog(parent, QString::fromStdString(res::Text(res::sid::kAppTitle)),
                       kClientWidthUnits, kClientHeightUnits, WithCloseBox),
      context_(context) {
    // A resizable window with minimise and maximise boxes: the template's size is the default.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    // host_ must exist before CreateControls, since every control is placed on it; SetUpResizing
    // later puts it inside the scroll area.
    host_ = new QWidget(this);
    host_->setObjectName(QStringLiteral("client"));
    CreateControls();
    // Runs after CreateControls because it uses the widgets it made and the actions CreateMenu
    // builds.
    Initialise();
}

MainDialog::~MainDialog() {
    // Removed first, so no key event is handled by a window that is being torn down.
    qApp->removeEventFilter(this);
    if (placed_ && context_.settings) {
        // A maximised or full-screen window stores its normal size, so the next run opens at the
        // restored size; a window never shown stores nothing.
        const QSize kept = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
        if (kept.isValid()) context_.settings->StoreWindowSize(kept.width(), kept.height());
    }
    // Stops the library scanner before the window's state goes, and stores the column widths.
    features_->Shutdown();
}

EmptyTextListView* MainDialog::LibraryList() const { return widgets_.libraryList; }
EmptyTextListView* MainDialog::LoadedList() const { return widgets_.loadedList; }

void MainDialog::CreateControls() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);

    auto* line = MakeFrame(host_, QFrame::HLine, QFrame::Sunken);
    Place(line, -1, 0, 0, 485, 1);
    line->setFixedHeight(2);

    AddButton(cmd::kBrowse, QStringLiteral("&Browse..."), 10, 5, 50, 14);
    widgets_.curPath = AddText(cmd::kCurPath, QStringLiteral("CurPath"), 63, 5, 407, 14,
                               Qt::AlignLeft | Qt::AlignVCenter);
    widgets_.curPath->setWordWrap(false);

    widgets_.libraryList = new BitstreamListView(host_);
    Place(widgets_.libraryList, cmd::kLibraryList, 10, 23, 463, 92);

    widgets_.scanning = AddText(cmd::kScanning, QStringLiteral("Scanning"), 11, 119, 159, 8);
    widgets_.scanning->setWordWrap(false);

    auto* logo = new TransparentBitmapStatic(host_);
    Place(logo, cmd::kLogo, 17, 124, 157, 114);
    logo->SetBitmapResource(kBitmapLargeLogo);

    AddGroupBox(-1, QStringLiteral("Upload List"), 185, 119, 254, 121);
    widgets_.upload = AddButton(cmd::kUpload, QStringLiteral("&Upload"), 192, 130, 45, 14);
    widgets_.remove = AddButton(cmd::kRemove, QStringLiteral("Re&move"), 240, 130, 45, 14);
    widgets_.uploadBox = new QListWidget(host_);
    widgets_.uploadBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Place(widgets_.uploadBox, cmd::kUploadList, 192, 149, 94, 84);

    AddGroupBox(cmd::kMemoryFrame, QStringLiteral("ZR415 Memory "), 294, 128, 138, 105);
    struct Legend {
        int textId;
        const char* text;
        int y;
        int swatchId;
        int swatchY;
    };
    // Indexes the three swatches in legend order, Free, Used, Required, which is the order
    // ColourSwatches receives them.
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
    widgets_.gauge = new MemoryGauge(host_);
    Place(widgets_.gauge, cmd::kGauge, 380, 142, 12, 78);
    // The figures in bytes under the legend, beside the gauge.
    QLabel* figures[3];
    const char* const figureNames[3] = {"freeFigure", "usedFigure", "requiredFigure"};
    for (int i = 0; i < 3; ++i) {
        // Three figure lines at y 186, 196 and 206, one per legend entry, in the same order the
        // gauge is given them.
        figures[i] = AddText(-1, QString(), 300, 186 + 10 * i, 76, 8);
        figures[i]->setWordWrap(false);
        figures[i]->setObjectName(QLatin1String(figureNames[i]));
    }
    widgets_.gauge->SetFigureLabels(figures[0], figures[1], figures[2]);
    AddText(cmd::kFullText, QStringLiteral("FULL"), 397, 141, 30, 8)->setWordWrap(false);
    AddText(cmd::kEmptyText, QStringLiteral("EMPTY"), 398, 213, 30, 8)->setWordWrap(false);

    AddGroupBox(-1, QStringLiteral("Loaded Bitstreams"), 10, 242, 463, 105);
    AddButton(cmd::kRefresh, QStringLiteral("&Refresh"), 15, 252, 50, 14);
    AddButton(cmd::kEraseAll, QStringLiteral("&Erase All"), 68, 252, 50, 14);
    widgets_.loadedList = new BitstreamListView(host_);
    Place(widgets_.loadedList, cmd::kLoadedList, 15, 269, 452, 73);

    // Tab follows the layout: top row, upload list group, Loaded Bitstreams group.
    QWidget* chain[] = {FindControl<QWidget>(host_, cmd::kBrowse),
                        widgets_.libraryList,
                        widgets_.upload,
                        widgets_.remove,
                        widgets_.uploadBox,
                        FindControl<QWidget>(host_, cmd::kRefresh),
                        FindControl<QWidget>(host_, cmd::kEraseAll),
                        widgets_.loadedList};
    // Links each control to the next, so Tab runs from Browse through to the loaded list.
    for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    // Every push button on the host sends its control id to OnCommand, so buttons and menu items
    // share one dispatch.
    for (QPushButton* b : host_->findChildren<QPushButton*>()) {
        const int id = ControlId(b);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

void MainDialog::CreateMenu() {
    // Both are cleared so a rebuild leaves no stale menus or actions behind.
    menuBar_->clear();
    actions_.clear();
    // Held in a std::function so the lambda can call itself for nested popups.
    std::function<void(QMenu*, const std::vector<MenuItemResource>&)> fill =
        [&](QMenu* menu, const std::vector<MenuItemResource>& items) {
            for (const MenuItemResource& item : items) {
                // A null text is a separator, a non-empty popup becomes a submenu filled the same
                // way, and anything else is a command item.
                if (!item.text) {
                    menu->addSeparator();
                } else if (!item.popup.empty()) {
                    fill(menu->addMenu(QString::fromLatin1(item.text)), item.popup);
                } else {
                    // The "\t" part is shown as the item's key text; the keys themselves come
                    // from the accelerator table so one key never fires twice.
                    QAction* a = menu->addAction(QString::fromLatin1(item.text));
                    const int command = item.command;
                    // Keyed by command for CommandAction; if two items share a command, the later
                    // one is kept.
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
    // nullptr when the menu resources hold no item with that command.
    return it == actions_.end() ? nullptr : it->second;
}

int MainDialog::CurrentPortIndex() const {
    // -1 when there is no port choice; PortReport turns that into port 0, meaning no port chosen.
    return context_.ports ? context_.ports->CurrentPortIndex() : -1;
}

void MainDialog::Initialise() {
    // Commands this window handles itself; OnCommand gives every other one to the features.
    handlers_[cmd::kAbout] = [this] { OnAbout(); };
    handlers_[cmd::kFileExit] = [this] { FileExit(); };

    const QIcon icon = ApplicationIcon();
    setWindowIcon(icon);
    CreateMenu();
    PlacePortMenu();
    SetUpResizing();

    // Both stay disabled until there is something to act on; a successful FileOpen enables Upload.
    widgets_.remove->setEnabled(false);
    widgets_.upload->setEnabled(false);

    // Set before the features are made, since they use the window for dialogs and the title.
    widgets_.window = this;
    FeatureServices services;
    services.messages = context_.messages;
    services.fileDialogs = context_.fileDialogs;
    services.link = context_.unit;
    services.settings = context_.settings;
    // Parented to this window; the destructor still calls Shutdown itself before the window's
    // state goes.
    features_ = new DesktopFeatures(widgets_, services, this);
    // Columns with their stored widths, the current folder shown and scanned, the gauge, the
    // title, the library scanner.
    features_->Start();

    setFocus();
    widgets_.libraryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    widgets_.loadedList->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Keys reach the window before any of its controls, as with a dialog's message filter.
    qApp->installEventFilter(this);

    // Each refresh passes its status to ShowUnitStatus, which rewrites the status line.
    connect(&features_->unitOps(), &UnitOperations::Refreshed, this, &MainDialog::ShowUnitStatus);
    // The first line names the port without asking the unit; ShowUnitStatus sets the asked flag
    // later.
    unitStatus_->setText(QString::fromStdString(unit::UnitStatusLine(PortReport())));
    if (context_.ports) {
        // Whatever the window shows of the unit is read again from the port now in use.
        connect(context_.ports, &PortChoice::PortChanged, this,
                [this] { features_->unitOps().Refresh(true); });
        connect(context_.ports, &PortChoice::PortReleased, this, &MainDialog::ShowPortReleased);
    }
}

void MainDialog::PlacePortMenu() {
    // COM1 to COM4 are four consecutive command ids starting at kCom1.
    QAction* com[4] = {};
    for (int i = 0; i < 4; ++i) com[i] = CommandAction(cmd::kCom1 + i);
    QAction* release = CommandAction(cmd::kReleasePort);
    // The port menu is found as the COM1 action's parent; if it or the port choice is absent,
    // every port item is disabled and no handler is installed.
    auto* ports = com[0] ? qobject_cast<QMenu*>(com[0]->parent()) : nullptr;
    if (!context_.ports || !ports) {
        for (QAction* a : com)
            if (a) a->setEnabled(false);
        if (release) release->setEnabled(false);
        return;
    }
    PortChoice* choice = context_.ports;
    // Handler i chooses zero-based port i, so COM1 chooses index 0.
    for (int i = 0; i < 4; ++i) handlers_[cmd::kCom1 + i] = [choice, i] { choice->ChoosePort(i); };
    // The devices action does not come from the menu resource, so it is registered and connected
    // here by hand.
    QAction* devices = choice->AttachMenu(ports, com);
    actions_[cmd::kPortDevices] = devices;
    handlers_[cmd::kPortDevices] = [this, choice] { choice->OpenDevicesDialog(this); };
    connect(devices, &QAction::triggered, this, [this] { OnCommand(cmd::kPortDevices); });
    handlers_[cmd::kReleasePort] = [choice] { choice->ReleasePort(); };
}

unit::UnitStatusReport MainDialog::PortReport() const {
    // The port the link names: after a failed choice or a probe that is not the checked one,
    // and it is the one the next exchange uses.
    unit::UnitLink* link = features_ ? features_->unit().Link() : nullptr;
    // Port numbers are one-based: a current index of 2 gives port 3 and "COM3", while -1 gives 0
    // and the no-port text.
    const int port = link ? link->PortNumber() : CurrentPortIndex() + 1;
    unit::UnitStatusReport report;
    if (port < 1) {
        report.portName = res::Text(res::sid::kNoPortChosen);
        return report;
    }
    report.portName = "COM" + std::to_string(port);
    if (context_.link) report.device = context_.link->DevicePath(port);
    if (link) report.openError = link->LastOpenError();
    if (link) report.listReplyEnd = link->LastListReplyEnd();
    return report;
}

void MainDialog::SetUpResizing() {
    // The template's size is the client area; the menu bar sits above it and the status line
    // below. A client area smaller than the minimum scrolls, so every control stays reachable.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    scroll_ = new QScrollArea(this);
    // The scroll area holds the controls; it is no stop of the Tab chain itself.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The host keeps the size LayOutWindow gives it, so scroll bars appear whenever it is larger
    // than the visible area.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setBackgroundRole(QPalette::Window);
    scroll_->setWidget(host_);
    statusBar_ = new QStatusBar(this);
    unitStatus_ = new QLabel(statusBar_);
    unitStatus_->setObjectName(QStringLiteral("unitStatus"));
    unitStatus_->setTextFormat(Qt::PlainText);
    // A long reason must not widen the window; the whole text is in the tooltip.
    unitStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar_->addWidget(unitStatus_, 1);

    layout_ = std::make_unique<MainWindowLayout>(units());
    using Role = MainWindowLayout::Role;
    // The row and column borders match the group boxes' top and left edges in CreateControls,
    // converted to pixels.
    const int middleRow = units().Y(119), bottomRow = units().Y(242), memoryColumn = units().X(294);
    // Each direct child gets a role from its position, e.g. the path text at y 5, wider than 200
    // units, grows with the width, while Browse beside it stays fixed; Refresh in the bottom row
    // is Bottom, and the wide Loaded Bitstreams frame grows.
    for (QWidget* w : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = w->geometry();
        Role role;
        if (w == widgets_.libraryList) {
            role = Role::TopList;
        } else if (w == widgets_.uploadBox) {
            role = Role::MiddleGrow;
        } else if (w == widgets_.loadedList) {
            role = Role::BottomGrow;
        } else if (r.top() < middleRow) {
            role = r.width() > units().X(200) ? Role::TopWide : Role::Fixed;
        } else if (r.top() >= bottomRow) {
            role = r.width() > units().X(200) ? Role::BottomGrow : Role::Bottom;
        } else if (r.left() >= memoryColumn) {
            role = Role::MiddleRight;
        } else if (r.contains(widgets_.uploadBox->geometry())) {
            role = Role::MiddleGrow;  // the Upload List frame
        } else {
            role = Role::Middle;
        }
        layout_->Add(w, role);
    }
    const QSize client = layout_->TemplateClient();
    // The window height is the menu bar, the template client and the status bar stacked.
    resize(client.width(),
           menuBar_->sizeHint().height() + client.height() + statusBar_->sizeHint().height());
    LayOutWindow();
}

QSize MainDialog::MinimumClient() const { return layout_->MinimumClient(); }

void MainDialog::LayOutWindow() {
    const int menuHeight = menuBar_->sizeHint().height();
    const int statusHeight = statusBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    statusBar_->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Clamped at zero so a very short window never gives the scroll area a negative height.
    scroll_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight - statusHeight));
    // Where one direction scrolls, its scroll bar takes room from the other.
    QSize room = scroll_->size();
    const QSize minimum = layout_->MinimumClient();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // E.g. room 600×400 with a minimum of 700×350 and a 16-pixel bar: the horizontal bar leaves
    // 384 in height, so the host becomes 700×384.
    if (room.width() < minimum.width()) room.rheight() -= bar;
    if (room.height() < minimum.height()) room.rwidth() -= bar;
    const QSize client = room.expandedTo(minimum);
    host_->resize(client);
    layout_->Apply(client);
}

void MainDialog::resizeEvent(QResizeEvent* event) {
    FontScaledDialog::resizeEvent(event);
    // layout_ is null until SetUpResizing has run, so resizes during construction are skipped.
    if (layout_) LayOutWindow();
}

void MainDialog::showEvent(QShowEvent* event) {
    // Only the first show sizes and places the window; later shows keep where the user left it.
    if (!placed_) {
        placed_ = true;
        PlaceOnScreen();
    }
    FontScaledDialog::showEvent(event);
}

void MainDialog::PlaceOnScreen() {
    const QSize chrome(0, menuBar_->sizeHint().height() + statusBar_->sizeHint().height());
    const QSize minimum = layout_->MinimumClient() + chrome;
    QSize wanted = size();
    int w = 0, h = 0;
    // A stored size is used only when both sides are positive, and is never smaller than the
    // minimum.
    if (context_.settings && context_.settings->StoredWindowSize(&w, &h) && w > 0 && h > 0) {
        wanted = QSize(w, h).expandedTo(minimum);
    }
    QScreen* s = screen();
    if (!s) {
        setMinimumSize(minimum);
        resize(wanted);
        return;
    }
    // The window manager's frame is not known before the first show; what it had last time is.
    const QRect area = s->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = area.size() - frame;
    setMinimumSize(minimum.boundedTo(room));
    // A window too large for the screen is shrunk to fit and put at the top left; otherwise, if
    // its size changed, it is centred; an unchanged size keeps its position.
    if (wanted.width() > room.width() || wanted.height() > room.height()) {
        // Too large for this screen (high scaling, a small screen): open at its whole area.
        resize(wanted.boundedTo(room));
        move(area.topLeft());
    } else if (wanted != size()) {
        resize(wanted);
        QRect placed = frameGeometry();
        placed.moveCenter(area.center());
        move(placed.topLeft());
    }
}

void MainDialog::ShowUnitStatus(int status) {
    unit::UnitStatusReport report = PortReport();
    // Marks the line as an answer from the unit, stamped with the time and the free and total
    // bytes of the latest snapshot.
    report.asked = true;
    report.status = status;
    const QTime now = QTime::currentTime();
    report.hour = now.hour();
    report.minute = now.minute();
    report.second = now.second();
    report.freeBytes = features_->unit().Snapshot().freeBytes;
    report.totalBytes = features_->unit().Snapshot().totalBytes;
    const QString text = QString::fromStdString(unit::UnitStatusLine(report));
    unitStatus_->setText(text);
    unitStatus_->setToolTip(text);
}

void MainDialog::ShowPortReleased() {
    unit::UnitStatusReport report = PortReport();
    // Marks the port as released, with the time but no memory figures.
    report.released = true;
    const QTime now = QTime::currentTime();
    report.hour = now.hour();
    report.minute = now.minute();
    report.second = now.second();
    const QString text = QString::fromStdString(unit::UnitStatusLine(report));
    unitStatus_->setText(text);
    unitStatus_->setToolTip(text);
}

void MainDialog::paintEvent(QPaintEvent* event) {
    FontScaledDialog::paintEvent(event);
    // The unit is asked only once the window has been drawn, so a missing or slow unit never
    // delays the first paint.
    if (!startupScheduled_) {
        startupScheduled_ = true;
        QTimer::singleShot(0, this, &MainDialog::RunStartupWork);
    }
}

void MainDialog::RunStartupWork() {
    if (context_.link) context_.link->Ping();
    // Every 250 milliseconds; startTimer returns 0 when no timer could be had, and the user is
    // then told.
    statusTimer_ = startTimer(250);
    if (statusTimer_ == 0 && context_.messages) {
        context_.messages->DoMessageBox(0, res::Text(res::sid::kTimerMissing),
                                        msgbox::MB_ICONINFORMATION | msgbox::MB_OK);
    }
    // Asks the unit quietly: a unit that does not answer is no error at start-up.
    features_->unitOps().Refresh(true);
    // Set before the signal, so anything reacting to it sees StartupWorkDone as true.
    startupDone_ = true;
    emit StartupWorkFinished();
}

void MainDialog::timerEvent(QTimerEvent* event) {
    // Only the status timer is handled here; any other timer goes to the base class.
    if (event->timerId() == statusTimer_) {
        OnStatusTimer();
        return;
    }
    FontScaledDialog::timerEvent(event);
}

void MainDialog::OnStatusTimer() { features_->OnStatusTimer(); }

void MainDialog::OnCommand(int id) {
    // Emitted for every id before it is handled, including ids no handler knows.
    emit CommandDispatched(id);
    auto it = handlers_.find(id);
    // A handler of this window wins; any other id goes to the features.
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
        // The first matching accelerator runs and the search stops; e.g. a keypad Delete matches
        // the plain Delete entry once the keypad modifier is dropped.
        if (a.key.key() == pressed.key() && a.key.keyboardModifiers() == mods) {
            OnCommand(a.command);
            return true;
        }
    }
    return false;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    QKeyEvent* key = KeyPressForWindow(this, watched, event);
    // Events that are not key presses for this window pass on unfiltered.
    if (!key) return false;
    // Auto-repeats are ignored except for Delete, so only a held Delete repeats its command.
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
            FontScaledDialog::keyPressEvent(event);
    }
}

void MainDialog::OnDefaultAction() { features_->OnDefaultAction(); }

void MainDialog::reject() {
    // The window closes only when the document may be discarded; otherwise it stays open.
    if (ConfirmDiscard()) FontScaledDialog::reject();
}

bool MainDialog::ConfirmDiscard() { return features_->documents().ConfirmDiscard(); }

void MainDialog::FileExit() {
    // done ends the modal loop, and the result goes back to whoever called exec.
    if (features_->documents().FileExit()) done(msgbox::IDOK);
}

void MainDialog::OnAbout() {
    AboutDialog about(this);
    about.exec();
}

}  // namespace zr415::gui

/*
 * Builds and runs a message box from a style word: ShowModal first asks the settings for a
 * remembered answer and only otherwise builds the controls and runs the dialog. Build measures the
 * icon, the wrapped text, the check box and each button caption into measures_, hands them to the
 * core arrangement, and places each widget at the rectangle it gets back. Every way out (a button,
 * Enter, Escape, Ctrl+Break, the close box, reject) goes through OnButton or Cancel and ends in
 * EndWithAnswer, which stores a remembered answer and removes the application-wide key filter that
 * Build installed.
 */
#include "gui/msgbox/CMessageBoxDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "gui/msgbox/WrappedTextStatic.h"
#include "gui/services/SettingsService.h"
#include "gui/widgets/FocusMarker.h"
#include "gui/widgets/FontUnits.h"
#include "gui/widgets/WindowKeys.h"

namespace zr415::gui {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Any icon id not matched here, including ones the style knows but this switch does not, gets the
// information picture.
QStyle::StandardPixmap IconPixmap(int iconId) {
    switch (iconId) {
        case msgbox::IDI_HAND:
            return QStyle::SP_MessageBoxCritical;
        case msgbox::IDI_QUESTION:
            return QStyle::SP_MessageBoxQuestion;
        case msgbox::IDI_EXCLAMATION:
            return QStyle::SP_MessageBoxWarning;
        default:
            return QStyle::SP_MessageBoxInformation;
    }
}

msgbox::Size Extent(const QFontMetrics& fm, const QString& s) {
    return {fm.horizontalAdvance(s), fm.height()};
}

msgbox::Size ToCore(QSize s) { return {s.width(), s.height()}; }
QRect ToQt(const msgbox::Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

CMessageBoxDialog::CMessageBoxDialog(QWidget* parent, const std::string& text,
                                     const std::string& title, std::uint32_t style,
                                     std::uint32_t messageId, SettingsService* settings)
    : QDialog(parent), model_(text, style, messageId), title_(title), settings_(settings) {
    // Constructed with the dialog as parent, so Qt deletes it with the dialog.
    new FocusMarker(this);
}

CMessageBoxDialog::~CMessageBoxDialog() {
    // Also run here because the dialog can be destroyed without EndWithAnswer, and qApp may
    // already be gone at shutdown.
    if (qApp) qApp->removeEventFilter(this);
}

// Finds a button by the "answer" property Build gave it; only push buttons are searched, so the
// check box's id yields nullptr.
QPushButton* CMessageBoxDialog::Button(int id) const {
    for (QPushButton* b : buttons_) {
        if (b->property("answer").toInt() == id) return b;
    }
    return nullptr;
}

int CMessageBoxDialog::ShowModal() {
    // A stored answer is returned without building or showing anything; -1 from the settings means
    // the box must be asked.
    if (model_.HasRememberBit() && settings_) {
        const int stored = settings_->RememberedAnswer(model_.Style(), RememberedValueName());
        if (stored != -1) return stored;
    }
    Build();
    return exec();
}

void CMessageBoxDialog::Build() {
    // Guards against a second ShowModal adding a second set of controls.
    if (built_) return;
    built_ = true;
    const std::uint32_t style = model_.Style();

    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    // Without a cancel button nothing may close the box but its buttons: no close box.
    if (model_.CancelButtonId() != -1) flags |= Qt::WindowCloseButtonHint;
    if (style & msgbox::MB_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // System-modal boxes block the whole application; others block only their owner's window.
    setWindowModality((style & msgbox::MB_SYSTEMMODAL) ? Qt::ApplicationModal : Qt::WindowModal);
    setWindowTitle(title_.empty() ? FromUtf8(res::Text(res::sid::kAppTitle)) : FromUtf8(title_));
    // Window modality needs an owner window, so an ownerless box is made application-modal
    // whatever the style says.
    if (!parentWidget()) setWindowModality(Qt::ApplicationModal);

    const QFontMetrics fm(font());
    const FontUnits du(font());
    // The core arithmetic gets its scale as FontUnits' pixel values for 1000 units across and 1000
    // down.
    measures_.units = {du.X(1000), du.Y(1000)};
    const msgbox::FontUnits& u = measures_.units;

    // Icon.
    const int iconId = model_.IconId();
    measures_.hasIcon = iconId != 0;
    if (measures_.hasIcon) {
        const int side =
            QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon_ = new QLabel(this);
        icon_->setPixmap(QApplication::style()
                             ->standardIcon(IconPixmap(iconId), nullptr, this)
                             .pixmap(side, side));
        icon_->setEnabled(true);
        measures_.icon = {side, side};
    }

    // Message text, wrapped at half the screen width plus 100 (less the icon column).
    const QString text = FromUtf8(model_.Text());
    const QScreen* scr = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    // Without any screen, 1024 pixels stands in for the width the wrap limit is derived from.
    const int screenWidth = scr ? scr->geometry().width() : 1024;
    const int maxWidth =
        msgbox::MaxTextWidth(u, screenWidth, measures_.hasIcon, measures_.icon.width);
    // Measured with the same wrapping the widget paints with, so the rectangle the layout gives it
    // fits the text.
    measures_.text = ToCore(WrappedTextStatic::Measure(font(), text, maxWidth));
    Qt::Alignment align = (style & msgbox::MB_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    text_ = new WrappedTextStatic(text, align, this);
    if (style & msgbox::MB_RTLREADING) text_->setLayoutDirection(Qt::RightToLeft);

    // Check box, measured with its '&' as stored.
    if (model_.HasCheckBox()) {
        const QString caption = FromUtf8(res::Text(model_.CheckBoxCaptionId()));
        measures_.hasCheckBox = true;
        measures_.checkBoxCaption = Extent(fm, caption);
        checkBox_ = new QCheckBox(caption, this);
        // The remember box starts checked, so ending the box without touching it keeps the answer.
        checkBox_->setChecked(true);
        checkBox_->setProperty("answer", msgbox::MBX_ID_CHECKBOX);
    }

    // Buttons, left to right; their order is also the tab order.
    for (const msgbox::ButtonRecord& rec : model_.Buttons()) {
        const QString caption = FromUtf8(res::Text(rec.captionId));
        measures_.buttonCaptions.push_back(Extent(fm, caption));
        auto* b = new QPushButton(caption, this);
        b->setProperty("answer", rec.id);
        // Without auto-default a focused button does not take Enter itself; Enter is resolved by
        // eventFilter through the model.
        b->setAutoDefault(false);
        const int id = rec.id;
        connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        buttons_.push_back(b);
    }
    measures_.buttonsRight = (style & msgbox::MBX_BUTTONS_RIGHT) != 0;

    // The layout's buttons come back in the order their captions were pushed, which is also the
    // order of buttons_, so index i pairs them below.
    layout_ = msgbox::ArrangeMessageBox(measures_);
    if (icon_) icon_->setGeometry(ToQt(layout_.icon));
    text_->setGeometry(ToQt(layout_.text));
    if (checkBox_) checkBox_->setGeometry(ToQt(layout_.checkBox));
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(ToQt(layout_.buttons[i]));
    setFixedSize(layout_.client.width, layout_.client.height);

    // When the default id names none of the built buttons, no button is default and focus stays
    // where Qt puts it.
    if (QPushButton* def = Button(model_.DefaultButtonId())) {
        def->setDefault(true);
        def->setFocus();
    }
    // Filtering at application level lets the box see key presses whichever of its widgets has
    // focus; EndWithAnswer and the destructor remove it.
    qApp->installEventFilter(this);
}

void CMessageBoxDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centre over the owner, or over the screen when there is none.
    QRect area = parentWidget() && parentWidget()->isVisible()
                     ? parentWidget()->window()->frameGeometry()
                     : (screen() ? screen()->availableGeometry() : QRect());
    // With no owner and no screen the rectangle is invalid and the box keeps the position the
    // window system gave it.
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    // Every box beeps on showing unless its style carries the silent bit.
    if (!(model_.Style() & msgbox::MBX_SILENT)) QApplication::beep();
    if (model_.Style() & msgbox::MB_SETFOREGROUND) {
        raise();
        activateWindow();
    }
}

bool CMessageBoxDialog::eventFilter(QObject* watched, QEvent* event) {
    QKeyEvent* key = KeyPressForWindow(this, watched, event);
    if (!key) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QWidget* focused = focusWidget();
            const int focusedId = focused ? focused->property("answer").toInt() : 0;
            // A focused control without an "answer" property reads as 0; -1 from the model leaves
            // Enter to the focused widget.
            const int answer = model_.AnswerForEnter(focused ? focusedId : 0, focused != nullptr);
            if (answer == -1) return false;
            // Through the button's own path: Enter on Help asks for help and keeps the box
            // open, so the Help id never comes back as an answer.
            OnButton(answer);
            return true;
        }
        case Qt::Key_Escape:
        case Qt::Key_Cancel:
            Cancel();
            return true;
        case Qt::Key_Pause:
            // Ctrl+Break reaches Qt as Pause with Control held, and acts as Escape.
            if (key->modifiers() & Qt::ControlModifier) {  // Ctrl+Break
                Cancel();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void CMessageBoxDialog::Cancel() {
    // -1 means the box has no cancel answer, so Escape, Ctrl+Break, reject and the close box all
    // leave it open.
    const int id = model_.AnswerForCancel();
    if (id != -1) EndWithAnswer(id);
}

void CMessageBoxDialog::reject() { Cancel(); }

void CMessageBoxDialog::closeEvent(QCloseEvent* event) {
    // The close is ignored here; the dialog ends only if Cancel finds a cancel answer and calls
    // done.
    event->ignore();
    Cancel();
}

void CMessageBoxDialog::OnButton(int id) {
    // Help never closes the box and never becomes an answer.
    if (id == msgbox::IDHELP) {
        OpenHelp();
        return;
    }
    EndWithAnswer(id);
}

void CMessageBoxDialog::OpenHelp() {
    const std::string folder = settings_ ? settings_->HelpDirectory() : std::string();
    const QString index = QDir(FromUtf8(folder)).filePath(QStringLiteral("index.html"));
    // The empty check keeps a relative index.html, which QDir builds from an empty folder, from
    // being opened; a missing file opens nothing either.
    if (!folder.empty() && QFileInfo::exists(index)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(index));
    }
}

void CMessageBoxDialog::EndWithAnswer(int id) {
    // The checked state is passed as it is; RememberAnswer decides whether it keeps anything.
    if (model_.HasRememberBit() && checkBox_ && settings_) {
        settings_->RememberAnswer(model_.Style(), RememberedValueName(), checkBox_->isChecked(),
                                  id);
    }
    // Removed before done so no further key presses are routed to a box that is ending.
    qApp->removeEventFilter(this);
    done(id);
}

}  // namespace zr415::gui

/*
 * Lays out dialogs from template figures. The constructor measures FontUnits from the dialog's
 * font once and fixes the size. Each Add helper creates a control under host_ and hands it to
 * Place, which turns its dialog-unit rectangle into pixels. GrowToFit, CentreOver and Open then
 * adjust the built dialog.
 */
#include "gui/widgets/FontScaledDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "gui/widgets/ControlId.h"
#include "gui/widgets/FocusMarker.h"

namespace zr415::gui {

FontScaledDialog::FontScaledDialog(QWidget* parent, const QString& caption, int widthUnits,
                                   int heightUnits, Frame frame)
    : QDialog(parent), host_(this), units_(font()) {
    // CustomizeWindowHint with only the title hint leaves a caption with no system menu and no
    // close button; WithCloseBox adds both back.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame == WithCloseBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setFixedSize(units_.Size(widthUnits, heightUnits));
    // Parented to the dialog, so it is deleted with it.
    new FocusMarker(this);
}

void FontScaledDialog::Place(QWidget* w, int id, int x, int y, int cx, int cy) {
    // A widget that already has a parent keeps it and is only positioned.
    if (!w->parentWidget()) w->setParent(host_);
    w->setGeometry(units_.Rect(x, y, cx, cy));
    if (id >= 0) SetControlId(w, id);
}

QLabel* FontScaledDialog::AddText(int id, const QString& text, int x, int y, int cx, int cy,
                                  Qt::Alignment align) {
    auto* label = new QLabel(text, host_);
    label->setAlignment(align);
    label->setWordWrap(true);
    // Template texts are plain; an '&' in them marks a mnemonic, never markup.
    label->setTextFormat(Qt::PlainText);
    Place(label, id, x, y, cx, cy);
    return label;
}

QPushButton* FontScaledDialog::AddButton(int id, const QString& text, int x, int y, int cx,
                                         int cy) {
    auto* button = new QPushButton(text, host_);
    Place(button, id, x, y, cx, cy);
    return button;
}

QGroupBox* FontScaledDialog::AddGroupBox(int id, const QString& title, int x, int y, int cx,
                                         int cy) {
    auto* box = new QGroupBox(title, host_);
    Place(box, id, x, y, cx, cy);
    // Lowered below its siblings so controls inside its rectangle stay visible and clickable above
    // the frame.
    box->lower();
    return box;
}

void FontScaledDialog::GrowToFit(QLabel* label) {
    // Measured at the label's current width. A label 20 px tall that needs 34 px grows by 14, and
    // so does the dialog; a label that is already tall enough is never shrunk.
    const int needed = label->heightForWidth(label->width());
    const int extra = needed - label->height();
    if (extra <= 0) return;
    label->resize(label->width(), needed);
    setFixedSize(width(), height() + extra);
}

void FontScaledDialog::Open() {
    show();
    CentreOver(parentWidget());
    repaint();
}

void FontScaledDialog::CentreOver(QWidget* over) {
    QRect area;
    if (over && over->isVisible()) {
        area = over->frameGeometry();
    } else if (QScreen* s = screen()) {
        area = s->availableGeometry();
    }
    // With neither a visible owner nor a screen, the area stays invalid and the dialog is not
    // moved.
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

}  // namespace zr415::gui

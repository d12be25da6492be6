#pragma once

#include <QDialog>
#include <QString>

#include "gui/widgets/FontUnits.h"

class QLabel;
class QPushButton;
class QGroupBox;

namespace zr415::gui {

// A dialog built from a template: a fixed client size and controls placed at dialog-unit
// rectangles measured from the dialog's own font.
class FontScaledDialog : public QDialog {
    Q_OBJECT
public:
    enum Frame { WithCloseBox, NoCloseBox };

    FontScaledDialog(QWidget* parent, const QString& caption, int widthUnits, int heightUnits,
                     Frame frame);

    const FontUnits& units() const { return units_; }

    // Places `w` (a child of `host`, or of the dialog) at a dialog-unit rectangle and gives it
    // `id`.
    void Place(QWidget* w, int id, int x, int y, int cx, int cy);
    QLabel* AddText(int id, const QString& text, int x, int y, int cx, int cy,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    QPushButton* AddButton(int id, const QString& text, int x, int y, int cx, int cy);
    QGroupBox* AddGroupBox(int id, const QString& title, int x, int y, int cx, int cy);

    // Makes `label` tall enough for its wrapped text and the dialog as much taller, for fonts
    // wider than the one the template was measured with; a text is never clipped.
    void GrowToFit(QLabel* label);

    // Moves the dialog so it is centred over `over`, or over its screen when there is none.
    void CentreOver(QWidget* over);
    // For a window shown while an operation keeps the thread busy: show it centred over its
    // owner and paint it now, since no event loop will run to paint it later.
    void Open();

protected:
    QWidget* host_;  // where controls go; the dialog itself unless a subclass adds a menu bar

private:
    FontUnits units_;
};

}  // namespace zr415::gui

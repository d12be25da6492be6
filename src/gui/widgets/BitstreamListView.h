#pragma once

#include <QPoint>

#include "gui/widgets/EmptyTextListView.h"

namespace zr415::gui {

class BitstreamListModel;

// A bitstream list (library or unit): report rows with full-row extended selection, whose
// drags go to the upload list through our own tracker instead of a desktop drag. A double-click
// on a row, the Insert key and the context menu's "Add to Upload List" ask for the selection to
// be queued.
class BitstreamListView : public EmptyTextListView {
    Q_OBJECT
public:
    explicit BitstreamListView(QWidget* parent = nullptr);

    void SetBitstreamModel(BitstreamListModel* model);
    BitstreamListModel* BitstreamModel() const { return model_; }
    // Selected rows, top to bottom.
    std::vector<int> SelectedRows() const;

signals:
    // A drag began: where the button went down and where the cursor is now (viewport
    // coordinates), and the row pressed.
    void BeginDrag(QPoint pressPos, QPoint cursorPos, int pressedRow);
    // The selected rows are to go to the upload list.
    void QueueRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    BitstreamListModel* model_ = nullptr;
    QPoint pressPos_;
    QPoint cursorPos_;
    int pressedRow_ = -1;
};

}  // namespace zr415::gui

#pragma once

#include <QString>
#include <QTreeView>
#include <cstdint>

namespace zr415::gui {

// A report-style list (rows of columns under a header, model/view so it stays fast with very many
// rows) that shows a text in place of the rows while it has none.
class EmptyTextListView : public QTreeView {
    Q_OBJECT
public:
    explicit EmptyTextListView(QWidget* parent = nullptr);

    // Replaces the empty text by string resource `stringId`.
    void SetEmptyText(std::uint32_t stringId);
    void SetEmptyTextValue(const QString& text);
    const QString& EmptyText() const { return emptyText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString emptyText_;
};

}  // namespace zr415::gui

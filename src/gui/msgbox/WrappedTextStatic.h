#pragma once

#include <QString>
#include <QWidget>

namespace zr415::gui {

// A static text drawn with exactly the flags it was measured with, so the measured size is
// the size it needs: word-wrapped, no mnemonic processing, no tab expansion.
class WrappedTextStatic : public QWidget {
    Q_OBJECT
public:
    WrappedTextStatic(const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr);

    const QString& Text() const { return text_; }
    // The size of the text wrapped at `maxWidth` in `font`.
    static QSize Measure(const QFont& font, const QString& text, int maxWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_;
};

}  // namespace zr415::gui

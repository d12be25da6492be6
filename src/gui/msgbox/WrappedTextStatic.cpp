/*
 * Lays out and paints static text wrapped at a width, using one layout routine for both measuring
 * and painting. Measure runs it at a given maximum width to size the text before the widget
 * exists, and paintEvent runs it again at the widget's own width, so the painted lines break where
 * the measured ones did.
 */
#include "gui/msgbox/WrappedTextStatic.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace zr415::gui {

namespace {

// Wraps at word boundaries; a word wider than the line (a long path in a message) is broken
// too, so the box never grows past the widest a message may be.
void LayOut(QTextLayout& layout, int maxWidth, Qt::Alignment alignment, qreal* width,
            qreal* height) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Every line gets the full width; the widest natural line width, not the limit, becomes
        // the measured width.
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    *width = widest;
    *height = y;
}

QString Prepared(QString text) {
    // CRLF is folded first; otherwise the later step would leave a stray carriage return before
    // each break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // QTextLayout breaks lines at the Unicode line separator within one paragraph, which it does
    // not do for a plain newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

WrappedTextStatic::WrappedTextStatic(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text_(text), alignment_(alignment) {}

QSize WrappedTextStatic::Measure(const QFont& font, const QString& text, int maxWidth) {
    QTextLayout layout(Prepared(text), font);
    qreal w = 0, h = 0;
    // A zero or negative limit is raised to 1 pixel; alignment does not change the size, so left
    // is used.
    LayOut(layout, std::max(maxWidth, 1), Qt::AlignLeft, &w, &h);
    // Rounded up so a fractional width such as 120.3 becomes 121 and the last glyph is not
    // clipped.
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void WrappedTextStatic::paintEvent(QPaintEvent*) {
    QTextLayout layout(Prepared(text_), font());
    qreal w = 0, h = 0;
    LayOut(layout, std::max(width(), 1), alignment_ | Qt::AlignTop, &w, &h);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    layout.draw(&p, QPointF(0, 0));
}

}  // namespace zr415::gui

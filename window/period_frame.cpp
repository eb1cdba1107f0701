/*
 * Paints the frame's etched border and caption itself, on the window's own colour.
 */
#include "period_frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace morvalen {

void PeriodFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The top edge drops half a text line, so it runs through the caption's middle.
    const QRect border = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));

    // The caption starts six pixels in, with two pixels either side of the centred title; its fill
    // blanks the border behind it.
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace morvalen

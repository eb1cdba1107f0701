#include "focus_mark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "design.h"

namespace morvalen {

FocusMark::FocusMark(QWidget& window) : QObject(&window), window_(window) {
    // Keys go to the focused control and clicks to the one under the mouse,
    // neither to the window: only the application sees them all.
    QApplication::instance()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        Repaint(old);
        Repaint(now);
    });
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress;
    if (!key && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget != nullptr && widget->window() == &window_) UseKeyboard(key);
    return false;
}

void FocusMark::UseKeyboard(bool keyboard) {
    if (window_.testAttribute(Qt::WA_KeyboardFocusChange) == keyboard) return;
    window_.setAttribute(Qt::WA_KeyboardFocusChange, keyboard);
    Repaint(QApplication::focusWidget());
}

// The mark lies on the control's edge or just outside it, in its window: the
// window repaints that ring, and the controls under it with it.
void FocusMark::Repaint(QWidget* control) {
    if (control == nullptr || control->window() != &window_ || control == &window_) return;
    const int width = design::kFocusMarkWidth;
    const QRect box(control->mapTo(&window_, QPoint(0, 0)), control->size());
    window_.update(box.adjusted(-width, -width, width, width));
}

bool ShowsFocusMark(const QWidget& control) {
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QRegion Ring(const QRect& outer, int width) {
    return QRegion(outer).subtracted(outer.adjusted(width, width, -width, -width));
}

void PaintFocusMark(QPainter& painter, const QRect& outer) {
    const QColor colour = QColor::fromRgb(design::kFocusMarkColour);
    for (const QRect& part : Ring(outer, design::kFocusMarkWidth)) painter.fillRect(part, colour);
}

}  // namespace morvalen

#ifndef MORVALEN_WINDOW_FOCUS_MARK_H
#define MORVALEN_WINDOW_FOCUS_MARK_H

#include <QObject>

class QPainter;
class QRect;
class QRegion;
class QWidget;

namespace morvalen {

// The mark around the control that has the keyboard focus (a period bar, the
// list or the report box): a dark ring, thick enough to follow from the back
// of a classroom. It shows while the user works the window with the keys: a
// key pressed in the window (Tab among them) brings it, a mouse button
// pressed in it takes it away, so a teacher who clicks sees the window as
// designed. The window keeps that choice in Qt's own attribute for it, which
// the style reads as well.
//
// A child of the window, made with it; it watches the window's input and
// has the marks of the controls that gain and lose the focus painted again.
class FocusMark final : public QObject {
public:
    explicit FocusMark(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UseKeyboard(bool keyboard);
    void Repaint(QWidget* control);

    QWidget& window_;
};

// Whether a control shows the mark: it has the focus, and its window is worked
// with the keys.
bool ShowsFocusMark(const QWidget& control);

// The ring `width` pixels wide just inside `outer`.
QRegion Ring(const QRect& outer, int width);

// Paints the mark as a ring just inside `outer`, in the widget's logical pixels.
void PaintFocusMark(QPainter& painter, const QRect& outer);

}  // namespace morvalen

#endif

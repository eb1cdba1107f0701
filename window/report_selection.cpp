#include "report_selection.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

namespace morvalen {

namespace {

class SelectionEnd : public QObject {
public:
    explicit SelectionEnd(QPlainTextEdit& box)
        : QObject(&box), box_(&box), viewport_(box.viewport()) {
        box.installEventFilter(this);
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Compared, never called: events come while the box is destroyed too.
        if (watched == viewport_) {
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                type == QEvent::MouseButtonRelease)
                selecting_ = (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
            return false;
        }
        // Once the box is being destroyed (it takes the focus away from
        // itself then) it is a box no more, and nothing is left to end.
        if (!selecting_ || watched != box_ || viewport_.isNull() ||
            qobject_cast<const QPlainTextEdit*>(box_) == nullptr)
            return false;
        // The box's only timer of its own is the one that scrolls it.
        const bool released =
            type == QEvent::Timer && (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0;
        if (!released && type != QEvent::FocusOut) return false;
        End();
        return type == QEvent::Timer;
    }

private:
    // The release the box never had, where the mouse is now.
    void End() {
        selecting_ = false;
        QWidget* viewport = viewport_;
        const QPointF global = QCursor::pos();
        QMouseEvent release(QEvent::MouseButtonRelease, viewport->mapFromGlobal(global), global,
                            Qt::LeftButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(viewport, &release);
    }

    const QObject* box_;
    QPointer<QWidget> viewport_;
    bool selecting_ = false;
};

}  // namespace

void EndSelectionWhenReleasedElsewhere(QPlainTextEdit& box) { new SelectionEnd(box); }

}  // namespace morvalen

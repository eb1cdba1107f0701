// The report box's selection by mouse: held outside the box it scrolls the
// box; once the button is released where the box does not hear it (a context
// menu opened meanwhile takes the release), or the focus leaves, it stops.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRadioButton>
#include <QTest>

#include "morvalen.h"

using namespace morvalen;

namespace {

// The timer events the box receives: its only timer is the one that scrolls.
class Ticks : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Timer) ++count;
        return false;
    }
};

void Send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, to->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

}  // namespace

class TestReportSelection : public QObject {
    Q_OBJECT

private slots:
    void scrollingStops_data() {
        QTest::addColumn<bool>("buttonHeld");
        QTest::addColumn<bool>("focusLeaves");
        QTest::addColumn<bool>("scrolls");
        // The press and the move reach the box, the release goes elsewhere.
        QTest::newRow("released elsewhere") << false << false << false;
        QTest::newRow("focus leaves, button held") << true << true << false;
        QTest::newRow("held outside the box") << true << false << true;
    }

    void scrollingStops() {
        QFETCH(bool, buttonHeld);
        QFETCH(bool, focusLeaves);
        QFETCH(bool, scrolls);
        Morvalen window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit* report = window.Text1(kReport);
        QWidget* viewport = report->viewport();
        report->setFocus();
        Ticks ticks;
        report->installEventFilter(&ticks);

        const QPoint inside = viewport->rect().center();
        const QPoint above(inside.x(), -20);
        if (buttonHeld) {
            // Through the platform, so that the application knows it is held.
            QTest::mousePress(viewport, Qt::LeftButton, {}, inside);
            QTest::mouseMove(viewport, above);
        } else {
            Send(viewport, QEvent::MouseButtonPress, inside, Qt::LeftButton);
            Send(viewport, QEvent::MouseMove, above, Qt::LeftButton);
        }
        if (focusLeaves) window.Option1(0)->setFocus();
        QTest::qWait(700);
        if (scrolls) {
            QVERIFY2(ticks.count >= 3, qPrintable(QString::number(ticks.count)));
        } else {
            // One tick at most: the one that finds no button held.
            QVERIFY2(ticks.count <= 1, qPrintable(QString::number(ticks.count)));
        }
        if (buttonHeld) QTest::mouseRelease(viewport, Qt::LeftButton, {}, above);
    }
};

QTEST_MAIN(TestReportSelection)
#include "test_report_selection.moc"

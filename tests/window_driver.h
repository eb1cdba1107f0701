#ifndef MORVALEN_TESTS_WINDOW_DRIVER_H
#define MORVALEN_TESTS_WINDOW_DRIVER_H

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QTest>

#include <memory>

#include "morvalen.h"
#include "widget_controls.h"

// The window opened and driven as a user drives it, for the window's tests.
namespace morvalen::test {

// The window with its control operations bound to it, as the program makes them.
struct Form {
    Morvalen window;
    WidgetControls controls{window};
};

// A shown, active window, as the user finds it.
inline std::unique_ptr<Form> OpenForm() {
    auto form = std::make_unique<Form>();
    form->window.show();
    form->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&form->window)) qFatal("the window did not become active");
    return form;
}

// A mouse click on a writer's row, scrolled into sight first as a user would.
inline void ClickWriter(Morvalen& window, int row, Qt::KeyboardModifiers modifiers = {}) {
    QListWidget* list = window.List1(kNames);
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(item).center());
}

// A mouse click on a period's bar, at `x` across it or in its middle.
inline void ClickPeriod(Morvalen& window, int period, int x = -1) {
    QRadioButton* bar = window.Option1(static_cast<Index>(period));
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(x < 0 ? bar->width() / 2 : x, bar->height() / 2));
}

// A Cyrillic letter typed: QTest's own key clicks carry Latin-1 text only.
inline void PressCyrillic(QWidget* widget, const QString& letter) {
    const auto key = static_cast<Qt::Key>(letter.at(0).unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, letter, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, letter, Qt::NoModifier);
}

// A control by the name the design gives it.
inline QWidget* Control(const Morvalen& window, const QString& name) {
    if (name == "Label1(0)") return window.Label1(0);
    if (name == "Label1(1)") return window.Label1(1);
    if (name == "Frame1") return window.Frame1();
    if (name.startsWith("Option1("))
        return window.Option1(static_cast<Index>(name.at(8).digitValue()));
    if (name == "List1(0)") return window.List1(kNames);
    if (name == "List1(1)") return window.List1(kCodes);
    if (name == "Text1(0)") return window.Text1(kReport);
    return nullptr;
}

// The design's geometry in twips, 15 to a logical pixel.
inline QRect Twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

// The design's table: each control by name, at its place in its container.
// Adds the "control" and "geometry" columns of a data-driven test.
inline void AddDesignedGeometryRows() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1(0)") << "Label1(0)" << Twips(960, 0, 4575, 375);
    QTest::newRow("Frame1") << "Frame1" << Twips(120, 480, 6615, 1455);
    for (int k = 0; k < 4; ++k)
        QTest::addRow("Option1(%d)", k)
            << QStringLiteral("Option1(%1)").arg(k) << Twips(120, 360 + 240 * k, 6255, 285);
    QTest::newRow("List1(0)") << "List1(0)" << Twips(2760, 2040, 3495, 1200);
    QTest::newRow("List1(1)") << "List1(1)" << Twips(6240, 2040, 615, 1200);
    QTest::newRow("Label1(1)") << "Label1(1)" << Twips(360, 2520, 2055, 375);
    QTest::newRow("Text1(0)") << "Text1(0)" << Twips(120, 3360, 6615, 1815);
}

// Where a control stands against its designed box: empty when it stands
// there. The writer list may be shorter, down to whole rows, never taller.
inline QString GeometryMismatch(const QWidget* widget, const QString& control,
                                const QRect& designed) {
    const QRect actual = widget->geometry();
    const auto* list = qobject_cast<const QListWidget*>(widget);
    const int row = list && list->count() > 0 ? list->visualItemRect(list->item(0)).height() : 0;
    const bool fits = control == "List1(0)" ? actual.topLeft() == designed.topLeft() &&
                                                  actual.width() == designed.width() &&
                                                  actual.height() <= designed.height() &&
                                                  actual.height() > designed.height() - row
                                            : actual == designed;
    if (fits) return {};
    return QStringLiteral("%1 is %2 x %3 at %4, %5; designed %6 x %7 at %8, %9")
        .arg(control)
        .arg(actual.width())
        .arg(actual.height())
        .arg(actual.x())
        .arg(actual.y())
        .arg(designed.width())
        .arg(designed.height())
        .arg(designed.x())
        .arg(designed.y());
}

}  // namespace morvalen::test

#endif

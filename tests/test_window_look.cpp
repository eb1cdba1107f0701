// The window as it is drawn: shape, controls, texts, colours, font, icon, and
// the same look whatever the desktop's palette and style.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "expected.h"
#include "morvalen.h"
#include "qt_text.h"
#include "window_driver.h"

using namespace morvalen;
using morvalen::test::AddDesignedGeometryRows;
using morvalen::test::Control;
using morvalen::test::GeometryMismatch;
using morvalen::test::Lines;
using morvalen::test::Q;
using morvalen::test::TaskText;
using morvalen::test::Typed;
using morvalen::test::TypedTexts;
using morvalen::test::TypedWriter;

namespace {

QColor PixelAt(const QImage& image, QPoint point) { return image.pixelColor(point); }

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double one = Luminance(a);
    const double other = Luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// How much of each side of `box` shows a mark in `marked` that `plain`
// lacks (both in device pixels): the least share, over the four sides, of
// the lines across the side's edge (one at each pixel along it, `reach`
// pixels either way, corners left out) on which at least `thickness`
// pixels in a row changed to a colour at 3:1 or more against what they
// were, and stand at 3:1 or more against the pixels on either side of them.
double MarkedShare(const QImage& plain, const QImage& marked, const QRect& box, int thickness,
                   int reach) {
    // Each side: its first point, the step along it, the step out of the box.
    const struct {
        QPoint start, along, out;
        int length;
    } sides[] = {{box.topLeft(), {1, 0}, {0, -1}, box.width()},
                 {box.bottomLeft(), {1, 0}, {0, 1}, box.width()},
                 {box.topLeft(), {0, 1}, {-1, 0}, box.height()},
                 {box.topRight(), {0, 1}, {1, 0}, box.height()}};
    double least = 1.0;
    for (const auto& side : sides) {
        int lines = 0;
        int marks = 0;
        for (int at = reach; at < side.length - reach; ++at, ++lines) {
            QList<QColor> was;
            QList<QColor> is;
            for (int depth = reach; depth >= -reach; --depth) {
                const QPoint point = side.start + at * side.along + depth * side.out;
                if (!marked.rect().contains(point)) continue;
                was << plain.pixelColor(point);
                is << marked.pixelColor(point);
            }
            int longest = 0;
            for (qsizetype first = 1; first + 1 < is.size(); ++first) {
                qsizetype last = first;
                while (last + 1 < is.size() && Contrast(is[last], was[last]) >= 3.0) ++last;
                const qsizetype length = last - first;
                if (length > 0 && Contrast(is[first], is[first - 1]) >= 3.0 &&
                    Contrast(is[last - 1], is[last]) >= 3.0)
                    longest = std::max(longest, int(length));
                first = std::max(first, last - 1);
            }
            if (longest >= thickness) ++marks;
        }
        least = std::min(least, lines > 0 ? double(marks) / lines : 0.0);
    }
    return least;
}

}  // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void shapeAndCaption();
    void controlGeometry_data();
    void controlGeometry();
    void captions();
    void colours_data();
    void colours();
    void fontIsTheDesignedOneWithCyrillic();
    void iconIsThe32By32Hamburger();
    void captionsAreNotCoveredByTheNextBar_data();
    void captionsAreNotCoveredByTheNextBar();
    void codesListIsNeverShown();
    void sameLookUnderADarkDesktop();
    void focusMarkShowsWithKeyboardFocusOnly_data();
    void focusMarkShowsWithKeyboardFocusOnly();
};

void WindowLookTest::shapeAndCaption() {
    Morvalen window;
    QCOMPARE(window.minimumSize(), QSize(461, 351));
    QCOMPARE(window.maximumSize(), QSize(461, 351));

    const QString title = window.windowTitle();
    const QString suffix = QStringLiteral(" - БЕЛ периоди в българската литература");
    QVERIFY(title.endsWith(suffix));
    const QString host = title.chopped(suffix.size());
    QCOMPARE(host, host.toLower());
    QVERIFY2(host.endsWith(QStringLiteral(".example")), qPrintable(host));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    QCOMPARE(window.geometry().center(), screen.center());
}

void WindowLookTest::controlGeometry_data() { AddDesignedGeometryRows(); }

void WindowLookTest::controlGeometry() {
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    Morvalen window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* widget = Control(window, control);
    QVERIFY(widget);
    const QString mismatch = GeometryMismatch(widget, control, geometry);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(widget->parentWidget(),
             control.startsWith("Option1") ? static_cast<QWidget*>(window.Frame1()) : &window);
}

// Every text of the window against the copy typed from the lesson's tables.
void WindowLookTest::captions() {
    Morvalen window;
    // The controls' binding gives the report box its first text.
    const WidgetControls controls(window);
    const TypedTexts& typed = Typed();
    QCOMPARE(window.Label1(0)->text(), Q(typed.captions.at("Label1(0)")));
    QCOMPARE(window.Label1(1)->text(), Q(typed.captions.at("Label1(1)")));
    for (QLabel* label : {window.Label1(0), window.Label1(1)})
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(window.Frame1()->title(), Q(typed.captions.at("Frame1")));
    for (Index k = 0; k < 4; ++k)
        QCOMPARE(window.Option1(k)->text(), Q(typed.titles.at(static_cast<std::size_t>(k))));
    QCOMPARE(window.List1(kNames)->count(), int(typed.writers.size()));
    QCOMPARE(window.List1(kCodes)->count(), int(typed.writers.size()));
    for (int row = 0; row < window.List1(kNames)->count(); ++row) {
        const TypedWriter& writer = typed.writers.at(static_cast<std::size_t>(row));
        QCOMPARE(window.List1(kNames)->item(row)->text(), Q(writer.name));
        QCOMPARE(window.List1(kCodes)->item(row)->text(), QString::number(writer.period));
    }
    QCOMPARE(window.Text1(kReport)->toPlainText(), Lines(TaskText()));
    QVERIFY(!window.List1(kNames)->isSortingEnabled());
}

void WindowLookTest::colours_data() {
    // Points inside each control where nothing is drawn over its background.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("point");  // in the control
    QTest::addColumn<QColor>("colour");
    const QColor window(192, 192, 255);
    const QColor label(255, 192, 128);
    const QColor option(128, 128, 255);
    QTest::newRow("window") << "window" << QPoint(10, 150) << window;
    QTest::newRow("Frame1, right of the bars") << "Frame1" << QPoint(432, 60) << window;
    QTest::newRow("Label1(0), left of its caption") << "Label1(0)" << QPoint(5, 12) << label;
    QTest::newRow("Label1(1), left of its caption") << "Label1(1)" << QPoint(3, 20) << label;
    for (int k = 0; k < 4; ++k) {
        const QString name = QStringLiteral("Option1(%1)").arg(k);
        QTest::addRow("Option1(%d), right end of the bar", k) << name << QPoint(414, 9) << option;
        QTest::addRow("Option1(%d), top edge of the bar", k) << name << QPoint(200, 0) << option;
    }
    QTest::newRow("List1(0), keeps the window colour")
        << "List1(0)" << QPoint(200, 8) << QColor(Qt::white);
    QTest::newRow("Text1(0), keeps the window colour")
        << "Text1(0)" << QPoint(420, 110) << QColor(Qt::white);
}

void WindowLookTest::colours() {
    QFETCH(QString, control);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    Morvalen window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* widget = control == "window" ? &window : Control(window, control);
    const QImage image = window.grab().toImage();
    const QPoint at = widget->mapTo(&window, point);
    QCOMPARE(PixelAt(image.scaled(window.size()), at), colour);
}

void WindowLookTest::fontIsTheDesignedOneWithCyrillic() {
    Morvalen window;
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    const QString resolved = QFontInfo(window.font()).family();
    // The designed face, or one cut to its widths where this machine has one.
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Serif")))
        QVERIFY2(QStringList({"Times New Roman", "Liberation Serif", "Tinos"}).contains(resolved),
                 qPrintable(resolved));
    for (QWidget* widget : controls) {
        const QFontInfo drawn(widget->font());
        QCOMPARE(drawn.family(), resolved);
        QCOMPARE(drawn.pointSize(), 12);
        QCOMPARE(drawn.weight(), int(QFont::Normal));
        QVERIFY(!drawn.italic() && !drawn.underline() && !drawn.strikeOut());
    }
    QVERIFY2(QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Cyrillic),
             qPrintable(resolved));
}

void WindowLookTest::iconIsThe32By32Hamburger() {
    Morvalen window;
    QVERIFY(!window.windowIcon().isNull());
    const QImage picture(QStringLiteral(":/morvalen/morvalen.png"));
    QCOMPARE(picture.size(), QSize(32, 32));
    QVERIFY(picture.colorCount() > 0 && picture.colorCount() <= 256);
    QCOMPARE(window.windowIcon().pixmap(32, 32).toImage().convertToFormat(
                 QImage::Format_ARGB32_Premultiplied),
             picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void WindowLookTest::captionsAreNotCoveredByTheNextBar_data() {
    QTest::addColumn<int>("period");
    for (int k = 0; k < 4; ++k) QTest::addRow("Option1(%d)", k) << k;
}

// The bars overlap by 3 pixels. Below the part the bar above may cover, each
// bar shows in the window exactly as it draws itself, descenders included.
void WindowLookTest::captionsAreNotCoveredByTheNextBar() {
    QFETCH(int, period);
    Morvalen window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QRadioButton* bar = window.Option1(static_cast<Index>(period));
    const QRect below(0, 3, bar->width(), bar->height() - 3);
    const QImage alone = bar->grab(below).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.Frame1()
                             ->grab(below.translated(bar->pos()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, alone);
}

void WindowLookTest::codesListIsNeverShown() {
    Morvalen window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.List1(1)->isVisible());
    QCOMPARE(window.List1(1)->focusPolicy(), Qt::NoFocus);
    // Nothing of it is drawn or takes a click where it would stand.
    const QRect place = window.List1(1)->geometry();
    for (const QPoint point : {place.topLeft(), place.center(), place.bottomRight()}) {
        const QWidget* hit = window.childAt(point);
        QVERIFY(hit != window.List1(1) && !window.List1(1)->isAncestorOf(hit));
    }
}

// A dark desktop palette and another widget style change nothing the window
// draws: every pixel is the same.
void WindowLookTest::sameLookUnderADarkDesktop() {
    QImage designed;
    {
        Morvalen window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        designed = window.grab().toImage();
    }
    const QPalette original = QApplication::palette();
    QPalette dark;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button,
                                           QPalette::AlternateBase, QPalette::ToolTipBase})
        dark.setColor(role, QColor(30, 30, 30));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        dark.setColor(role, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    {
        Morvalen window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.grab().toImage(), designed);
        QCOMPARE(window.Label1(0)->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QApplication::setPalette(original);
}

void WindowLookTest::focusMarkShowsWithKeyboardFocusOnly_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("clickFirst");  // focused by a click first, or as the window starts
    for (int k = 0; k < 4; ++k)
        QTest::addRow("Option1(%d)", k) << QStringLiteral("Option1(%1)").arg(k) << true;
    QTest::newRow("List1(0)") << "List1(0)" << true;
    QTest::newRow("Text1(0), clicked") << "Text1(0)" << true;
    QTest::newRow("Text1(0), focused as the window starts") << "Text1(0)" << false;
}

// A control focused by the mouse, or as the window starts, looks as designed;
// the same control reached with the keys wears a mark on its edge, thick and
// dark enough for a projector; a mouse press takes it away again.
void WindowLookTest::focusMarkShowsWithKeyboardFocusOnly() {
    QFETCH(QString, control);
    QFETCH(bool, clickFirst);
    // A steady cursor in the report box, so that two pictures of it agree.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    Morvalen window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* widget = Control(window, control);
    if (clickFirst) {
        const auto* list = qobject_cast<QListWidget*>(widget);
        QWidget* target = list ? list->viewport() : widget;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    QCOMPARE(QApplication::focusWidget(), widget);
    const QImage byMouse = window.grab().toImage();

    // Away and back with the keys: the focus comes back to the same control.
    QTest::keyClick(widget, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), widget);
    const QImage byKeys = window.grab().toImage();

    const double scale = byKeys.devicePixelRatio();
    QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    // What shows of a bar: the one above covers the top of each one below.
    if (!widget->mask().isEmpty()) box = widget->mask().boundingRect().translated(box.topLeft());
    const QRect device(QPoint(std::lround(box.left() * scale), std::lround(box.top() * scale)),
                       QSize(std::lround(box.width() * scale), std::lround(box.height() * scale)));
    const int thickness = std::lround(2 * scale);
    const double share = MarkedShare(byMouse, byKeys, device, thickness, 3 * thickness);
    qInfo("%s: %.0f%% of each side marked %d pixels thick at 3:1", qPrintable(control), share * 100,
          thickness);
    // Letters that reach a bar's edge cross its mark in places.
    QVERIFY2(share >= 0.8, qPrintable(QStringLiteral("%1% of a side is marked").arg(share * 100)));

    // A mouse press, anywhere in the window, and the window is as designed.
    QTest::mouseClick(window.Label1(0), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), widget);
    QCOMPARE(window.grab().toImage(), byMouse);
    QApplication::setCursorFlashTime(flashTime);
}

QTEST_MAIN(WindowLookTest)
#include "test_window_look.moc"

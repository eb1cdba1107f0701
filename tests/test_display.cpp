// The window on the screen and in the locale this run is given: CTest runs
// this program at scale factors 1, 1.5 and 2 (QT_SCALE_FACTOR, repeated in
// MORVALEN_EXPECT_SCALE) and under the C and POSIX locales. Whatever the run,
// the window keeps its logical layout, no caption or list row is cut, and
// every text is the lesson's Cyrillic.
#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

#include "expected.h"
#include "glyphs.h"
#include "look.h"
#include "morvalen.h"
#include "qt_text.h"
#include "window_driver.h"

using namespace morvalen;
using morvalen::test::AddDesignedGeometryRows;
using morvalen::test::Control;
using morvalen::test::ExpectedReport;
using morvalen::test::GeometryMismatch;
using morvalen::test::Lines;
using morvalen::test::MissingGlyphs;
using morvalen::test::OpenForm;
using morvalen::test::Q;
using morvalen::test::TaskText;
using morvalen::test::Typed;
using morvalen::test::TypedTexts;

namespace {

// The factor this run was started with; 1 when none was given.
double ScaleFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

}  // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void runsAtTheGivenScale();
    void logicalLayoutKept_data();
    void logicalLayoutKept();
    void optionCaptionFitsItsBar_data();
    void optionCaptionFitsItsBar();
    void captionFitsItsControl_data();
    void captionFitsItsControl();
    void noListRowIsCut();
    void listShowsWholeRows();
    void qtTextsAreBulgarian();
    void textsAreTheLessonsUnderAnyLocale();
};

// The window is as large as designed in logical pixels and as many times
// larger in device pixels as the factor says. The factor has to reach the
// program: Wine, for one, hides every variable named QT_..., and a run at
// scale 1 would pass as well.
void DisplayTest::runsAtTheGivenScale() {
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    const double factor = ScaleFactor();
    qInfo("QT_SCALE_FACTOR %g, locale LANG=%s LC_ALL=%s", factor, qgetenv("LANG").constData(),
          qgetenv("LC_ALL").constData());
    if (qEnvironmentVariableIsSet("MORVALEN_EXPECT_SCALE"))
        QCOMPARE(factor, qEnvironmentVariable("MORVALEN_EXPECT_SCALE").toDouble());
    QCOMPARE(window->size(), QSize(461, 351));
    QCOMPARE(window->windowHandle()->devicePixelRatio(), factor);
    const QSize device = window->grab().size();
    QVERIFY2(
        std::abs(device.width() - 461 * factor) < 1 && std::abs(device.height() - 351 * factor) < 1,
        qPrintable(QStringLiteral("%1x%2 device pixels").arg(device.width()).arg(device.height())));
}

void DisplayTest::logicalLayoutKept_data() { AddDesignedGeometryRows(); }

void DisplayTest::logicalLayoutKept() {
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    const QString mismatch = GeometryMismatch(Control(*window, control), control, geometry);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void DisplayTest::optionCaptionFitsItsBar_data() {
    QTest::addColumn<int>("option");
    for (int k = 0; k < 4; ++k) QTest::addRow("Option1(%d)", k) << k;
}

// The style gives the caption what is left of the bar beside the circle.
void DisplayTest::optionCaptionFitsItsBar() {
    QFETCH(int, option);
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    QRadioButton* bar = window->Option1(Index(option));
    QStyleOptionButton style;
    style.initFrom(bar);
    style.text = bar->text();
    const QRect space = bar->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, bar);
    const QFontMetrics metrics(bar->font());
    const QRect text = metrics.boundingRect(bar->text());
    QVERIFY2(
        metrics.horizontalAdvance(bar->text()) <= space.width() && text.width() <= space.width(),
        qPrintable(QStringLiteral("%1 wide, room for %2").arg(text.width()).arg(space.width())));
    QVERIFY2(metrics.height() <= space.height(),
             qPrintable(
                 QStringLiteral("%1 high, room for %2").arg(metrics.height()).arg(space.height())));
    QCOMPARE(MissingGlyphs(metrics, bar->text()), QString());
}

void DisplayTest::captionFitsItsControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Label1(0)") << "Label1(0)";
    QTest::newRow("Label1(1)") << "Label1(1)";
    QTest::newRow("Frame1 title") << "Frame1";
}

void DisplayTest::captionFitsItsControl() {
    QFETCH(QString, control);
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    QWidget* widget = Control(*window, control);
    const auto* label = qobject_cast<QLabel*>(widget);
    const QString caption = label ? label->text() : window->Frame1()->title();
    // A frame's title sits in its top edge, between the corners and above
    // the first bar.
    const QRect space =
        label ? label->contentsRect() : QRect(6, 0, widget->width() - 12, window->Option1(0)->y());
    const QFontMetrics metrics(widget->font());
    const QRect needed = metrics.boundingRect(space, Qt::AlignHCenter | Qt::AlignTop, caption);
    QVERIFY2(space.contains(needed), qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                                    .arg(caption)
                                                    .arg(needed.width())
                                                    .arg(needed.height())
                                                    .arg(space.width())
                                                    .arg(space.height())));
    QCOMPARE(MissingGlyphs(metrics, caption), QString());
}

// Each writer's row is tall enough for its name and wide enough beside the
// scroll bar, with the margins the style draws the text in.
void DisplayTest::noListRowIsCut() {
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    QListWidget* list = window->List1(kNames);
    const QFontMetrics metrics(list->font());
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int row = 0; row < list->count(); ++row) {
        const QString name = list->item(row)->text();
        const QRect cell = list->visualItemRect(list->item(row));
        QVERIFY2(metrics.horizontalAdvance(name) + 2 * margin <= list->viewport()->width(),
                 qPrintable(name));
        QVERIFY2(metrics.height() <= cell.height(), qPrintable(name));
        QCOMPARE(MissingGlyphs(metrics, name), QString());
    }
}

// Like a desktop's list box, the list shows whole rows only, wherever it is
// scrolled to: no sliver of a row under the last one.
void DisplayTest::listShowsWholeRows() {
    auto form = OpenForm();
    QListWidget* list = form->window.List1(kNames);
    const int row = list->visualItemRect(list->item(0)).height();
    const int shown = list->viewport()->height();
    qInfo("%d rows of %d logical pixels", shown / row, row);
    QVERIFY2(shown % row == 0,
             qPrintable(QStringLiteral("a %1-pixel view for %2-pixel rows").arg(shown).arg(row)));
    QVERIFY(shown / row >= 3);
    // Scrolled to a writer in the middle and to the last one, the rows still
    // start at the top of the view.
    for (const int writer : {20, 51}) {
        list->scrollToItem(list->item(writer));
        QCOMPARE(list->visualItemRect(list->item(writer)).top() % row, 0);
    }
}

// Qt's own texts, the report box's context menu among them, are Bulgarian
// under any locale, as the rest of the window is.
void DisplayTest::qtTextsAreBulgarian() {
    QVERIFY2(LoadQtTranslations(), "Qt's Bulgarian translations are not installed");
    auto form = OpenForm();
    QPlainTextEdit* report = form->window.Text1(kReport);
    report->selectAll();
    const std::unique_ptr<QMenu> menu(report->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(texts,
             QStringList({QStringLiteral("&Копиране"), QStringLiteral("Избиране на всичко")}));
}

// The texts come from UTF-8 in the program, not from the locale: under C or
// POSIX they are the lesson's Cyrillic, before and after a click, in the
// widgets and as the handlers read them.
void DisplayTest::textsAreTheLessonsUnderAnyLocale() {
    auto form = OpenForm();
    Morvalen* const window = &form->window;
    const TypedTexts& typed = Typed();
    QVERIFY(
        window->windowTitle().endsWith(QStringLiteral(" - БЕЛ периоди в българската литература")));
    QCOMPARE(window->Label1(1)->text(), Q(typed.captions.at("Label1(1)")));
    QCOMPARE(window->Frame1()->title(), Q(typed.captions.at("Frame1")));
    for (Index k = 0; k < 4; ++k) {
        QCOMPARE(window->Option1(k)->text(), Q(typed.titles.at(std::size_t(k))));
        QCOMPARE(form->controls.Caption(k), typed.titles.at(std::size_t(k)));
    }
    for (std::size_t row = 0; row < typed.writers.size(); ++row) {
        QCOMPARE(window->List1(kNames)->item(int(row))->text(), Q(typed.writers[row].name));
        QCOMPARE(form->controls.List(kNames, Index(row)), typed.writers[row].name);
    }
    QCOMPARE(form->controls.Text(kReport), TaskText());
    QCOMPARE(window->Text1(kReport)->toPlainText(), Lines(TaskText()));

    QRadioButton* bar = window->Option1(2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    QCOMPARE(form->controls.Text(kReport), ExpectedReport(2));
    QCOMPARE(window->Text1(kReport)->toPlainText(), Lines(ExpectedReport(2)));
}

QTEST_MAIN(DisplayTest)
#include "test_display.moc"

#include "period_button.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "design.h"
#include "focus_mark.h"

namespace morvalen {

namespace {

// How far an arrow key moves the check through the group: one button back or
// on, or nowhere for any other key.
int Step(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Down:
        case Qt::Key_Right:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

PeriodButton::PeriodButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked && group() != nullptr) KeepKeyboardStopOnChecked(*group());
    });
}

// Qt's own arrows follow the screen, stop at its ends and check the next
// button only when the focused one is checked already; a desktop's check it
// always, and go round.
void PeriodButton::keyPressEvent(QKeyEvent* event) {
    const int step = Step(event->key());
    QButtonGroup* periods = group();
    if (step == 0 || periods == nullptr) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    // Round the group: on from the last button to the first, back from the
    // first to the last.
    const QList<QAbstractButton*> buttons = periods->buttons();
    const qsizetype count = buttons.size();
    QAbstractButton* button = buttons.at((buttons.indexOf(this) + step + count) % count);
    // The focus first, so that the Click runs with it on the button it checks.
    button->setFocus(Qt::OtherFocusReason);
    button->click();
}

// Qt makes the button that gains the focus the group's stop; the checked one
// stays the stop, also when the focus comes to another one.
void PeriodButton::focusInEvent(QFocusEvent* event) {
    pressFocus_.FocusIn(*event);
    QRadioButton::focusInEvent(event);
    if (group() != nullptr) KeepKeyboardStopOnChecked(*group());
}

// A desktop's option button ignores the right and the middle button, and
// leaves the focus where it was.
void PeriodButton::mousePressEvent(QMouseEvent* event) {
    if (pressFocus_.Press(*event)) QRadioButton::mousePressEvent(event);
}

// The bars stand too close for a mark that would miss the caption. Letters
// that reach into it (descenders, capitals' tops) show in their own colour on
// its light inner edge and in the edge's colour on its dark ring, so they
// read across it.
void PeriodButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_RadioButton, option);
    if (!ShowsFocusMark(*this)) return;
    // The part of the bar that shows: the bar above covers the top of each
    // bar below the first.
    const QRect shown = mask().isEmpty() ? rect() : mask().boundingRect();
    PaintFocusMark(painter, shown);
    const int width = design::kFocusMarkWidth;
    const QRegion edge =
        Ring(shown.adjusted(width, width, -width, -width), design::kFocusMarkEdgeWidth);
    for (const QRect& part : edge)
        painter.fillRect(part, QColor::fromRgb(design::kFocusMarkEdgeColour));

    QStyleOptionButton caption = option;
    caption.rect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.setClipRegion(edge);
    painter.drawControl(QStyle::CE_RadioButtonLabel, caption);
    painter.setClipRegion(Ring(shown, width));
    caption.palette.setColor(QPalette::WindowText, QColor::fromRgb(design::kFocusMarkEdgeColour));
    painter.drawControl(QStyle::CE_RadioButtonLabel, caption);
}

void KeepKeyboardStopOnChecked(QButtonGroup& group) {
    const QList<QAbstractButton*> buttons = group.buttons();
    if (buttons.isEmpty()) return;
    const QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : buttons.first();
    for (QAbstractButton* button : buttons) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button == stop ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                              : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

}  // namespace morvalen

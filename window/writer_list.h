#ifndef MORVALEN_WINDOW_WRITER_LIST_H
#define MORVALEN_WINDOW_WRITER_LIST_H

#include <QListWidget>
#include <QPersistentModelIndex>

#include "press_focus.h"

namespace morvalen {

// A single-choice list that keys and clicks drive as a desktop's list box:
// - the left mouse button chooses a row; the right and the middle do not, and
//   leave the focus where it was;
// - a press chooses the row under it, and the list's Click comes at once when
//   the choice changed; while the button is held the choice follows the
//   pointer and clicks nothing; the release, wherever it is, gives the chosen
//   row its Click unless the press gave it that row's already (the classic
//   list box's timing, so a plain click is one Click and a drag ends in the
//   row it chose);
// - once a row is chosen, one always is: Ctrl+click and Ctrl+Space on the
//   chosen row, or a click below the last row, leave the choice as it is;
// - the chosen row is the current row, however it was chosen (from code, or
//   through the accessibility interface), so the arrow keys go on from it;
// - a moving key chooses the row it lands on even before any choice, when
//   the toolkit would only make it current (Home on the current first row)
//   or would start from the first row whatever the key (End with no row
//   current).
class WriterList final : public QListWidget {
    Q_OBJECT

public:
    explicit WriterList(QWidget* parent = nullptr);

    // The left button is held after a press in the list: choices made now
    // click nothing until it is released.
    bool following() const { return following_; }

signals:
    // The left button released after a press in the list, wherever the
    // pointer is, with a chosen row the press did not click: a drag's last
    // row, or the row that was chosen already. (A double click's second press
    // is no new choice, and keys that change nothing say nothing.)
    void choiceReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tells assistive technology that the focus moved to the current row only
    // when the list has the focus: a period click moves the row while the
    // user stays on the period.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Coming into the list, a screen reader names the chosen writer.
    void focusInEvent(QFocusEvent* event) override;

private:
    QModelIndex Chosen() const;

    bool following_ = false;
    // The current row was told to assistive technology since the list took
    // the focus.
    bool rowToldSinceFocus_ = false;
    // The row the press clicked, if its choice changed, until the release.
    QPersistentModelIndex clickedAtPress_;
    PressFocus pressFocus_{*this};
};

}  // namespace morvalen

#endif

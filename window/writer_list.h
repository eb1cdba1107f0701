#ifndef MORVALEN_WINDOW_WRITER_LIST_H
#define MORVALEN_WINDOW_WRITER_LIST_H

#include <QListWidget>
#include <QPersistentModelIndex>

namespace morvalen {

// A single-choice list that keys and clicks drive as a desktop's list box:
// - the left mouse button chooses a row; the right and the middle do not;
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

signals:
    // A mouse click on the row that was chosen already: the choice does not
    // change, yet the user clicked a writer. (A double click's second click
    // is no new choice, and keys that change nothing say nothing.)
    void chosenRowClicked();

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

private:
    // The chosen row a left-button press landed on, until its release.
    QPersistentModelIndex pressedChosen_;
};

}  // namespace morvalen

#endif

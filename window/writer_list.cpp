#include "writer_list.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>

namespace morvalen {

WriterList::WriterList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt selects a row chosen through the accessibility interface without
    // moving the current row to it.
    QItemSelectionModel* selection = selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, [selection] {
        const QModelIndexList rows = selection->selectedRows();
        if (rows.size() == 1 && rows.first() != selection->currentIndex())
            selection->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
    });
}

QItemSelectionModel::SelectionFlags WriterList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    using Flag = QItemSelectionModel;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    const bool mayClear =
        command.testAnyFlags(Flag::Toggle | Flag::Deselect) ||
        (command.testFlag(Flag::Clear) && (!command.testFlag(Flag::Select) || !index.isValid()));
    if (!mayClear) return command;
    if (!index.isValid() || selectionModel()->isSelected(index)) return Flag::NoUpdate;
    // Toggling a row that is not chosen chooses it.
    return Flag::ClearAndSelect;
}

// Qt's item views choose a row on any button; a desktop's list box on the
// left one alone. The others reach the view not at all, so that neither their
// press, nor their release, nor their double click chooses a row, or keeps
// the focus.
void WriterList::mousePressEvent(QMouseEvent* event) {
    if (!pressFocus_.Press(*event)) return;
    const QModelIndex before = Chosen();
    QListWidget::mousePressEvent(event);
    const QModelIndex after = Chosen();
    clickedAtPress_ = after != before ? QPersistentModelIndex(after) : QPersistentModelIndex();
    following_ = true;
}

// Qt presses anew only when the second click lands on another row.
void WriterList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!pressFocus_.Press(*event)) return;
    QListWidget::mouseDoubleClickEvent(event);
    clickedAtPress_ = QPersistentModelIndex(Chosen());
    following_ = true;
}

void WriterList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool pressed = following_;
    following_ = false;
    QListWidget::mouseReleaseEvent(event);
    const QModelIndex chosen = Chosen();
    if (pressed && chosen.isValid() && chosen != clickedAtPress_) emit choiceReleased();
    clickedAtPress_ = QPersistentModelIndex();
}

QModelIndex WriterList::Chosen() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

QModelIndex WriterList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd && !currentIndex().isValid() && count() > 0)
        return model()->index(count() - 1, 0);
    return QListWidget::moveCursor(action, modifiers);
}

void WriterList::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    if (event->modifiers() != Qt::NoModifier || selectionModel()->hasSelection()) return;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (currentIndex().isValid())
                selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
            break;
        default:
            break;
    }
}

void WriterList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The list view's own step reports the move as a focus change whether or
    // not the list has the focus; the item view's does the rest.
    if (hasFocus()) {
        rowToldSinceFocus_ = true;
        QListWidget::currentChanged(current, previous);
        return;
    }
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the list view's step is the one to skip
    QAbstractItemView::currentChanged(current, previous);
}

// The toolkit tells assistive technology that the list took the focus, which
// a reader speaks as the list's name and size alone; the row the user is on
// is told only when it changes. Told here too, once the toolkit has told of
// the list (it does so after this handler), it is named as the list is
// entered, as a list box's reader names it.
void WriterList::focusInEvent(QFocusEvent* event) {
    rowToldSinceFocus_ = false;
    pressFocus_.FocusIn(*event);
    QListWidget::focusInEvent(event);
    if (!QAccessible::isActive()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A press on another row has told of it already.
            const QModelIndex current = currentIndex();
            if (!hasFocus() || !current.isValid() || rowToldSinceFocus_) return;
            // A list view's rows are its accessible children, in order.
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current.row());
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

}  // namespace morvalen

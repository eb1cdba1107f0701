#ifndef MORVALEN_WINDOW_WRITER_LIST_H
#define MORVALEN_WINDOW_WRITER_LIST_H

#include <QListWidget>

namespace morvalen {

// A single-choice list that, once a row is chosen, always has one: Ctrl+click
// and Ctrl+Space on the chosen row, or a click below the last row, leave the
// choice as it is instead of clearing it.
class WriterList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // Tells assistive technology that the focus moved to the current row only
    // when the list has the focus: a period click moves the row while the
    // user stays on the period.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace morvalen

#endif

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
};

}  // namespace morvalen

#endif

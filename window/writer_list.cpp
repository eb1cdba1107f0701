#include "writer_list.h"

#include <QItemSelectionModel>

namespace morvalen {

QItemSelectionModel::SelectionFlags WriterList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    using Flag = QItemSelectionModel;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    const bool mayClear = command.testAnyFlags(Flag::Toggle | Flag::Deselect) ||
                          (command.testFlag(Flag::Clear) &&
                           (!command.testFlag(Flag::Select) || !index.isValid()));
    if (!mayClear) return command;
    if (!index.isValid() || selectionModel()->isSelected(index)) return Flag::NoUpdate;
    // Toggling a row that is not chosen chooses it.
    return Flag::ClearAndSelect;
}

}  // namespace morvalen

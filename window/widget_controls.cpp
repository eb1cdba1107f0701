#include "widget_controls.h"

#include <QButtonGroup>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "morvalen.h"
#include "writer_list.h"

namespace morvalen {

WidgetControls::WidgetControls(Morvalen& window)
    : window_(window), clicks_(*this, [this](const std::string& text) { window_.ShowText(text); }) {
    // Every user's click on a bar, also on the checked one, Space, the arrows
    // moving the check, and the accessible actions, which click as the mouse
    // does; a handler's check from code raises its Click in SetValue.
    connect(window_.Option1Group(), &QButtonGroup::idClicked, this,
            [this](int id) { clicks_.RaisePeriodClick(static_cast<Index>(id)); });
    // A new choice in the list, by key or at a mouse press, and the release
    // that ends a press in it; the choices a held button makes between them
    // click nothing.
    WriterList* list = window_.List1(kNames);
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        if (!list->following()) RaiseListClick(kNames);
    });
    connect(list, &WriterList::choiceReleased, this, [this] { RaiseListClick(kNames); });
}

WidgetControls::~WidgetControls() = default;

// The selection, not the current row, drives the list's Click: on a mouse
// press Qt moves the current row before the selection, and on gaining focus
// it makes a row current without selecting it.
void WidgetControls::RaiseListClick(Index list) {
    if (selectingFromCode_) return;
    clicks_.RaiseWriterClick(list);
}

Index WidgetControls::ListCount(Index list) const {
    return static_cast<Index>(window_.List1(list)->count());
}

std::string WidgetControls::List(Index list, Index row) const {
    return window_.List1(list)->item(row)->text().toStdString();
}

Index WidgetControls::ListIndex(Index list) const {
    const QModelIndexList rows = window_.List1(list)->selectionModel()->selectedRows();
    return rows.isEmpty() ? Index{-1} : static_cast<Index>(rows.first().row());
}

void WidgetControls::SetListIndex(Index list, Index row) {
    clicks_.WriteListIndex(list, row, [&] {
        QListWidget* widget = window_.List1(list);
        {
            const QScopedValueRollback guard(selectingFromCode_, true);
            widget->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
        widget->scrollToItem(widget->item(row));
    });
}

std::string WidgetControls::Text(Index box) const {
    Q_ASSERT(box == kReport);
    return clicks_.Text();
}

void WidgetControls::SetText(Index box, std::string_view text) {
    Q_ASSERT(box == kReport);
    clicks_.SetText(text);
}

std::string WidgetControls::Caption(Index option) const {
    return window_.Option1(option)->text().toStdString();
}

// Checking from code sends no clicked(): the dispatch raises the Click.
void WidgetControls::SetValue(Index option) {
    QRadioButton* button = window_.Option1(option);
    clicks_.WriteValue(option, button->isChecked(), [button] { button->setChecked(true); });
}

}  // namespace morvalen

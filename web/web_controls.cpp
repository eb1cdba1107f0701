#include "web_controls.h"

#include "page.h"

namespace morvalen {

WebControls::WebControls(Page& page)
    : page_(page), clicks_(*this, [this](const std::string& text) { page_.ShowText(text); }) {}

// The page notes the user's check and choice as they come, so that reads are
// answered from its copy.
void WebControls::PeriodClicked(Index option) {
    page_.NoteChecked(option);
    clicks_.RaisePeriodClick(option);
}

void WebControls::WriterClicked(Index list, Index row) {
    page_.NoteChosen(list, row);
    clicks_.RaiseWriterClick(list);
}

Index WebControls::ListCount(Index list) const { return page_.ListCount(list); }

std::string WebControls::List(Index list, Index row) const { return page_.Row(list, row); }

Index WebControls::ListIndex(Index list) const { return page_.Chosen(list); }

// Choosing a row from code fires no event in a browser: the Click is raised
// by the dispatch, after the row is chosen and shown.
void WebControls::SetListIndex(Index list, Index row) {
    clicks_.WriteListIndex(list, row, [&] { page_.Choose(list, row); });
}

std::string WebControls::Text(Index box) const {
    Page::CheckBox(box);
    return clicks_.Text();
}

void WebControls::SetText(Index box, std::string_view text) {
    Page::CheckBox(box);
    clicks_.SetText(text);
}

std::string WebControls::Caption(Index option) const { return page_.Caption(option); }

// Checking a radio button from code fires no event: the Click is raised by
// the dispatch.
void WebControls::SetValue(Index option) {
    clicks_.WriteValue(option, page_.IsChecked(option), [&] { page_.Check(option); });
}

}  // namespace morvalen

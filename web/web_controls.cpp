#include "web_controls.h"

#include <emscripten/val.h>

#include "catalogue.h"
#include "page.h"

namespace morvalen {

using emscripten::val;

WebControls::WebControls(Page& page)
    : page_(page), clicks_(*this, catalogue::kTaskText, [this](const std::string& text) {
          page_.ShowText(text);
      }) {}

void WebControls::PeriodClicked(Index option) { clicks_.RaisePeriodClick(option); }

// A list's Click comes with a chosen row: the page reports none without one.
void WebControls::WriterClicked(Index list) {
    if (ListIndex(list) < 0) return;
    clicks_.RaiseWriterClick(list);
}

Index WebControls::ListCount(Index list) const {
    return static_cast<Index>(page_.List1(list)["options"]["length"].as<int>());
}

std::string WebControls::List(Index list, Index row) const {
    return page_.List1(list)["options"][row]["text"].as<std::string>();
}

Index WebControls::ListIndex(Index list) const {
    return static_cast<Index>(page_.List1(list)["selectedIndex"].as<int>());
}

// Choosing a row from code fires no event in a browser: the Click is raised
// here, after the row is chosen and shown.
void WebControls::SetListIndex(Index list, Index row) {
    if (ListIndex(list) == row) return;
    val widget = page_.List1(list);
    widget.set("selectedIndex", row);
    val options = val::object();
    options.set("block", std::string("nearest"));
    widget["options"][row].call<void>("scrollIntoView", options);
    clicks_.RaiseWriterClick(list);
}

std::string WebControls::Text(Index box) const {
    page_.Text1(box);  // only Text1(0) exists
    return clicks_.Text();
}

void WebControls::SetText(Index box, std::string_view text) {
    page_.Text1(box);
    clicks_.SetText(text);
}

std::string WebControls::Caption(Index option) const {
    return page_.OptionCaption(option)["textContent"].as<std::string>();
}

// Checking a radio button from code fires no event: the Click is raised here.
void WebControls::SetValue(Index option) {
    val button = page_.Option1(option);
    if (button["checked"].as<bool>()) return;
    button.set("checked", true);
    clicks_.RaisePeriodClick(option);
}

}  // namespace morvalen

#include "web_controls.h"

#include <emscripten/val.h>

#include "catalogue.h"
#include "page.h"

namespace morvalen {

using emscripten::val;

// Marks a handler running, from a user's click to its end, nested clicks
// included; the report is brought up to date when the outermost ends.
class WebControls::Dispatch {
public:
    explicit Dispatch(WebControls& controls) : controls_(controls) { ++controls_.dispatchDepth_; }
    ~Dispatch() {
        if (--controls_.dispatchDepth_ == 0) controls_.ShowText();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    WebControls& controls_;
};

// The report box shows the task text until the first report: the page put it
// there.
WebControls::WebControls(Page& page) : page_(page), textValue_(catalogue::kTaskText) {}

void WebControls::PeriodClicked(Index option) {
    Dispatch dispatch(*this);
    handlers_.OnPeriodClick(option);
}

// A list's Click comes with a chosen row: the page reports none without one.
void WebControls::WriterClicked(Index list) {
    if (ListIndex(list) < 0) return;
    Dispatch dispatch(*this);
    handlers_.OnWriterClick(list);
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
    Dispatch dispatch(*this);
    handlers_.OnWriterClick(list);
}

std::string WebControls::Text(Index box) const {
    page_.Text1(box);  // only Text1(0) exists
    return textValue_;
}

void WebControls::SetText(Index box, std::string_view text) {
    page_.Text1(box);
    textValue_.assign(text);
    textShown_ = false;
    if (dispatchDepth_ == 0) ShowText();
}

void WebControls::ShowText() {
    if (textShown_) return;
    page_.ShowText(textValue_);
    textShown_ = true;
}

std::string WebControls::Caption(Index option) const {
    return page_.OptionCaption(option)["textContent"].as<std::string>();
}

// Checking a radio button from code fires no event: the Click is raised here.
void WebControls::SetValue(Index option) {
    val button = page_.Option1(option);
    if (button["checked"].as<bool>()) return;
    button.set("checked", true);
    Dispatch dispatch(*this);
    handlers_.OnPeriodClick(option);
}

}  // namespace morvalen

#include "page.h"

#include <algorithm>
#include <string>

#include "catalogue.h"

namespace morvalen {

namespace {

using emscripten::val;

val Document() { return val::global("document"); }

// Thrown to the page's script, which shows the message.
[[noreturn]] void Fail(const std::string& message) {
    val::global("Error").new_(message).throw_();
    __builtin_unreachable();
}

val ById(const std::string& id) {
    val element = Document().call<val>("getElementById", id);
    if (element.isNull()) Fail("the page has no element #" + id);
    return element;
}

// A text as the page shows it: CR LF and lone CRs are line breaks.
std::string Lines(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            lines += '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            lines += text[at];
        }
    }
    return lines;
}

void FillList(val& list, bool names) {
    list.set("textContent", std::string());
    for (const catalogue::Writer& writer : catalogue::kWriters) {
        val row = Document().call<val>("createElement", std::string("option"));
        row.set("textContent", std::string(names ? writer.name : writer.code));
        list.call<void>("append", row);
    }
    // No row is chosen until the user chooses one.
    list.set("selectedIndex", -1);
}

// Option1(0..3), or their captions with `suffix`.
std::array<val, 4> Options(const std::string& suffix) {
    return {ById("Option1_0" + suffix), ById("Option1_1" + suffix), ById("Option1_2" + suffix),
            ById("Option1_3" + suffix)};
}

}  // namespace

Page::Page()
    : options_(Options("")),
      captions_(Options("_caption")),
      lists_{ById("List1_0"), ById("List1_1")},
      report_(ById("Text1_0")),
      announcement_(ById("announcement")) {
    for (std::size_t k = 0; k < options_.size(); ++k) {
        captions_[k].set("textContent", std::string(catalogue::kPeriodTitles[k]));
        options_[k].set("checked", false);
    }
    FillList(lists_[kNames], true);
    FillList(lists_[kCodes], false);
    report_.set("value", Lines(catalogue::kTaskText));
}

val Page::Option1(Index index) const { return options_.at(static_cast<std::size_t>(index)); }

val Page::OptionCaption(Index index) const { return captions_.at(static_cast<std::size_t>(index)); }

val Page::List1(Index index) const { return lists_.at(static_cast<std::size_t>(index)); }

val Page::Text1(Index index) const {
    if (index != kReport) Fail("there is no Text1(" + std::to_string(index) + ")");
    return report_;
}

void Page::ShowText(std::string_view text) {
    report_.set("value", Lines(text));
    // As a new box's text shows from its start, caret and view at the top.
    report_.call<void>("setSelectionRange", 0, 0);
    report_.set("scrollTop", 0);
    AnnouncePeriod();
}

// A screen reader hears what changed in one short line; the whole report
// stays in its box to be read. Another writer of the same period changes
// neither the period nor the report, so it is not announced.
void Page::AnnouncePeriod() {
    Index checked = -1;
    for (std::size_t k = 0; k < options_.size(); ++k) {
        if (options_[k]["checked"].as<bool>()) checked = static_cast<Index>(k);
    }
    if (checked == announced_) return;
    announced_ = checked;
    if (checked < 0) return;
    const std::string code = std::to_string(checked);
    const auto writers =
        std::count_if(catalogue::kWriters.begin(), catalogue::kWriters.end(),
                      [&](const catalogue::Writer& writer) { return writer.code == code; });
    const std::string line =
        "Избран период: " +
        std::string(catalogue::kPeriodTitles.at(static_cast<std::size_t>(checked))) + ", " +
        std::to_string(writers) + (writers == 1 ? " творец" : " творци");
    // A new node each time: a reader speaks an addition to a polite region.
    val note = Document().call<val>("createElement", std::string("p"));
    note.set("textContent", line);
    announcement_.call<void>("replaceChildren", note);
}

}  // namespace morvalen

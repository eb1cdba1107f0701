#include "page.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "lines.h"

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

// The page's HTML holds the form as it starts, written when the page was
// built by this same code (web/assemble.mjs), so that it shows before the
// core has started: a control that holds its text already is taken over as
// it is, with what the user has done to it meanwhile. One that differs is
// written anew; says whether it was.
bool Show(val& element, const std::string& text) {
    if (element["textContent"].as<std::string>() == text) return false;
    element.set("textContent", text);
    return true;
}

bool Holds(const val& list, const std::vector<std::string>& rows) {
    const val options = list["options"];
    if (options["length"].as<std::size_t>() != rows.size()) return false;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (options[row]["text"].as<std::string>() != rows[row]) return false;
    return true;
}

// The list's rows, and no row chosen until the user chooses one.
std::vector<std::string> FillList(val& list, bool names) {
    std::vector<std::string> rows;
    rows.reserve(std::size(catalogue::kWriters));
    for (const catalogue::Writer& writer : catalogue::kWriters)
        rows.emplace_back(names ? writer.name : writer.code);
    if (Holds(list, rows)) return rows;
    list.set("textContent", std::string());
    for (const std::string& text : rows) {
        val row = Document().call<val>("createElement", std::string("option"));
        row.set("textContent", text);
        list.call<void>("append", row);
    }
    list.set("selectedIndex", -1);
    return rows;
}

// Option1(0..3), or their captions with `suffix`.
std::array<val, 4> Options(const std::string& suffix) {
    return {ById("Option1_0" + suffix), ById("Option1_1" + suffix), ById("Option1_2" + suffix),
            ById("Option1_3" + suffix)};
}

}  // namespace

Page::Page()
    : options_(Options("")),
      lists_{ById("List1_0"), ById("List1_1")},
      report_(ById("Text1_0")),
      announcement_(ById("announcement")) {
    std::array<val, 4> captions = Options("_caption");
    for (std::size_t k = 0; k < options_.size(); ++k) {
        captions_[k] = catalogue::kPeriodTitles[k];
        Show(captions[k], captions_[k]);
        options_[k].set("checked", false);
    }
    rows_[kNames] = FillList(lists_[kNames], true);
    rows_[kCodes] = FillList(lists_[kCodes], false);
}

void Page::CheckBox(Index index) {
    if (index != kReport) Fail("there is no Text1(" + std::to_string(index) + ")");
}

const std::string& Page::Caption(Index option) const {
    return captions_.at(static_cast<std::size_t>(option));
}

void Page::Check(Index option) {
    options_.at(static_cast<std::size_t>(option)).set("checked", true);
    checked_ = option;
}

void Page::NoteChecked(Index option) {
    if (option < 0 || option >= static_cast<Index>(options_.size()))
        Fail("there is no Option1(" + std::to_string(option) + ")");
    checked_ = option;
}

Index Page::ListCount(Index list) const {
    return static_cast<Index>(rows_.at(static_cast<std::size_t>(list)).size());
}

const std::string& Page::Row(Index list, Index row) const {
    return rows_.at(static_cast<std::size_t>(list)).at(static_cast<std::size_t>(row));
}

Index Page::Chosen(Index list) const { return chosen_.at(static_cast<std::size_t>(list)); }

void Page::Choose(Index list, Index row) {
    val& widget = lists_.at(static_cast<std::size_t>(list));
    widget.set("selectedIndex", row);
    chosen_.at(static_cast<std::size_t>(list)) = row;
}

void Page::NoteChosen(Index list, Index row) {
    if (row < -1 || row >= ListCount(list)) Fail("there is no row " + std::to_string(row));
    chosen_.at(static_cast<std::size_t>(list)) = row;
}

void Page::ShowText(std::string_view text) {
    // The box's text is its own content, which it shows as its value while
    // nobody has typed into it, and nobody can: a read-only box. A browser
    // writes that without laying out the page first, where setting the value
    // as if typed would (Chromium), in the middle of a click. The first text
    // is the form's start, taken over as the page holds it (Show), with the
    // caret and the view the user may have left in it; every later one is a
    // report, written and shown from its top even when it is the same again.
    const std::string lines = AsLines(text);
    if (std::exchange(started_, true))
        report_.set("textContent", lines);
    else if (!Show(report_, lines))
        return;
    // As a new box's text shows from its start: the caret at the top (the
    // page's script brings the view there before the next frame).
    report_.call<void>("setSelectionRange", 0, 0);
    AnnouncePeriod();
}

// A screen reader hears what changed in one short line; the whole report
// stays in its box to be read.
void Page::AnnouncePeriod() {
    // A new text each time, which a reader speaks as an addition to a
    // polite region.
    if (const std::optional<std::string> line = announcer_.Next(checked_))
        announcement_.set("textContent", *line);
}

}  // namespace morvalen

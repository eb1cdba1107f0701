#include "fake_controls.h"

#include <stdexcept>

#include "catalogue.h"

namespace morvalen::test {

namespace {
constexpr int kMaxDepth = 32;

void CheckList(Index list) {
    if (list != kNames && list != kCodes) throw std::out_of_range("no such list");
}
}  // namespace

FakeControls::FakeControls(Nesting nesting) : text(catalogue::kTaskText), nesting_(nesting) {}

template <typename Handler>
void FakeControls::Raise(Handler handler) {
    if (depth_ >= kMaxDepth) {
        recursionCut = true;
        return;
    }
    ++depth_;
    handler();
    --depth_;
}

void FakeControls::UserClicksWriter(Index row) {
    selected = row;
    Raise([&] { handlers_->OnWriterClick(kNames); });
}

void FakeControls::UserClicksPeriod(Index option) {
    checked = option;
    Raise([&] { handlers_->OnPeriodClick(option); });
}

Index FakeControls::ListCount(Index list) const {
    CheckList(list);
    ++countReads;
    return static_cast<Index>(catalogue::kWriters.size());
}

std::string FakeControls::List(Index list, Index row) const {
    CheckList(list);
    ++rowReads;
    const auto& writer = catalogue::kWriters.at(static_cast<std::size_t>(row));
    return std::string(list == kNames ? writer.name : writer.code);
}

Index FakeControls::ListIndex(Index list) const { return list == kNames ? selected : Index{-1}; }

void FakeControls::SetListIndex(Index list, Index row) {
    if (list != kNames) throw std::out_of_range("only the visible list is selected");
    writes.push_back("ListIndex=" + std::to_string(row));
    const bool changed = selected != row;
    selected = row;
    if (nesting_ == Nesting::OnEveryWrite || (nesting_ == Nesting::OnChange && changed))
        Raise([&] { handlers_->OnWriterClick(list); });
}

std::string FakeControls::Text(Index box) const {
    if (box != kReport) throw std::out_of_range("no such text box");
    ++textReads;
    return text;
}

void FakeControls::SetText(Index box, std::string_view value) {
    if (box != kReport) throw std::out_of_range("no such text box");
    writes.push_back("Text=" + std::string(value));
    text = value;
}

std::string FakeControls::Caption(Index option) const {
    return std::string(catalogue::kPeriodTitles.at(static_cast<std::size_t>(option)));
}

void FakeControls::SetValue(Index option) {
    if (option < 0 || option > 3) throw std::out_of_range("no such option");
    writes.push_back("Value=" + std::to_string(option));
    const bool changed = checked != option;
    checked = option;
    if (nesting_ == Nesting::OnEveryWrite || (nesting_ == Nesting::OnChange && changed))
        Raise([&] { handlers_->OnPeriodClick(option); });
}

}  // namespace morvalen::test

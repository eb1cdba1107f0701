#include "click_dispatch.h"

#include <utility>

#include "catalogue.h"

namespace morvalen {

// Marks a handler running, from a Click to its end, nested Clicks included;
// the text box is brought up to date when the outermost ends.
class ClickDispatch::Running {
public:
    explicit Running(ClickDispatch& dispatch) : dispatch_(dispatch) { ++dispatch_.depth_; }
    ~Running() {
        if (--dispatch_.depth_ == 0) dispatch_.ShowText();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    ClickDispatch& dispatch_;
};

ClickDispatch::ClickDispatch(Controls& controls, Show show)
    : controls_(controls),
      handlers_(controls),
      show_(std::move(show)),
      text_(catalogue::kTaskText) {
    ShowText();
}

void ClickDispatch::RaisePeriodClick(Index option) {
    const Running running(*this);
    handlers_.OnPeriodClick(option);
}

void ClickDispatch::RaiseWriterClick(Index list) {
    const Running running(*this);
    handlers_.OnWriterClick(list);
}

void ClickDispatch::SetText(std::string_view text) {
    text_.assign(text);
    textShown_ = false;
    if (depth_ == 0) ShowText();
}

void ClickDispatch::ShowText() {
    if (textShown_) return;
    show_(text_);
    textShown_ = true;
}

}  // namespace morvalen

#ifndef MORVALEN_LOGIC_CLICK_DISPATCH_H
#define MORVALEN_LOGIC_CLICK_DISPATCH_H

#include <functional>
#include <string>
#include <string_view>

#include "click_handlers.h"
#include "controls.h"

namespace morvalen {

// How every binding of the controls raises a Click, whatever shows them: the
// handlers run inside a dispatch, a Click raised by a handler's own write of
// ListIndex or Value nests in that write, and the report box, kept here
// exactly as last written, reaches the screen once, when the outermost
// handler returns. A binding owns one, raises every Click through it and
// answers its Text operations from it.
class ClickDispatch {
public:
    using Show = std::function<void(const std::string& text)>;

    // `text` is what the box shows already; `show` puts a new text on screen.
    ClickDispatch(Controls& controls, std::string_view text, Show show);
    ClickDispatch(const ClickDispatch&) = delete;
    ClickDispatch& operator=(const ClickDispatch&) = delete;

    const FormState& State() const { return handlers_.State(); }

    void RaisePeriodClick(Index option);
    void RaiseWriterClick(Index list);

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

private:
    class Running;

    void ShowText();

    ClickHandlers handlers_;
    Show show_;
    std::string text_;
    bool textShown_ = true;
    // Handlers running, nested ones included.
    int depth_ = 0;
};

}  // namespace morvalen

#endif

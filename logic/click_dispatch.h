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
// ListIndex or Value nests in that write and comes only when the write
// changed the choice, and the report box, kept here exactly as last written,
// reaches the screen once, when the outermost handler returns; the form
// starts with the task text in it. A binding owns one, raises every Click
// through it and answers its Text operations from it.
class ClickDispatch {
public:
    using Show = std::function<void(const std::string& text)>;

    // `show` puts a new text on screen; it shows the task text at once.
    ClickDispatch(Controls& controls, Show show);
    ClickDispatch(const ClickDispatch&) = delete;
    ClickDispatch& operator=(const ClickDispatch&) = delete;

    const FormState& State() const { return handlers_.State(); }

    void RaisePeriodClick(Index option);
    // Also while the list has no row chosen: the handler shows nothing then.
    void RaiseWriterClick(Index list);

    // A handler's write of ListIndex or Value: `choose` or `check` makes it
    // on screen, and the Click follows, only where it changes the choice.
    template <typename Choose>
    void WriteListIndex(Index list, Index row, Choose choose) {
        if (controls_.ListIndex(list) == row) return;
        choose();
        RaiseWriterClick(list);
    }
    template <typename Check>
    void WriteValue(Index option, bool checked, Check check) {
        if (checked) return;
        check();
        RaisePeriodClick(option);
    }

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

private:
    class Running;

    void ShowText();

    Controls& controls_;
    ClickHandlers handlers_;
    Show show_;
    std::string text_;
    bool textShown_ = false;
    // Handlers running, nested ones included.
    int depth_ = 0;
};

}  // namespace morvalen

#endif

#ifndef MORVALEN_WEB_WEB_CONTROLS_H
#define MORVALEN_WEB_WEB_CONTROLS_H

#include <string>
#include <string_view>

#include "click_dispatch.h"
#include "controls.h"

namespace morvalen {

class Page;

// The control operations, bound to the page's controls, and the page's click
// handlers: the browser edition's counterpart of WidgetControls, with the same
// rules. This is the one place a Click is raised: for the user's clicks and
// keys, which the page's script reports here, and for the handlers' own
// writes of ListIndex and Value, nested in those writes. The browser's events
// are only inputs: writes from code fire none.
class WebControls final : public Controls {
public:
    explicit WebControls(Page& page);

    const FormState& State() const { return clicks_.State(); }

    // The user clicked period `option` (the browser has checked it already),
    // also the checked one, or pressed a key that counts as such a click.
    void PeriodClicked(Index option);
    // The user chose writer `row`, or clicked the writer chosen already.
    void WriterClicked(Index list, Index row);

    Index ListCount(Index list) const override;
    std::string List(Index list, Index row) const override;
    Index ListIndex(Index list) const override;
    void SetListIndex(Index list, Index row) override;
    std::string Text(Index box) const override;
    void SetText(Index box, std::string_view text) override;
    std::string Caption(Index option) const override;
    void SetValue(Index option) override;

private:
    Page& page_;
    // The report box shows the task text until the first report: the page
    // put it there. Reports reach the page as plain lines.
    ClickDispatch clicks_;
};

}  // namespace morvalen

#endif

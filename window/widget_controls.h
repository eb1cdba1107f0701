#ifndef MORVALEN_WINDOW_WIDGET_CONTROLS_H
#define MORVALEN_WINDOW_WIDGET_CONTROLS_H

#include <QObject>

#include <string>
#include <string_view>

#include "click_dispatch.h"
#include "controls.h"

namespace morvalen {

class Morvalen;

// The control operations, bound to the window's widgets, and the window's
// click handlers. This is the one place a Click is raised: for the user's
// clicks and keys, from the widgets' signals, and for the handlers' own
// writes of ListIndex and Value, nested in those writes. Qt's signals are
// only its inputs; which of them fire does not change what the handlers see.
//
// Made beside the window, after it, and gone before it.
class WidgetControls final : public QObject, public Controls {
public:
    explicit WidgetControls(Morvalen& window);
    ~WidgetControls() override;

    const FormState& State() const { return clicks_.State(); }

    Index ListCount(Index list) const override;
    std::string List(Index list, Index row) const override;
    Index ListIndex(Index list) const override;
    void SetListIndex(Index list, Index row) override;
    std::string Text(Index box) const override;
    void SetText(Index box, std::string_view text) override;
    std::string Caption(Index option) const override;
    void SetValue(Index option) override;

private:
    void RaiseListClick(Index list);

    Morvalen& window_;
    // The box shows the task text until the first report: the window put it
    // there. Reports reach the widget as plain lines.
    ClickDispatch clicks_;
    // A selection made by a ListIndex write, which raises its Click itself.
    bool selectingFromCode_ = false;
};

}  // namespace morvalen

#endif

#ifndef MORVALEN_TESTS_FAKE_CONTROLS_H
#define MORVALEN_TESTS_FAKE_CONTROLS_H

#include <optional>
#include <string>
#include <vector>

#include "click_handlers.h"
#include "controls.h"
#include "expected.h"

namespace morvalen::test {

// When a write of ListIndex or Value raises the array's Click.
enum class Nesting { Off, OnEveryWrite, OnChange };

// Controls held in plain data, loaded with the catalogue. It records every
// write and raises the nested Click as told. Handlers that would recurse
// without end are cut off at a fixed depth and reported, not left to crash.
class FakeControls final : public Controls {
public:
    explicit FakeControls(Nesting nesting);

    void Attach(ClickHandlers& handlers) { handlers_ = &handlers; }

    // A user's click: the row is selected (the button checked), then Click is raised.
    void UserClicksWriter(Index row);
    void UserClicksPeriod(Index option);

    Index ListCount(Index list) const override;
    std::string List(Index list, Index row) const override;
    Index ListIndex(Index list) const override;
    void SetListIndex(Index list, Index row) override;
    std::string Text(Index box) const override;
    void SetText(Index box, std::string_view value) override;
    std::string Caption(Index option) const override;
    void SetValue(Index option) override;

    std::optional<Index> checked;     // the checked option button, if any
    Index selected = -1;              // the selected row of the visible list
    std::string text;                 // Text1(0)
    std::vector<std::string> writes;  // "Text=...", "ListIndex=20", "Value=1", in order
    mutable int rowReads = 0;         // reads of List()
    mutable int countReads = 0;       // reads of ListCount()
    mutable int textReads = 0;        // reads of Text()
    bool recursionCut = false;

private:
    template <typename Handler>
    void Raise(Handler handler);

    Nesting nesting_;
    ClickHandlers* handlers_ = nullptr;
    int depth_ = 0;
};

}  // namespace morvalen::test

#endif

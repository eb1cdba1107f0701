#ifndef MORVALEN_LOGIC_CONTROLS_H
#define MORVALEN_LOGIC_CONTROLS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace morvalen {

// A member of a control array, or a row of a list: the controls count in 16 bits.
using Index = std::int16_t;

// Members of the control arrays that the selection logic touches.
inline constexpr Index kNames = 0;   // List1(0): the writers, the list the user sees
inline constexpr Index kCodes = 1;   // List1(1): each writer's period code, never shown
inline constexpr Index kReport = 0;  // Text1(0): the report box

// What the selection logic needs of the window's controls. List operations act
// on the list array List1, text operations on Text1 and option operations on
// Option1; each takes the member's Index. Texts are UTF-8.
//
// Writing ListIndex or Value may raise that array's Click before the write
// returns, nested in the handler that wrote it; the handlers give the same
// result whether or not it is raised.
class Controls {
public:
    virtual ~Controls() = default;

    virtual Index ListCount(Index list) const = 0;
    virtual std::string List(Index list, Index row) const = 0;
    // The selected row, or -1 when no row is selected.
    virtual Index ListIndex(Index list) const = 0;
    virtual void SetListIndex(Index list, Index row) = 0;

    // A read returns exactly what the last write gave, line breaks included.
    virtual std::string Text(Index box) const = 0;
    virtual void SetText(Index box, std::string_view text) = 0;

    virtual std::string Caption(Index option) const = 0;
    // Checks the button; the other buttons of its group become unchecked.
    virtual void SetValue(Index option) = 0;
};

}  // namespace morvalen

#endif

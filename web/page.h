#ifndef MORVALEN_WEB_PAGE_H
#define MORVALEN_WEB_PAGE_H

#include <emscripten/val.h>

#include <array>
#include <string_view>

#include "controls.h"

namespace morvalen {

// The page's controls, as the window's are on the desktop: the period radio
// buttons Option1(0..3), the writers' list List1(0) and the hidden codes list
// List1(1), the report box Text1(0) and the live region that announces each
// change of period. The page's HTML lays them out and names them; this fills them
// from the catalogue, so both editions show the same data.
class Page {
public:
    // Finds the controls in the document and fills them. Every control the
    // page lacks is named in the error thrown: a page and a program that do
    // not match must not start half working.
    Page();

    // The radio button, and the caption beside it.
    emscripten::val Option1(Index index) const;
    emscripten::val OptionCaption(Index index) const;
    emscripten::val List1(Index index) const;
    emscripten::val Text1(Index index) const;

    // Shows the report as plain lines; a new period is announced to screen
    // readers.
    void ShowText(std::string_view text);

private:
    void AnnouncePeriod();

    std::array<emscripten::val, 4> options_;
    std::array<emscripten::val, 4> captions_;
    std::array<emscripten::val, 2> lists_;
    emscripten::val report_;
    emscripten::val announcement_;
    Index announced_ = -1;  // the period last announced, -1 for none
};

}  // namespace morvalen

#endif

#ifndef MORVALEN_WEB_PAGE_H
#define MORVALEN_WEB_PAGE_H

#include <emscripten/val.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "announcement.h"
#include "controls.h"

namespace morvalen {

// The page's controls, as the window's are on the desktop: the period radio
// buttons Option1(0..3), the writers' list List1(0) and the hidden codes list
// List1(1), the report box Text1(0) and the live region that announces each
// change of period. The page's HTML lays them out and names them; this fills them
// from the catalogue, so both editions show the same data. It keeps a copy of
// what the controls hold, as it wrote them or as the page's script reported
// the user's changes, and answers reads from it: each read of the page itself
// is several calls between WebAssembly and JavaScript, and a report reads
// every row.
class Page {
public:
    // Finds the controls in the document and fills them. Every control the
    // page lacks is named in the error thrown: a page and a program that do
    // not match must not start half working.
    Page();

    // Only Text1(0), the report, exists: the form's text is kept by the
    // binding's dispatch, which shows it through ShowText.
    static void CheckBox(Index index);

    const std::string& Caption(Index option) const;
    bool IsChecked(Index option) const { return checked_ == option; }
    // Checks the radio button from code.
    void Check(Index option);
    // The user checked it: the browser has already.
    void NoteChecked(Index option);

    Index ListCount(Index list) const;
    const std::string& Row(Index list, Index row) const;
    Index Chosen(Index list) const;
    // Chooses the row from code; the page's script brings it into sight.
    void Choose(Index list, Index row);
    // The user chose it: the browser has already.
    void NoteChosen(Index list, Index row);

    // Shows the report as plain lines; a new period is announced to screen
    // readers. The form's start leaves the box as it is if it holds the text.
    void ShowText(std::string_view text);

private:
    void AnnouncePeriod();

    std::array<emscripten::val, 4> options_;
    std::array<emscripten::val, 2> lists_;
    emscripten::val report_;
    emscripten::val announcement_;

    std::array<std::string, 4> captions_;
    std::array<std::vector<std::string>, 2> rows_;
    std::array<Index, 2> chosen_{-1, -1};
    Index checked_ = -1;
    // The form's start has shown its text.
    bool started_ = false;
    PeriodAnnouncer announcer_;
};

}  // namespace morvalen

#endif

// The browser edition's entry points: the page's script starts the form once
// the document is there and reports the user's clicks to it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <optional>

#include "page.h"
#include "web_controls.h"

namespace {

using emscripten::val;
using morvalen::Index;

// The form lives as long as the page, as the window lives as long as the
// desktop program.
struct Form {
    morvalen::Page page;
    morvalen::WebControls controls{page};
};

std::unique_ptr<Form>& TheForm() {
    static std::unique_ptr<Form> form;
    return form;
}

void Start() { TheForm() = std::make_unique<Form>(); }

morvalen::WebControls& Controls() {
    if (!TheForm()) val::global("Error").new_(std::string("the form has not started")).throw_();
    return TheForm()->controls;
}

void PeriodClicked(int option) { Controls().PeriodClicked(static_cast<Index>(option)); }

void WriterClicked(int row) { Controls().WriterClicked(morvalen::kNames, static_cast<Index>(row)); }

// What the form holds, for the page's tests: the report as last written, line
// breaks included, and the form's state; no value is null.
val FormState() {
    const morvalen::WebControls& controls = Controls();
    const morvalen::FormState& state = controls.State();
    val out = val::object();
    out.set("text", controls.Text(morvalen::kReport));
    out.set("clickSource", state.ClickSource);
    out.set("writerIndex", state.WriterIndex ? val(*state.WriterIndex) : val::null());
    out.set("periodIndex",
            state.PeriodIndex ? val(morvalen::NumericValue(*state.PeriodIndex)) : val::null());
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(morvalen) {
    emscripten::function("start", &Start);
    emscripten::function("periodClicked", &PeriodClicked);
    emscripten::function("writerClicked", &WriterClicked);
    emscripten::function("formState", &FormState);
}

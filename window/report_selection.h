#ifndef MORVALEN_WINDOW_REPORT_SELECTION_H
#define MORVALEN_WINDOW_REPORT_SELECTION_H

class QPlainTextEdit;

namespace morvalen {

// A text box scrolls while the mouse, pressed in it, is held outside it, and
// stops at the release. A context menu opened meanwhile (a right press, or
// the Menu key) takes that release, and the box would go on scrolling, and
// asking where the mouse is, ten times a second for as long as the window is
// open. This ends the selection as the release would have, once no button is
// held or the box loses the focus.
void EndSelectionWhenReleasedElsewhere(QPlainTextEdit& box);

}  // namespace morvalen

#endif

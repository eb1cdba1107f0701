#ifndef MORVALEN_WINDOW_ACCESSIBILITY_H
#define MORVALEN_WINDOW_ACCESSIBILITY_H

class QPlainTextEdit;
class QWidget;

namespace morvalen {

// Opens the window to screen readers and to switch and voice access, beyond
// the names its controls carry: leaves hidden controls (the codes list) out of
// what they read, makes an accessible toggle or press of a period do what a
// mouse click on it does, and announces each new report in `report` wherever
// the user's focus is. Called once from the window's constructor, after its
// controls exist and the first text is shown.
void MakeAccessible(QWidget& window, QPlainTextEdit& report);

}  // namespace morvalen

#endif

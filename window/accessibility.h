#ifndef MORVALEN_WINDOW_ACCESSIBILITY_H
#define MORVALEN_WINDOW_ACCESSIBILITY_H

namespace morvalen {

class Morvalen;

// Opens the window to screen readers and to switch and voice access: gives
// its controls Bulgarian names and descriptions, leaves the hidden codes list
// out of what they read, makes an accessible toggle or press of a period do
// what a mouse click on it does, and announces each new report wherever the
// user's focus is. Called once from the window's constructor, after its
// controls exist and the first text is shown.
void MakeAccessible(Morvalen& window);

}  // namespace morvalen

#endif

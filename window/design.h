#ifndef MORVALEN_WINDOW_DESIGN_H
#define MORVALEN_WINDOW_DESIGN_H

#include <QRect>
#include <QRgb>

// The window's design sheet: its caption, its colours and where each control
// stands. Everything here is fixed; the window and its look read it.
namespace morvalen::design {

inline constexpr char kCaption[] = "morvalen.example - БЕЛ периоди в българската литература";

// Colours are written as the design writes them, &H00BBGGRR&: blue, green, red.
constexpr QRgb FromBgr(unsigned bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}
inline constexpr QRgb kWindowColour = FromBgr(0x00FFC0C0);  // the window and Frame1
inline constexpr QRgb kLabelColour = FromBgr(0x0080C0FF);   // Label1(0) and Label1(1)
inline constexpr QRgb kOptionColour = FromBgr(0x00FF8080);  // the period bars

// The keyboard focus mark, on a period bar's edge and just outside the list
// and the report box: black, 2 logical pixels thick, so it grows with the
// scale factor. Against what it borders it stands out at 6.4:1 on the bars,
// 12:1 on the window's colour and 7:1 on the boxes' frames, over the 3:1 a
// focus mark needs.
inline constexpr QRgb kFocusMarkColour = qRgb(0, 0, 0);
inline constexpr int kFocusMarkWidth = 2;
// On a bar, a light inner edge (3.3:1 on the bar) keeps the caption's letters
// apart from the dark ring where they reach it.
inline constexpr QRgb kFocusMarkEdgeColour = qRgb(255, 255, 255);
inline constexpr int kFocusMarkEdgeWidth = 1;

// Places and sizes are in twips, 15 to a logical pixel; each is a whole
// number of pixels. Qt scales logical pixels to the screen itself.
struct Twips {
    int left, top, width, height;
};
constexpr QRect ToPixels(Twips t) { return {t.left / 15, t.top / 15, t.width / 15, t.height / 15}; }

inline constexpr int kClientWidth = 6915;
inline constexpr int kClientHeight = 5265;
inline constexpr Twips kLabel0Box{960, 0, 4575, 375};
inline constexpr Twips kFrameBox{120, 480, 6615, 1455};
// In the frame; each next bar stands 240 twips lower, so each reaches 45
// twips (3 pixels) into the one below it.
inline constexpr Twips kOption0Box{120, 360, 6255, 285};
inline constexpr int kOptionStep = 240;
inline constexpr Twips kNamesBox{2760, 2040, 3495, 1200};
inline constexpr Twips kCodesBox{6240, 2040, 615, 1200};
inline constexpr Twips kLabel1Box{360, 2520, 2055, 375};
inline constexpr Twips kTextBox{120, 3360, 6615, 1815};

constexpr QRect OptionBox(int k) {
    return ToPixels({kOption0Box.left, kOption0Box.top + k * kOptionStep, kOption0Box.width,
                     kOption0Box.height});
}

static_assert(kClientWidth % 15 == 0 && kClientHeight % 15 == 0 && kOptionStep % 15 == 0);

}  // namespace morvalen::design

#endif

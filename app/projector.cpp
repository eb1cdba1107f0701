#include "projector.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <optional>

#include "design.h"
#include "scale_check.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(MORVALEN_HAS_XCB)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#endif

namespace morvalen::startup {

namespace {

constexpr double kWhenUnknown = 2.0;

// What the screen offers, in device pixels, and how Qt scales it already.
struct Screen {
    QRect workArea;
    QMargins frame;
    double dpi = kDesignedDpi;
};

#if defined(Q_OS_WIN)

std::optional<Screen> Measure() {
    RECT area{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return std::nullopt;
    Screen screen;
    screen.workArea = QRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (const HDC desktop = ::GetDC(nullptr)) {
        screen.dpi = ::GetDeviceCaps(desktop, LOGPIXELSY);
        ::ReleaseDC(nullptr, desktop);
    }
    // The frame of a window with a caption and a close box, at this DPI.
    RECT framed{0, 0, 100, 100};
    ::AdjustWindowRectEx(&framed, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
    const double ratio = screen.dpi / kDesignedDpi;
    const auto scaled = [ratio](long pixels) {
        return static_cast<int>(std::ceil(pixels * ratio));
    };
    screen.frame = QMargins(scaled(-framed.left), scaled(-framed.top), scaled(framed.right - 100),
                            scaled(framed.bottom - 100));
    return screen;
}

#elif defined(MORVALEN_HAS_XCB)

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Up to count 32-bit values of a window's property.
QList<std::uint32_t> Cardinals(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property,
                               std::uint32_t count) {
    QList<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, property, XCB_ATOM_CARDINAL, 0, count), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values = QList<std::uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The logical dots per inch the desktop gives (Xft.dpi), by which Qt scales.
double DesktopDpi(xcb_connection_t* x, xcb_window_t root) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384),
        nullptr);
    double dpi = kDesignedDpi;
    if (reply != nullptr) {
        const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
        for (const QByteArray& line : resources.split('\n'))
            if (line.startsWith("Xft.dpi:")) dpi = line.mid(8).trimmed().toDouble();
    }
    std::free(reply);
    return dpi > 0 ? dpi : kDesignedDpi;
}

// The window manager's frame for a window such as the program's, asked
// before any is shown (_NET_REQUEST_FRAME_EXTENTS); a title bar's worth where
// it does not say.
QMargins Frame(xcb_connection_t* x, const xcb_screen_t* screen, QSize designed) {
    const xcb_atom_t request = Atom(x, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(x, "_NET_FRAME_EXTENTS");
    const QMargins guess(4, 32, 4, 4);
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return guess;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<std::uint16_t>(designed.width()),
                      static_cast<std::uint16_t>(designed.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = request;
    xcb_send_event(x, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(x);
    QMargins frame = guess;
    for (int tries = 0; tries < 30; ++tries) {
        const QList<std::uint32_t> sides = Cardinals(x, window, extents, 4);
        if (sides.size() == 4) {
            frame = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                             static_cast<int>(sides[1]), static_cast<int>(sides[3]));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_destroy_window(x, window);
    return frame;
}

std::optional<Screen> Measure() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")))
        return std::nullopt;
    int number = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &number);
    std::optional<Screen> measured;
    if (xcb_connection_has_error(x) == 0) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
        for (int i = 0; i < number && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem > 0) {
            const xcb_screen_t* screen = screens.data;
            Screen found;
            found.workArea = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
            // The work area of the current desktop, without panels and docks.
            const QList<std::uint32_t> desktop =
                Cardinals(x, screen->root, Atom(x, "_NET_CURRENT_DESKTOP"), 1);
            const qsizetype current = desktop.isEmpty() ? 0 : desktop.first();
            const QList<std::uint32_t> areas =
                Cardinals(x, screen->root, Atom(x, "_NET_WORKAREA"),
                          static_cast<std::uint32_t>(4 * (current + 1)));
            if (areas.size() >= 4 * (current + 1)) {
                const QRect area(static_cast<int>(areas[4 * current]),
                                 static_cast<int>(areas[4 * current + 1]),
                                 static_cast<int>(areas[4 * current + 2]),
                                 static_cast<int>(areas[4 * current + 3]));
                if (area.isValid()) found.workArea = found.workArea.intersected(area);
            }
            found.dpi = qEnvironmentVariableIsEmpty("QT_FONT_DPI")
                            ? DesktopDpi(x, screen->root)
                            : qEnvironmentVariable("QT_FONT_DPI").toDouble();
            found.frame = Frame(x, screen, {design::kClientWidth / 15, design::kClientHeight / 15});
            measured = found;
        }
    }
    xcb_disconnect(x);
    return measured;
}

#else
std::optional<Screen> Measure() { return std::nullopt; }
#endif

}  // namespace

double FittingScale(QSize designed, const QRect& area, const QMargins& frame, double largest) {
    const double across =
        (area.width() - frame.left() - frame.right()) / static_cast<double>(designed.width());
    const double down =
        (area.height() - frame.top() - frame.bottom()) / static_cast<double>(designed.height());
    // In hundredths, rounded down: Qt rounds the window's size to whole
    // pixels, which then stays within the area.
    const double scale = std::floor(std::min(across, down) * 100) / 100;
    return std::clamp(scale, kSmallestScale, std::max(kSmallestScale, largest));
}

void ChooseProjectorScale() {
    double scale = kWhenUnknown;
    if (const std::optional<Screen> screen = Measure()) {
        // Qt scales by the desktop's dots per inch already; the factor comes on top.
        const double base = screen->dpi > 0 ? screen->dpi / kDesignedDpi : 1;
        const QSize designed(qRound(design::kClientWidth / 15.0 * base),
                             qRound(design::kClientHeight / 15.0 * base));
        scale = FittingScale(designed, screen->workArea, screen->frame, kLargestScale / base);
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 4));
}

}  // namespace morvalen::startup

#include "screen_reader_bus.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tell.h"
#include "words.h"

#if defined(MORVALEN_HAS_XCB)
#include <xcb/xcb.h>
#endif

namespace morvalen::startup {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine, short against the start's deadline.
constexpr std::chrono::milliseconds kBusAnswers{1000};

constexpr std::uint32_t kGetAddressSerial = 2;

// The socket of a D-Bus address's first unix entry; empty for other
// transports, which are left to the bus library.
std::optional<sockaddr_un> SocketOf(const QByteArray& address, socklen_t& length) {
    for (const QByteArray& entry : address.split(';')) {
        if (!entry.startsWith("unix:")) continue;
        sockaddr_un socket{};
        socket.sun_family = AF_UNIX;
        for (const QByteArray& pair : entry.mid(5).split(',')) {
            const qsizetype equals = pair.indexOf('=');
            const QByteArray key = pair.left(equals);
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            QByteArray path;
            std::size_t offset = 0;
            if (key == "path") {
                path = value;
            } else if (key == "abstract") {
                path = value;
                offset = 1;  // an abstract name starts with a zero byte
            } else if (key == "runtime" && value == "yes") {
                path = qgetenv("XDG_RUNTIME_DIR") + "/bus";
            } else {
                continue;
            }
            if (path.isEmpty() ||
                static_cast<std::size_t>(path.size()) + offset >= sizeof socket.sun_path)
                return std::nullopt;
            std::memcpy(socket.sun_path + offset, path.constData(),
                        static_cast<std::size_t>(path.size()));
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                            static_cast<std::size_t>(path.size()) +
                                            (offset == 0 ? 1 : 0));
            return socket;
        }
    }
    return std::nullopt;
}

// One conversation with a bus, bounded in time as a whole.
class Conversation {
public:
    explicit Conversation(Clock::time_point deadline) : deadline_(deadline) {}
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;
    ~Conversation() {
        if (socket_ >= 0) ::close(socket_);
    }

    // False where nothing listens there.
    bool Connect(const sockaddr_un& address, socklen_t length) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        return socket_ >= 0 &&
               ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }

    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!Wait(POLLOUT)) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // At least count bytes in what has come; false on the deadline or the end.
    bool Receive(std::size_t count) {
        while (received_.size() < count) {
            char buffer[4096];
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n > 0) {
                received_.append(buffer, static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                if (!Wait(POLLIN)) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    std::string& Received() { return received_; }

    // The authentication's answer line, without its end; empty when none came.
    std::string ReadLine() {
        for (;;) {
            if (const std::size_t end = received_.find("\r\n"); end != std::string::npos) {
                std::string line = received_.substr(0, end);
                received_.erase(0, end + 2);
                return line;
            }
            if (!Receive(received_.size() + 1)) return {};
        }
    }

private:
    bool Wait(short events) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{socket_, events, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    Clock::time_point deadline_;
    int socket_ = -1;
    std::string received_;
};

// A method call without arguments, as the D-Bus wire format has it, little-endian.
std::string MethodCall(std::uint32_t serial, const char* destination, const char* path,
                       const char* interface, const char* member, std::uint8_t flags) {
    std::string bytes;
    const auto align = [&](std::size_t to) {
        while (bytes.size() % to != 0) bytes += '\0';
    };
    const auto u32 = [&](std::uint32_t value) {
        align(4);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
    };
    const auto field = [&](char code, char type, const char* value) {
        align(8);
        bytes += code;
        bytes += '\1';
        bytes += type;
        bytes += '\0';
        u32(static_cast<std::uint32_t>(std::strlen(value)));
        bytes += value;
        bytes += '\0';
    };
    bytes = {'l', '\1', static_cast<char>(flags), '\1'};
    u32(0);  // no body
    u32(serial);
    u32(0);  // the fields' length, filled in below
    field(1, 'o', path);
    field(2, 's', interface);
    field(3, 's', member);
    field(6, 's', destination);
    const auto fields = static_cast<std::uint32_t>(bytes.size() - 16);
    for (int i = 0; i < 4; ++i)
        bytes[12 + static_cast<std::size_t>(i)] = static_cast<char>((fields >> (8 * i)) & 0xff);
    align(8);
    return bytes;
}

std::uint32_t ReadU32(const std::string& bytes, std::size_t at, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte =
            static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(little ? i : 3 - i)]);
        value |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return value;
}

// How a bus meets the start of a connection, its authentication.
enum class Greeting { Absent, Silent, Refuses, Answers };

Greeting Greet(Conversation& bus, const QByteArray& address) {
    socklen_t length = 0;
    const std::optional<sockaddr_un> socket = SocketOf(address, length);
    // Other transports, and a bus that is not there, fail at once in the bus
    // library too.
    if (!socket || !bus.Connect(*socket, length)) return Greeting::Absent;
    const std::string uid = std::to_string(::geteuid());
    std::string hex;
    for (const char c : uid) hex += QByteArray(1, c).toHex().toStdString();
    if (!bus.Send(std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n")) return Greeting::Silent;
    const std::string answer = bus.ReadLine();
    if (answer.empty()) return Greeting::Silent;
    return answer.rfind("OK ", 0) == 0 ? Greeting::Answers : Greeting::Refuses;
}

enum class Asked { Answered, BusSilent, ServiceSilent, NoAddress };

// The accessibility bus's address, asked of the session bus as Qt's bridge
// asks it, where the screen reader's service runs there.
Asked AskAccessibilityAddress(Conversation& bus, QByteArray& address) {
    constexpr std::uint8_t kNoAutoStart = 2;
    if (!bus.Send("BEGIN\r\n" +
                  MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "Hello", 0) +
                  MethodCall(kGetAddressSerial, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                             "GetAddress", kNoAutoStart)))
        return Asked::BusSilent;
    bool welcomed = false;  // the bus answered Hello
    for (;;) {
        if (!bus.Receive(16)) return welcomed ? Asked::ServiceSilent : Asked::BusSilent;
        std::string& in = bus.Received();
        const bool little = in[0] == 'l';
        const std::uint32_t body = ReadU32(in, 4, little);
        const std::uint32_t fieldsLength = ReadU32(in, 12, little);
        const std::size_t bodyAt = (std::size_t{16} + fieldsLength + 7) / 8 * 8;
        if (!bus.Receive(bodyAt + body)) return welcomed ? Asked::ServiceSilent : Asked::BusSilent;
        const auto type = static_cast<std::uint8_t>(in[1]);
        std::optional<std::uint32_t> replyTo;
        for (std::size_t at = 16; at + 8 <= 16 + fieldsLength;) {
            const char code = in[at];
            const std::size_t signatureLength = static_cast<std::uint8_t>(in[at + 1]);
            const char kind = in[at + 2];
            std::size_t value = at + 2 + signatureLength + 1;
            if (kind == 'u' || kind == 's' || kind == 'o') {
                value = (value + 3) / 4 * 4;
                const std::uint32_t number = ReadU32(in, value, little);
                if (code == 5) replyTo = number;
                value += 4 + (kind == 'u' ? 0 : number + 1);
            } else if (kind == 'g') {
                value += 1 + static_cast<std::uint8_t>(in[value]) + 1;
            } else {
                break;  // no other kind appears in a bus's header
            }
            at = (value + 7) / 8 * 8;
        }
        const std::string message = in.substr(0, bodyAt + body);
        in.erase(0, bodyAt + body);
        welcomed = welcomed || replyTo == 1;
        if (replyTo != kGetAddressSerial) continue;
        if (type != 2 || body < 5) return Asked::NoAddress;
        const std::uint32_t length = ReadU32(message, bodyAt, little);
        if (bodyAt + 4 + length > message.size()) return Asked::NoAddress;
        address = QByteArray(message.data() + bodyAt + 4, static_cast<qsizetype>(length));
        return Asked::Answered;
    }
}

void TurnBridgeOff(const QString& reason) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qunsetenv("AT_SPI_BUS_ADDRESS");
    Say(Words::tr("%1, so screen readers cannot read the window; it opens without them (restart "
                  "the desktop session to mend it)")
            .arg(reason));
}

}  // namespace

void KeepScreenReaderBusFromBlocking() {
    const Clock::time_point deadline = Clock::now() + kBusAnswers;
    const auto shown = [](const QByteArray& address) {
        return Printable(QString::fromLocal8Bit(address));
    };
    const QByteArray named = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!named.isEmpty()) {
        Conversation bus(deadline);
        if (Greet(bus, named) == Greeting::Silent)
            TurnBridgeOff(Words::tr("the accessibility bus at %1 (AT_SPI_BUS_ADDRESS) does not "
                                    "answer")
                              .arg(shown(named)));
        return;
    }
    QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session.isEmpty()) session = "unix:runtime=yes";
    if (session.startsWith("disabled:")) return;
    Conversation bus(deadline);
    const QString silentSession =
        Words::tr("the session bus at %1 does not answer").arg(shown(session));
    switch (Greet(bus, session)) {
        case Greeting::Silent:
            TurnBridgeOff(silentSession);
            return;
        case Greeting::Absent:
        case Greeting::Refuses:
            return;
        case Greeting::Answers:
            break;
    }
    QByteArray accessibility;
    switch (AskAccessibilityAddress(bus, accessibility)) {
        case Asked::NoAddress:
            return;
        case Asked::BusSilent:
            TurnBridgeOff(silentSession);
            return;
        case Asked::ServiceSilent:
            TurnBridgeOff(
                Words::tr("the screen readers' service on the session bus (org.a11y.Bus) "
                          "does not answer"));
            return;
        case Asked::Answered:
            break;
    }
    Conversation screenReader(deadline);
    if (Greet(screenReader, accessibility) == Greeting::Silent)
        TurnBridgeOff(
            Words::tr("the accessibility bus at %1 does not answer").arg(shown(accessibility)));
}

void KeepScreenReaderBusOnDisplayFromBlocking() {
#if defined(MORVALEN_HAS_XCB)
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").startsWith(QLatin1String("disabled:")) ||
        !qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* x = x11 != nullptr ? x11->connection() : nullptr;
    if (x == nullptr) return;
    static const char kName[] = "AT_SPI_BUS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t property = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    if (property == XCB_ATOM_NONE) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_get_property_reply_t* value = xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, property, XCB_ATOM_STRING, 0, 1024), nullptr);
    QByteArray address;
    if (value != nullptr)
        address = QByteArray(static_cast<const char*>(xcb_get_property_value(value)),
                             xcb_get_property_value_length(value));
    std::free(value);
    if (address.isEmpty()) return;
    Conversation bus(Clock::now() + kBusAnswers);
    if (Greet(bus, address) == Greeting::Silent)
        TurnBridgeOff(Words::tr("the accessibility bus at %1 (the X display's AT_SPI_BUS) does "
                                "not answer")
                          .arg(Printable(QString::fromLocal8Bit(address))));
#endif
}

}  // namespace morvalen::startup

#else
namespace morvalen::startup {
void KeepScreenReaderBusFromBlocking() {}
void KeepScreenReaderBusOnDisplayFromBlocking() {}
}  // namespace morvalen::startup
#endif

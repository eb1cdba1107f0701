#include "held_messages.h"

#include <QByteArray>
#include <QLatin1String>
#include <QMessageLogContext>

#include "diagnosis.h"

namespace morvalen::startup {

namespace {

QList<HeldMessage>& Held() {
    static QList<HeldMessage> held;
    return held;
}

// Qt ends the program on the Nth warning (or critical) when QT_FATAL_WARNINGS
// is N, and on the Nth critical when QT_FATAL_CRITICALS is; a value that is no
// number counts as 1. Counted here as Qt counts, so that the message that
// would abort ends the start plainly instead.
int FatalCountdown(const char* variable) {
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty()) return 0;
    bool ok = false;
    const int count = value.toInt(&ok, 0);
    return ok ? count : 1;
}

bool BecomesFatal(QtMsgType type) {
    static int warnings = FatalCountdown("QT_FATAL_WARNINGS");
    static int criticals = FatalCountdown("QT_FATAL_CRITICALS");
    const auto countDown = [](int& left) { return left > 0 && --left == 0; };
    bool fatal = type == QtFatalMsg;
    if (type == QtCriticalMsg) fatal = countDown(criticals) || fatal;
    if (type == QtWarningMsg || type == QtCriticalMsg) fatal = countDown(warnings) || fatal;
    return fatal;
}

void Hold(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (BecomesFatal(type)) {
        if (type != QtFatalMsg) Held().append({type, message});
        FailWith(message);
    }
    Held().append({type, message});
}

}  // namespace

void HoldQtMessages() { qInstallMessageHandler(Hold); }

void ReleaseQtMessages() {
    qInstallMessageHandler(nullptr);
    const QMessageLogContext context;
    for (const HeldMessage& message : std::as_const(Held()))
        qt_message_output(message.type, context, message.text);
    Held().clear();
}

const QList<HeldMessage>& HeldMessages() { return Held(); }

QString FirstWarning() {
    for (const HeldMessage& message : std::as_const(Held())) {
        if (message.type != QtWarningMsg && message.type != QtCriticalMsg) continue;
        if (message.text.startsWith(QLatin1String("QStandardPaths:"))) continue;
        return message.text.section(QLatin1Char('\n'), 0, 0);
    }
    return {};
}

}  // namespace morvalen::startup

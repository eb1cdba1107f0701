#include "scale_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "exit_status.h"
#include "tell.h"

namespace morvalen::startup {

std::optional<int> CheckScaleFactor() {
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    if (value.isEmpty()) return std::nullopt;
    bool ok = false;
    const double factor = value.toDouble(&ok);
    if (ok && factor >= 0.5 && factor <= 4.0) return std::nullopt;
    Say(QStringLiteral("QT_SCALE_FACTOR is '%1'; give a number from 0.5 to 4 (for a projector: "
                       "QT_SCALE_FACTOR=2)")
            .arg(Printable(QString::fromLocal8Bit(value))));
    return kBadUsage;
}

}  // namespace morvalen::startup

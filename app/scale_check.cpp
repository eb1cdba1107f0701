#include "scale_check.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "exit_status.h"
#include "tell.h"
#include "words.h"

namespace morvalen::startup {

namespace {

bool InRange(double factor) { return factor >= kSmallestScale && factor <= kLargestScale; }

QString Shown(const QByteArray& value) { return Printable(QString::fromLocal8Bit(value)); }

int Refuse(const char* variable, const QByteArray& value, const QString& give) {
    Say(Words::tr("%1 is '%2'; %3 (for a projector: morvalen --projector)")
            .arg(QLatin1String(variable), Shown(value), give));
    return kBadUsage;
}

// A number, or nothing where the text is none.
std::optional<double> Number(const QByteArray& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

}  // namespace

std::optional<int> CheckScaleFactors() {
    const QString range = Words::tr("give a number from 0.5 to 4");

    double scale = 1;
    const QByteArray scaleValue = qgetenv("QT_SCALE_FACTOR");
    if (!scaleValue.isEmpty()) {
        const std::optional<double> factor = Number(scaleValue);
        if (!factor || !InRange(*factor)) return Refuse("QT_SCALE_FACTOR", scaleValue, range);
        scale = *factor;
    }

    // Qt reads the logical dots per inch from QT_FONT_DPI and scales the
    // window with them, as it does for a screen of that many.
    const QByteArray dpiValue = qgetenv("QT_FONT_DPI");
    if (!dpiValue.isEmpty()) {
        const std::optional<double> dpi = Number(dpiValue);
        if (!dpi || !InRange(*dpi / kDesignedDpi))
            return Refuse("QT_FONT_DPI", dpiValue,
                          Words::tr("give dots per inch from 48 to 384, which scale the window "
                                    "from 0.5 to 4 times"));
        if (!InRange(scale * *dpi / kDesignedDpi))
            return Refuse("QT_FONT_DPI", dpiValue,
                          Words::tr("with QT_SCALE_FACTOR it scales the window %1 times; keep "
                                    "both together from 0.5 to 4")
                              .arg(scale * *dpi / kDesignedDpi));
        scale *= *dpi / kDesignedDpi;
    }

    // "2;1.5", or by screen name: "HDMI-1=2;eDP-1=1.5".
    const QByteArray screensValue = qgetenv("QT_SCREEN_SCALE_FACTORS");
    for (const QByteArray& entry : screensValue.split(';')) {
        if (entry.trimmed().isEmpty()) continue;
        const std::optional<double> factor = Number(entry.mid(entry.indexOf('=') + 1));
        if (!factor || !InRange(*factor))
            return Refuse("QT_SCREEN_SCALE_FACTORS", screensValue,
                          Words::tr("give a number from 0.5 to 4 for each screen"));
        if (!InRange(scale * *factor))
            return Refuse("QT_SCREEN_SCALE_FACTORS", screensValue,
                          Words::tr("with QT_SCALE_FACTOR or QT_FONT_DPI it scales the window "
                                    "%1 times; keep them together from 0.5 to 4")
                              .arg(scale * *factor));
    }
    return std::nullopt;
}

}  // namespace morvalen::startup

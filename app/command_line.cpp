#include "command_line.h"

#include <QString>

#include <string_view>

#include "exit_status.h"
#include "tell.h"

namespace morvalen::startup {

namespace {

const char* const kUsage =
    "Usage: morvalen [--help | --version]\n"
    "The periods of Bulgarian literature and their writers and poets, for\n"
    "literature lessons: one window, in Bulgarian. It takes no other arguments,\n"
    "and keeps nothing: no files, no settings, no network.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QT_SCALE_FACTOR  enlarges the whole window, from 0.5 to 4;\n"
    "                   for a projector: QT_SCALE_FACTOR=2 morvalen\n";

}  // namespace

std::optional<int> ReadCommandLine(int argc, char* argv[]) {
    if (argc < 2) return std::nullopt;
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
        Tell(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        Tell(stdout, QStringLiteral("morvalen " MORVALEN_VERSION "\n"));
        return 0;
    }
    const std::string_view refused =
        argument == "--help" || argument == "--version" ? std::string_view(argv[2]) : argument;
    Say(QStringLiteral("unknown argument '%1'; the program takes none (see: morvalen --help)")
            .arg(Printable(QString::fromLocal8Bit(refused.data(), static_cast<qsizetype>(refused.size())))));
    return kBadUsage;
}

}  // namespace morvalen::startup

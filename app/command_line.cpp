#include "command_line.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include "exit_status.h"
#include "tell.h"
#include "words.h"

#if defined(Q_OS_WIN)
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

namespace morvalen::startup {

namespace {

QString Usage() {
    return Words::tr(
        "Usage: morvalen [--projector | --help | --version]\n"
        "The periods of Bulgarian literature and their writers and poets, for\n"
        "literature lessons: one window, in Bulgarian. It keeps nothing: no files,\n"
        "no settings, no network.\n"
        "\n"
        "  --projector  open the largest window that fits the screen, frame\n"
        "               included, up to 4 times the usual size: for a projector\n"
        "  --help       show this text and exit\n"
        "  --version    show the version and exit\n"
        "\n"
        "Environment:\n"
        "  QT_SCALE_FACTOR  enlarges the whole window, from 0.5 to 4 times;\n"
        "                   for instance: QT_SCALE_FACTOR=2 morvalen\n");
}

// The arguments as they were typed. On Windows the narrow ones are in the
// ANSI code page, which may have no Cyrillic letters: the wide command line
// keeps every letter.
QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
#if defined(Q_OS_WIN)
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.append(QString::fromWCharArray(wide[i]));
        ::LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// --help and --version answer on standard output; a write that fails (a full
// device, a closed pipe) is said, not passed over as a success.
int Answer(const QString& text) {
    if (Tell(stdout, text)) return 0;
    const int error = errno;
    Say(Words::tr("cannot write the answer to standard output: %1")
            .arg(QString::fromLocal8Bit(std::strerror(error))));
    return kCannotOpenWindow;
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char* argv[], Options& options) {
    std::optional<QString> answer;
    for (const QString& argument : Arguments(argc, argv)) {
        if (argument == QLatin1String("--projector")) {
            options.projector = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("--version")) {
            if (!answer)
                answer = argument == QLatin1String("--help")
                             ? Usage()
                             : QStringLiteral("morvalen " MORVALEN_VERSION "\n");
        } else {
            // A file handed over by "Open with" or dropped on the icon, a
            // typo, one of Qt's own options: no reason to refuse a lesson.
            Say(Words::tr("'%1' set aside: the program opens no files and takes only "
                          "--projector (see: morvalen --help)")
                    .arg(Printable(argument)));
        }
    }
    if (answer) return Answer(*answer);
    return std::nullopt;
}

}  // namespace morvalen::startup

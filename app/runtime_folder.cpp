#include "runtime_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdlib>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "signals.h"
#endif

namespace morvalen::startup {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// Qt's stand-in runtime folder, while it is ours to remove.
char runtimeFolder[4096] = {};

}  // namespace

// Only an empty folder goes: one that two windows share stays while either
// has something in it. rmdir is safe to call from a signal handler.
void RemoveRuntimeFolder() {
    if (runtimeFolder[0] != '\0') ::rmdir(runtimeFolder);
    runtimeFolder[0] = '\0';
}

void TidyRuntimeFolder() {
    // Qt puts it under the temporary folder's canonical path, which a TMPDIR
    // that names no folder leaves empty: the runtime folder would land at the
    // root of the file system. Such a TMPDIR is passed over, as by mktemp.
    const QByteArray named = qgetenv("TMPDIR");
    struct stat temporaryFolder {};
    if (!named.isEmpty() &&
        (::stat(named.constData(), &temporaryFolder) != 0 || !S_ISDIR(temporaryFolder.st_mode)))
        qunsetenv("TMPDIR");
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    const passwd* user = ::getpwuid(::geteuid());
    const QByteArray folder = temporary + "/runtime-" + QByteArray(user ? user->pw_name : "");
    struct stat existing {};
    if (::lstat(folder.constData(), &existing) == 0 ||
        static_cast<std::size_t>(folder.size()) >= sizeof runtimeFolder)
        return;
    std::memcpy(runtimeFolder, folder.constData(), static_cast<std::size_t>(folder.size()) + 1);
    std::atexit(RemoveRuntimeFolder);
    CleanUpOnEndingSignals(RemoveRuntimeFolder);
}

#else
void TidyRuntimeFolder() {}
void RemoveRuntimeFolder() {}
#endif

}  // namespace morvalen::startup

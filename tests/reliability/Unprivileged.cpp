#include "tests/reliability/Unprivileged.h"

#include <QByteArray>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Unprivileged {

namespace {

constexpr uid_t Nobody = 65534;
constexpr int CouldNotStart = 125;

// Whether every folder on the way to path lets others through.
bool openToAll(const QByteArray& path)
{
    QByteArray folder = path;
    while (!folder.isEmpty()) {
        struct stat info
        {
        };
        if (::stat(folder.constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        const qsizetype slash = folder.lastIndexOf('/');
        folder.truncate(slash > 0 ? slash : 0);
    }
    return true;
}

} // namespace

bool boundByPermissions()
{
    return ::geteuid() != 0;
}

int runAsNobody(char** argv)
{
    if (boundByPermissions())
        return -1;
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return -1;
    QByteArray temporary = QDir::tempPath().toLocal8Bit();
    if (!openToAll(temporary))
        temporary = "/tmp";
    QByteArray folder = temporary + "/orbelia-nobody-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return -1;
    if (::chown(folder.constData(), Nobody, Nobody) != 0) {
        ::rmdir(folder.constData());
        std::fprintf(stderr, "cannot prepare a folder for nobody: running as root\n");
        return -1;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(CouldNotStart);
        ::setenv("TMPDIR", folder.constData(), 1);
        ::setenv("HOME", folder.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
        ::execv(self, argv);
        ::_exit(CouldNotStart);
    }
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    QDir(QString::fromLocal8Bit(folder)).removeRecursively();
    if (!waited || (WIFEXITED(status) && WEXITSTATUS(status) == CouldNotStart)) {
        std::fprintf(stderr, "cannot run as nobody (is the build folder open to all?): "
                             "running as root\n");
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace Unprivileged

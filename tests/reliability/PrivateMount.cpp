#include "tests/reliability/PrivateMount.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace PrivateMount {

namespace {

bool writeTo(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

} // namespace

bool enter()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount: a user namespace where this user maps onto itself.
        const QByteArray uid = QByteArray::number(::geteuid());
        const QByteArray gid = QByteArray::number(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeTo("/proc/self/setgroups", "deny");
        if (!writeTo("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
            !writeTo("/proc/self/gid_map", gid + ' ' + gid + " 1"))
            return false;
    }
    // Mounts made from now on stay in this namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mountSmallDisk(const QString& folder, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    return ::mount("orbelia-test", QFile::encodeName(folder).constData(), "tmpfs",
                   MS_NOSUID | MS_NODEV, options.constData()) == 0;
}

void unmount(const QString& folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

bool works()
{
    QTemporaryDir probe;
    if (!mountSmallDisk(probe.path(), 64 * 1024))
        return false;
    unmount(probe.path());
    return true;
}

void limitFileSize(quint64 bytes)
{
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace PrivateMount

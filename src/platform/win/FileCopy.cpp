#include "platform/win/FileCopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Closes the descriptor when it goes.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Copies the bytes of `in` into `out` and syncs them; 0 or the error number.
int CopyBytes(int in, int out) {
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (!WriteAll(out, block, n)) return errno;
    }
    if (::fsync(out) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

// Gives the temporary file the target's name unless that exists; 0 or the error number.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the name is checked first.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

int CopyFileNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) return EEXIST;
    Fd in;
    in.fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) return errno;

    const QFileInfo info(to);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    Fd out;
    out.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out.fd < 0) return errno;
    int error = CopyBytes(in.fd, out.fd);
    if (error == 0 && ::fstat(in.fd, &st) == 0) ::fchmod(out.fd, st.st_mode & 0777);
    if (::close(out.fd) != 0 && error == 0) error = errno;
    out.fd = -1;
    if (error == 0) error = RenameNoReplace(temporary, target);
    if (error != 0) ::unlink(temporary.constData());
    return error;
}

} // namespace win

#include "platform/win/FileSystem.h"

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Whether another process has the file (device and inode) open: its descriptors in /proc/<pid>/fd name the
// open files; stat through them reaches the file itself, also one renamed or deleted since.
bool OpenInOtherProcess(dev_t device, ino_t inode) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const pid_t self = ::getpid();
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self) continue;
        const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str()); // others' processes stay closed to a user without rights
        if (!fds) continue;
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st {};
            if (::stat((fdDir + '/' + fd->d_name).c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

} // namespace

bool IsFileFree(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false; // read-only, also for root
    if (OpenInOtherProcess(st.st_dev, st.st_ino)) return false;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // A lock held by another open of the file stands for a file that is open elsewhere.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool SetFileModified(const QString& path, qint64 secondsSinceEpoch) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(secondsSinceEpoch), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool SetFileMode(const QString& path, unsigned mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode & 0777) == 0;
}

} // namespace win

#pragma once
// Writes that fail as they fail on a full disk.
//
// ScopedWriteLimit: while it lives, the process may not write any file past `bytes` (its file-size limit): the
// kernel refuses such writes, as it refuses them on a full disk, and the signal it would send is ignored. Works
// everywhere, without rights; the writes of the whole process are limited, so keep the scope to the call tested.
//
// FullTmpfs: a small tmpfs mounted on a temporary folder, which Fill() fills to the last byte. Only where the
// test may mount file systems (root in a container that allows it); Mounted() tells.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

class ScopedWriteLimit {
public:
    explicit ScopedWriteLimit(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedWriteLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    ScopedWriteLimit(const ScopedWriteLimit&) = delete;
    ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
};

class FullTmpfs {
public:
    FullTmpfs() {
        m_mounted = m_dir.isValid() &&
                    ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullTmpfs() {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Fills the file system until no byte is left.
    void Fill() const {
        QFile filler(Path(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray block(512, 'x');
        while (filler.write(block) > 0) {
        }
        while (filler.write(block.left(1)) > 0) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

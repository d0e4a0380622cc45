#pragma once
// Zip archives made by tests with libzip (files, folders, links and entries of any name), and the listing
// of what an extraction wrote.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <sys/stat.h>
#include <zip.h>

namespace ziptest {

struct ZipItem {
    QByteArray name;
    QByteArray data;
    bool folder = false;
    bool symlink = false;
    time_t mtime = 1704110400; // 1.1.2024 12:00 UTC
};

// Writes the archive anew; `stored` keeps the entries uncompressed, `password` encrypts the files with
// `method` (ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_256...).
inline void MakeZip(const QString& path, const std::vector<ZipItem>& items, bool stored = false,
                    const QByteArray& password = QByteArray(), zip_uint16_t method = ZIP_EM_AES_256) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const ZipItem& item : items) {
        zip_int64_t index;
        if (item.folder) {
            index = zip_dir_add(z, item.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_buffer(z, item.data.constData(), zip_uint64_t(item.data.size()), 0);
            index = zip_file_add(z, item.name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (stored) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
            if (index >= 0 && !password.isEmpty())
                zip_file_set_encryption(z, zip_uint64_t(index), method, password.constData());
        }
        ASSERT_GE(index, 0) << item.name.constData() << ": " << zip_strerror(z);
        if (item.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, quint32(S_IFLNK | 0777) << 16);
        // libzip 1.7 writes a wrong check byte for traditional encryption once the time is changed.
        if (password.isEmpty()) zip_file_set_mtime(z, zip_uint64_t(index), item.mtime, 0);
    }
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// Every file and folder below `dir` (links not followed), relative, sorted: what an extraction left.
inline QStringList Listing(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace ziptest

// Unpacking zip archives: any archive unpacks or raises EZipError, and nothing lands outside the target
// folder, whatever the entries' names.

#include "FuzzSupport.h"

#include "core/HelperRy.h"
#include "core/HelperRy_Routines.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    // The scratch folder holds the archive and the folder "work" with the target "work/out"; "work" must hold
    // nothing else afterwards.
    const QString archive = fuzz::WriteScratch(QStringLiteral("in.zip"), fuzz::Bytes(data, size));
    QDir work(fuzz::ScratchDir() + QStringLiteral("/work"));
    work.removeRecursively();
    QDir().mkpath(work.filePath(QStringLiteral("out")));
    const QString target = work.filePath(QStringLiteral("out"));

    fuzz::OnlyRaises<core::EZipError>([&] { core::TUtils::ZipUnpack(archive, target); });
    fuzz::Check(work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
                    QStringList{QStringLiteral("out")},
                "zip entry written outside the target folder",
                work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u' '));
    const QStringList top = QDir(fuzz::ScratchDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    fuzz::Check(top.size() == 2, "zip entry written beside the target folder", top.join(u' '));
    QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        fuzz::Check(!it.fileInfo().isSymLink(), "zip entry unpacked as a link", it.filePath());
    }
    return 0;
}

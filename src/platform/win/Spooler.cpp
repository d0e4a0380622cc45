/*
 * Sends a print file's bytes unchanged to a print queue by piping them into the spooler client's
 * standard input. The queue name and the source file are checked before the client starts, so a
 * bad name or an unreadable file makes no job. After that the data goes over block by block, and
 * the client's exit code has the last word on the result.
 */
#include "platform/win/Spooler.h"

#include "platform/win/DriveMap.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace win {

namespace {

// Limit for each single wait, not for the whole job: a large file may take longer as long as each
// block is accepted in time.
constexpr int kSpoolerWaitMs = 120000;

// An empty name passes, and SpoolRawFile then leaves out "-d".
bool ValidQueueName(const QString& name) {
    if (name.startsWith(QLatin1Char('-'))) return false;
    for (const QChar c : name)
        if (c.unicode() <= 0x20 || c == u'/' || c == u'#' || c == QChar(0x7F)) return false;
    return true;
}

// A folder fails isFile() before open() is tried, so its error is still NoError and the answer is
// ERROR_READ_FAULT.
int ReadError(const QFile& file) {
    if (!QFileInfo::exists(file.fileName())) return ERROR_FILE_NOT_FOUND;
    return file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError ? ERROR_ACCESS_DENIED
                                                                                                   : ERROR_READ_FAULT;
}

} // namespace

int SpoolRawFile(const QString& fileName, const QString& printerName, const QString& spoolCommand) {
    if (!ValidQueueName(printerName)) return ERROR_INVALID_PRINTER_NAME;
    QFile source(LocalPath(fileName));
    if (!QFileInfo(source.fileName()).isFile() || !source.open(QIODevice::ReadOnly)) return ReadError(source);

    QStringList args;
    if (!printerName.isEmpty()) args << QStringLiteral("-d") << printerName;
    args << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("-t")
         << QFileInfo(source.fileName()).fileName(); // no file: the job's data comes on the standard input
    QProcess spooler;
    spooler.setProgram(LocalPath(spoolCommand));
    spooler.setArguments(args);
    spooler.setStandardOutputFile(QProcess::nullDevice());
    spooler.setStandardErrorFile(QProcess::nullDevice());
    spooler.start();
    if (!spooler.waitForStarted(-1)) return RPC_S_SERVER_UNAVAILABLE;

    bool copied = true;
    while (copied && !source.atEnd()) {
        const QByteArray block = source.read(65536);
        // An empty block alone may just be the end of the file; only with an error set is the
        // client killed, before its input is closed and the partial data could count as complete.
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            spooler.kill();
            spooler.waitForFinished(-1);
            return ERROR_READ_FAULT;
        }
        copied = spooler.write(block) == block.size();
        // Draining each block before the next is read keeps at most 64 KiB of the file in the
        // write buffer.
        while (copied && spooler.bytesToWrite() > 0)
            copied = spooler.waitForBytesWritten(kSpoolerWaitMs);
    }
    // Closing the channel gives the client its end of input; without it the client would go on
    // waiting for data.
    spooler.closeWriteChannel();
    if (!spooler.waitForFinished(kSpoolerWaitMs)) {
        spooler.kill();
        spooler.waitForFinished(-1);
        return ERROR_WRITE_FAULT;
    }
    // Tested before `copied`: a client that refuses the queue may exit early and break the pipe,
    // and the refusal is then the better answer than a write fault.
    if (spooler.exitStatus() != QProcess::NormalExit || spooler.exitCode() != 0) return ERROR_INVALID_PRINTER_NAME;
    return copied ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace win

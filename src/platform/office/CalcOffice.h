#pragma once
// A headless office (LibreOffice) with its spreadsheet automation, reached through a bridge program.
//
// The office runs as our child on a private pipe with a throw-away user profile; a Python program that
// speaks UNO (the office's own python3-uno binding) relays JSON requests from us to the office, one line
// each way. A bridge process rather than the C++ UNO binding: it needs no SDK headers or type generation
// at build time and no link against the office's own libraries, whose ABI follows the installed office;
// and a stuck or crashed office only ever shows us a pipe that stays silent, which a time-out ends.
//
// Both programs are ended when the office is shut down, when the application ends, and by the kernel
// when this process dies (they are started with a parent-death signal, so the thread that starts the
// office must live as long as the office; the main thread does). An office is used from one thread.

#include "platform/rtl/Exceptions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>

namespace office {

class EOfficeError : public rtl::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EOfficeError"; }
};

struct OfficeOptions {
    // The office program: a path, or a name searched in PATH. The launcher script "soffice" is replaced
    // by the program it runs ("soffice.bin" beside it), so that the office is our own child.
    QString Program = QStringLiteral("soffice");
    // A Python 3 interpreter that can import the office's "uno" module.
    QString Python = QStringLiteral("/usr/bin/python3");
    // The locale the office formats numbers and dates in ("tr-TR"); empty: the office's default.
    QString Locale;
    // Waits for the office to start and for each answer.
    int StartTimeoutMs = 120000;
    int CallTimeoutMs = 60000;

    bool operator==(const OfficeOptions&) const = default;
};

class CalcOffice {
public:
    // Starts the office and the bridge and waits until the bridge has reached the office; raises
    // EOfficeError (and leaves nothing running) when that fails or takes longer than StartTimeoutMs.
    explicit CalcOffice(const OfficeOptions& options);
    ~CalcOffice();
    CalcOffice(const CalcOffice&) = delete;
    CalcOffice& operator=(const CalcOffice&) = delete;

    // Sends one request ({"op": ...}) and returns the answer's value. A refused request raises EOfficeError
    // with the office's message; a bridge or office that died or did not answer within CallTimeoutMs
    // raises EOfficeError and the office is shut down.
    QJsonValue Call(const QJsonObject& request);
    bool Running() const;
    // Process ids of the office and of the bridge (0 for one that is not running).
    QList<qint64> ProcessIds() const;
    // Asks the office to end, then ends what is left of both programs. Idempotent.
    void Shutdown();

    // One office per process, started on first use and kept until ShutdownShared or the end of the
    // application; started anew when it died or the options differ.
    static std::shared_ptr<CalcOffice> Shared(const OfficeOptions& options);
    static void ShutdownShared();
    // The shared office when one was started and is still kept; nullptr otherwise.
    static std::shared_ptr<CalcOffice> Current();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace office

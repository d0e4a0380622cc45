#pragma once
// Helpers shared by the fuzz targets: the Qt application they need, a scratch folder, and the checks that
// end the program with abort() so that the fuzzer (or the corpus replay) reports the input.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace fuzz {

// A QCoreApplication for the process, created on first use.
void EnsureApp();

// A folder of the process's own, removed when the process ends.
QString ScratchDir();
// Writes `bytes` to `name` in the scratch folder; the file's path.
QString WriteScratch(const QString& name, const QByteArray& bytes);

QByteArray Bytes(const uint8_t* data, size_t size);
// The input as UTF-8 text (malformed sequences become replacement characters).
QString Text(const uint8_t* data, size_t size);

// Prints what went wrong and aborts.
[[noreturn]] void Fail(const char* what, const QString& detail = QString());

inline void Check(bool ok, const char* what, const QString& detail = QString()) {
    if (!ok) Fail(what, detail);
}

// Runs `f`; an exception of class `Family` (or derived) is a reported failure of the input and fine, any other
// exception is a fault. True when `f` returned normally.
template <class Family, class F> bool OnlyRaises(F&& f) {
    try {
        f();
        return true;
    } catch (const Family&) {
        return false;
    } catch (const std::exception& e) {
        Fail("unexpected exception class", QString::fromUtf8(e.what()));
    } catch (...) {
        Fail("exception that is no std::exception");
    }
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

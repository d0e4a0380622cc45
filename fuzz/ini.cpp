// INI files: reading any bytes, writing the file back unchanged, and a new value written and read back.

#include "FuzzSupport.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"

#include <QFile>

namespace {

struct Entry {
    QString section, key, value;
};

std::vector<Entry> Entries(const rtl::TCustomIniFile& ini) {
    std::vector<Entry> out;
    rtl::TStringList sections, keys;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        ini.ReadSection(sections[i], keys);
        for (int j = 0; j < keys.Count(); ++j)
            out.push_back({sections[i], keys[j], ini.ReadString(sections[i], keys[j], QStringLiteral("\x01"))});
    }
    return out;
}

void CheckSame(const std::vector<Entry>& entries, const rtl::TCustomIniFile& ini, const char* what) {
    for (const Entry& e : entries) {
        const QString got = ini.ReadString(e.section, e.key, QStringLiteral("\x01"));
        fuzz::Check(got == e.value, what, e.section + u'/' + e.key + u'=' + e.value + u" -> " + got);
    }
}

// Characters <= ' ' at both ends dropped, as reading does; line breaks would end the value. Only characters
// that the file's encoding holds.
QString ValueOf(const QString& text, rtl::TextEncoding encoding) {
    QString v = text.left(200);
    if (encoding == rtl::TextEncoding::Ansi) v = rtl::AnsiToUnicode(rtl::UnicodeToAnsi(v));
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype b = 0, e = v.size();
    while (b < e && v[b] <= u' ')
        ++b;
    while (e > b && v[e - 1] <= u' ')
        --e;
    return v.mid(b, e - b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnsureApp();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString in = fuzz::WriteScratch(QStringLiteral("in.ini"), bytes);
    const QString out = fuzz::ScratchDir() + QStringLiteral("/out.ini");
    QFile::remove(out);

    fuzz::OnlyRaises<rtl::Exception>([&] {
        rtl::TMemIniFile a(in);
        const std::vector<Entry> entries = Entries(a);

        // Written back without a change, the file reads as before.
        a.Rename(out, false);
        a.UpdateFile();
        rtl::TMemIniFile b(out);
        CheckSame(entries, b, "INI read differently after writing it back");

        // A value written is read back, and the others stay.
        const QString section = entries.empty() ? QStringLiteral("S") : entries.front().section;
        const QString value = ValueOf(fuzz::Text(data, size), b.Encoding());
        b.WriteString(section, QStringLiteral("FuzzKey"), value);
        b.UpdateFile();
        rtl::TMemIniFile c(out);
        fuzz::Check(c.ReadString(section, QStringLiteral("FuzzKey"), QString()) == value, "INI value lost", value);
        std::vector<Entry> others;
        for (const Entry& e : entries)
            if (e.key.compare(QLatin1String("FuzzKey"), Qt::CaseInsensitive) != 0) others.push_back(e);
        CheckSame(others, c, "INI value changed by writing another");

        // The file-backed form reads the same file.
        rtl::TIniFile d(in);
        Entries(d);
    });
    return 0;
}

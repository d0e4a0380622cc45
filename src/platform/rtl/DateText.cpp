/*
 * Turns date and time values into text by a pattern, and reads such text back, both steered by the
 * format settings. On the way out, DateFormatter splits the value into its parts once and then
 * walks the pattern, calling itself for tokens that stand for a pattern in the settings. On the
 * way in, Scanner moves one position through the text; the Try routines run it and also demand
 * that the whole text is used up. The raising and defaulting routines wrap the Try routines, so
 * the parsing rules live in one place.
 */
#include "platform/rtl/Convert.h"
#include "platform/rtl/Convert_Internal.h"

#include "platform/rtl/Exceptions.h"

namespace rtl {

using namespace detail;

namespace {

// ---------------------------------------------------------------- dates

QString padded(int value, int width) {
    // The width is a minimum: 5 at width 2 gives "05", while a longer number is not cut.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Near the end mid() returns a shorter text, which cannot match, so callers need no bounds check.
bool matchesAt(const QString& s, qsizetype i, const char* what) {
    const QString w = QString::fromLatin1(what);
    return s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

class DateFormatter {
public:
    // Only a reference to the settings is kept, so they must outlive the formatter.
    DateFormatter(TDateTime value, const TFormatSettings& fs) : m_value(value), m_fs(fs) {
        DecodeDateFully(value, m_year, m_month, m_day, m_dow);
        DecodeTime(value, m_hour, m_min, m_sec, m_msec);
    }

    // Appends the value written by pattern f to m_out. Nested patterns write into the same string,
    // so their text lands in place.
    void append(const QString& f, int level) {
        // Levels 0 and 1 are written, deeper ones add nothing. Without this limit a
        // ShortDateFormat that itself contains "ddddd" would recurse forever.
        if (f.isEmpty() || level >= 2) return;
        QChar lastToken = QLatin1Char(' ');
        const qsizetype n = f.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar starter = f[i];
            QChar token = starter.toUpper();
            const bool letter = token >= QLatin1Char('A') && token <= QLatin1Char('Z');
            if (letter) {
                // Separators and quoted text leave lastToken alone, so in "hh:mm" the M still
                // follows an H and means minutes. The token becomes N, so a further M run is a
                // month again.
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
                lastToken = token;
            }
            qsizetype count = 1;
            // Compares with the starter, not the token, because an M may just have been turned
            // into N.
            while (i + count < n && f[i + count].toUpper() == starter.toUpper())
                ++count;
            switch (token.unicode()) {
            case 'Y':
                // For the year 2024, "yy" gives 24 and "yyyy" gives 2024.
                m_out += count <= 2 ? padded(m_year % 100, 2) : padded(m_year, 4);
                i += count;
                break;
            case 'E':
                m_out += count <= 1 ? QString::number(m_year) : padded(m_year, 2);
                i += count;
                break;
            case 'G':
                i += count; // no era names on the Gregorian calendar
                break;
            case 'M':
                if (count <= 2)
                    m_out += padded(m_month, int(count));
                else if (count == 3)
                    m_out += monthName(m_fs.ShortMonthNames);
                else
                    m_out += monthName(m_fs.LongMonthNames);
                i += count;
                break;
            case 'D':
                if (count <= 2)
                    m_out += padded(m_day, int(count));
                else if (count == 3)
                    m_out += dayName(m_fs.ShortDayNames);
                else if (count == 4)
                    m_out += dayName(m_fs.LongDayNames);
                else if (count == 5)
                    append(m_fs.ShortDateFormat, level + 1);
                else
                    append(m_fs.LongDateFormat, level + 1);
                i += count;
                break;
            case 'H': {
                int h = m_hour;
                // The clock switches to twelve hours only if a marker comes later in the pattern:
                // hour 0 becomes 12, 13 becomes 1, and 12 stays 12.
                if (twelveHourAhead(f, i + count)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                m_out += padded(h, count >= 2 ? 2 : 1);
                i += count;
                break;
            }
            case 'N':
                m_out += padded(m_min, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'S':
                m_out += padded(m_sec, count >= 2 ? 2 : 1);
                i += count;
                break;
            case 'Z':
                m_out += padded(m_msec, count >= 2 ? 3 : 1);
                i += count;
                break;
            case 'T':
                append(count == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, level + 1);
                i += count;
                break;
            case 'C':
                append(m_fs.ShortDateFormat, level + 1);
                // Milliseconds are not tested: half a second past midnight still prints the date
                // alone.
                if (m_hour != 0 || m_min != 0 || m_sec != 0) {
                    m_out += QLatin1Char(' ');
                    append(m_fs.LongTimeFormat, level + 1);
                }
                i += count;
                break;
            case 'A':
                // ampm() returns the next index itself, since a marker's length has nothing to do
                // with the run counted above.
                i = ampm(f, i);
                break;
            case '/':
                m_out += m_fs.DateSeparator;
                ++i;
                break;
            case ':':
                m_out += m_fs.TimeSeparator;
                ++i;
                break;
            case '"':
            case '\'': {
                qsizetype end = f.indexOf(starter, i + 1);
                // An unclosed quote copies the rest of the pattern; i then passes n and ends the
                // loop.
                if (end < 0) end = n;
                m_out += f.mid(i + 1, end - i - 1);
                i = end + 1;
                break;
            }
            default:
                // Takes one character, not the run, and keeps the case it has in the pattern.
                m_out += starter;
                ++i;
                break;
            }
        }
    }

    const QString& result() const { return m_out; }

private:
    QString monthName(const std::array<QString, 12>& names) const {
        // A month outside 1..12 gives no text instead of an index outside the array.
        return m_month >= 1 && m_month <= 12 ? names[m_month - 1] : QString();
    }
    QString dayName(const std::array<QString, 7>& names) const {
        return m_dow >= 1 && m_dow <= 7 ? names[m_dow - 1] : QString();
    }

    // Whether an am/pm marker follows in the pattern (outside quotes).
    static bool twelveHourAhead(const QString& f, qsizetype i) {
        // A null character means outside quotes; otherwise it holds the quote that must close the
        // text, so the other kind of quote may appear inside.
        QChar quote;
        for (; i < f.size(); ++i) {
            const QChar c = f[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (matchesAt(f, i, "am/pm") || matchesAt(f, i, "a/p") || matchesAt(f, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    // Writes the marker found at i and returns the index just after it.
    qsizetype ampm(const QString& f, qsizetype i) {
        const bool pm = m_hour >= 12;
        if (matchesAt(f, i, "am/pm")) {
            // The letters are copied from the pattern, so "AM/PM" gives "PM" and "am/pm" gives
            // "pm" in the afternoon.
            m_out += pm ? f.mid(i + 3, 2) : f.mid(i, 2);
            return i + 5;
        }
        if (matchesAt(f, i, "a/p")) {
            m_out += pm ? f[i + 2] : f[i];
            return i + 3;
        }
        if (matchesAt(f, i, "ampm")) {
            m_out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
            return i + 4;
        }
        // An A that starts no marker is plain text.
        m_out += f[i];
        return i + 1;
    }

    TDateTime m_value;
    const TFormatSettings& m_fs;
    int m_year = 0, m_month = 0, m_day = 0, m_dow = 0;
    int m_hour = 0, m_min = 0, m_sec = 0, m_msec = 0;
    QString m_out;
};

// Scanning of date and time texts.
class Scanner {
public:
    // Text and settings are held by reference and must outlive the scanner. When number, character
    // or symbol fails, at most blanks have been skipped, so another reading can be tried from
    // there; date and time may stop further on.
    Scanner(const QString& s, const TFormatSettings& fs) : m_s(s), m_fs(fs) {}

    bool atEnd() const { return m_pos >= m_s.size(); }

    void blanks() {
        while (m_pos < m_s.size() && m_s[m_pos] == QLatin1Char(' '))
            ++m_pos;
    }

    bool number(int& value, int& length) {
        blanks();
        qsizetype i = m_pos;
        int v = 0;
        // Stopping once v reaches 1000 keeps it at 9999 or less, so it cannot overflow. "20245"
        // reads 2024 and leaves the 5 for the caller to reject.
        while (i < m_s.size() && isDigit(m_s[i]) && v < 1000) {
            v = v * 10 + (m_s[i].unicode() - '0');
            ++i;
        }
        if (i == m_pos) return false;
        // The length counts leading zeros, which lets date() tell "0024" from "24".
        length = int(i - m_pos);
        m_pos = i;
        value = v;
        return true;
    }

    bool character(QChar c) {
        blanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool symbol(const QString& text) {
        // An empty text would match anywhere; an empty TimeAMString would then turn every time
        // into AM.
        if (text.isEmpty()) return false;
        blanks();
        if (m_s.mid(m_pos, text.size()).compare(text, Qt::CaseInsensitive) == 0) {
            m_pos += text.size();
            return true;
        }
        return false;
    }

    bool date(TDateTime& value) {
        // The first year, era, month or day letter in ShortDateFormat decides the order:
        // "dd.MM.yyyy" starts with D and gives DMY. A pattern with none of them keeps MDY.
        enum { MDY, DMY, YMD } order = MDY;
        for (QChar c : m_fs.ShortDateFormat) {
            const QChar u = c.toUpper();
            if (u == QLatin1Char('E') || u == QLatin1Char('Y'))
                order = YMD;
            else if (u == QLatin1Char('M'))
                order = MDY;
            else if (u == QLatin1Char('D'))
                order = DMY;
            else
                continue;
            break;
        }
        int n1, n2, n3, l1, l2, l3;
        if (!(number(n1, l1) && character(m_fs.DateSeparator) && number(n2, l2))) return false;
        int y, m, d;
        const int currentYear = YearOf(Now());
        if (character(m_fs.DateSeparator)) {
            if (!number(n3, l3)) return false;
            int yearLength;
            switch (order) {
            case MDY:
                y = n3, m = n1, d = n2, yearLength = l3;
                break;
            case DMY:
                y = n3, m = n2, d = n1, yearLength = l3;
                break;
            default:
                y = n1, m = n2, d = n3, yearLength = l1;
                break;
            }
            // Places a short year in the hundred years starting at base. With current year 2024
            // and window 50, base is 1974: 80 becomes 1980, while 70 becomes 1970, lies before
            // base and moves to 2070. A window of 0 just adds the current century.
            if (yearLength <= 2) {
                const int window = m_fs.TwoDigitYearCenturyWindow;
                const int base = currentYear - window;
                y += base / 100 * 100;
                if (window > 0 && y < base) y += 100;
            }
        } else {
            y = currentYear;
            // Without a year, YMD and MDY both read month before day.
            if (order == DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        // Accepts a separator after a full date, as in "1.2.2024.". After two numbers it fails
        // earlier, because a separator there demands a third number.
        character(m_fs.DateSeparator);
        blanks();
        return TryEncodeDate(y, m, d, value);
    }

    bool time(TDateTime& value) {
        // -1 means no marker seen, 0 AM and 12 PM; the value is later added to the hour.
        int base = -1;
        if (symbol(m_fs.TimeAMString) || symbol(QStringLiteral("AM")))
            base = 0;
        else if (symbol(m_fs.TimePMString) || symbol(QStringLiteral("PM")))
            base = 12;
        if (base >= 0) blanks();
        int hour, min = 0, sec = 0, msec = 0, len;
        if (!number(hour, len)) return false;
        if (character(m_fs.TimeSeparator)) {
            if (!number(min, len)) return false;
            if (character(m_fs.TimeSeparator)) {
                if (!number(sec, len)) return false;
                // The digits are taken as a whole number of milliseconds, so 5 after the separator
                // is 5 ms.
                if (character(m_fs.DecimalSeparator) && !number(msec, len)) return false;
            }
        }
        // A marker after the time is looked for only if none came before it.
        if (base < 0) {
            if (symbol(m_fs.TimeAMString) || symbol(QStringLiteral("AM")))
                base = 0;
            else if (symbol(m_fs.TimePMString) || symbol(QStringLiteral("PM")))
                base = 12;
        }
        if (base >= 0) {
            // With a marker the hour must be 1..12. Twelve counts as 0 before base is added: 12 AM
            // is 0, 12 PM is 12, 3 PM is 15.
            if (hour == 0 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hour += base;
        }
        // Trailing blanks must go here, or the callers' atEnd() test would reject the text.
        blanks();
        return TryEncodeTime(hour, min, sec, msec, value);
    }

private:
    const QString& m_s;
    const TFormatSettings& m_fs;
    qsizetype m_pos = 0;
};

} // namespace

// ---------------------------------------------------------------- dates

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
    DateFormatter f(value, fs);
    // An empty pattern means "c": the short date, plus the long time unless it is midnight.
    f.append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.result();
}

QString DateToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}

QString TimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), value, fs);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    TDateTime d;
    // Leftover text is a failure, and value is written only on success, so the caller's variable
    // survives a bad text.
    if (!sc.date(d) || !sc.atEnd()) return false;
    value = d;
    return true;
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid date", text,
                              [&](TDateTime& v) { return TryStrToDate(text, v, fs); });
}

TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToDate(text, v, fs); });
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    TDateTime t;
    if (!sc.time(t) || !sc.atEnd()) return false;
    value = t;
    return true;
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid time", text,
                              [&](TDateTime& v) { return TryStrToTime(text, v, fs); });
}

TDateTime StrToTimeDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToTime(text, v, fs); });
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    // The time starts at 0 so that a date alone means midnight.
    TDateTime d, t = 0;
    if (sc.date(d) && (sc.atEnd() || (sc.time(t) && sc.atEnd()))) {
        // Before day zero the time fraction counts away from zero, so it is subtracted: day -1 at
        // 06:00 is -1.25.
        value = d >= 0 ? d + t : d - t;
        return true;
    }
    // Starts again from the beginning with a fresh scanner, since sc may have moved; this lets a
    // time alone such as "10:30" through.
    return TryStrToTime(text, value, fs);
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs) {
    return orRaise<TDateTime>("'%1' is not a valid date and time", text,
                              [&](TDateTime& v) { return TryStrToDateTime(text, v, fs); });
}

TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue, const TFormatSettings& fs) {
    // The default comes back only when the text is neither a date, a date with a time, nor a time
    // alone.
    return orDefault(defaultValue, [&](TDateTime& v) { return TryStrToDateTime(text, v, fs); });
}

} // namespace rtl

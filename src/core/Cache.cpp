#include "core/Cache.h"

#include "core/AppPaths.h"
#include "core/HelperRy.h"
#include "core/JsonText.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

#include <QDebug>
#include <QFile>
#include <charconv>
#include <cmath>

namespace core {

TCacheBase::TCacheBase(bool save) : m_fileName(ExeFileNameWithExt(QStringLiteral(".json"))), m_autoSave(save) {}

TCacheBase::~TCacheBase() = default;

ICache TCacheBase::New() {
    return std::make_shared<TCacheBase>(false);
}

QVariant TCacheBase::Get(const QString& key, const QVariant& defaultValue) const {
    return m_dic.value(key, defaultValue);
}

ICache TCacheBase::Add(const QString& key, const QVariant& value) {
    const auto ev = m_dicEvent.constFind(key);
    if (ev != m_dicEvent.constEnd()) {
        const auto procs = *ev; // a procedure may register or replace others
        for (const TProc& p : procs)
            if (p) p(value);
    }
    m_dic.insert(key, value);
    return shared_from_this();
}

ICache TCacheBase::Remove(const QString& key) {
    m_dic.remove(key);
    return shared_from_this();
}

std::pair<QString, QVariant> TCacheBase::ExtractPair(const QString& key) {
    return {key, m_dic.take(key)};
}

bool TCacheBase::TryGetValue(const QString& key, QVariant& value) const {
    const auto it = m_dic.constFind(key);
    if (it == m_dic.constEnd()) return false;
    value = *it;
    return true;
}

bool TCacheBase::TryAdd(const QString& key, const QVariant& value) {
    if (m_dic.contains(key)) return false;
    m_dic.insert(key, value);
    return true;
}

bool TCacheBase::ContainsValue(const QVariant& value) const {
    for (const QVariant& v : m_dic)
        if (v == value) return true;
    return false;
}

void TCacheBase::RegisterEvent(const QString& name, const QString& configName, TProc proc) {
    m_dicEvent[configName].insert(name, std::move(proc));
}

void TCacheBase::SaveFile(const QString&, const QString&) {
    throw rtl::Exception(QStringLiteral("Abstract error"));
}

bool TCacheBase::LoadFile(const QString&, const QString&) {
    throw rtl::Exception(QStringLiteral("Abstract error"));
}

// --- JSON file form ---------------------------------------------------------------------------

namespace {

QVariant NumberToVariant(const QString& lexeme) {
    const qsizetype dot = lexeme.indexOf(QLatin1Char('.'));
    const bool exponent = lexeme.contains(QLatin1Char('e')) || lexeme.contains(QLatin1Char('E'));
    const QByteArray latin = lexeme.toLatin1();
    if (!exponent && dot < 0) {
        qint64 v = 0;
        const auto r = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
        if (r.ec == std::errc() && r.ptr == latin.constData() + latin.size()) return QVariant::fromValue(v);
        return QVariant::fromValue(lexeme.toDouble()); // out of Int64 range
    }
    if (!exponent && lexeme.size() - dot - 1 <= 4) {
        // Fixed point with at most four decimals: exact in Currency's scale.
        const QString frac = lexeme.mid(dot + 1).leftJustified(4, QLatin1Char('0'));
        const bool neg = lexeme.startsWith(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        const qint64 whole = lexeme.mid(neg ? 1 : 0, dot - (neg ? 1 : 0)).toLongLong(&ok1);
        const qint64 part = frac.toLongLong(&ok2);
        if (ok1 && ok2 && whole <= (std::numeric_limits<qint64>::max() - part) / 10000) {
            const qint64 raw = whole * 10000 + part;
            return QVariant::fromValue(rtl::Currency::FromRaw(neg ? -raw : raw));
        }
    }
    return QVariant::fromValue(lexeme.toDouble());
}

// `pre` is the dotted path of `obj` with its closing dot, empty at the top: a member named "" below the
// top still adds its dot, so that keys such as ".a" or "a..b" come back as they were saved.
void Flatten(TCacheBase& cache, const JsonValue& obj, const QString& pre) {
    for (const auto& [name, v] : obj.members) {
        switch (v.kind) {
        case JsonValue::Object:
            Flatten(cache, v, pre + name + QLatin1Char('.'));
            break;
        case JsonValue::Bool:
            cache.Add(pre + name, v.boolean);
            break;
        case JsonValue::Number:
            cache.Add(pre + name, NumberToVariant(v.text));
            break;
        case JsonValue::String:
            cache.Add(pre + name, v.text);
            break;
        case JsonValue::Array:
        case JsonValue::Null:
            break;
        }
    }
}

QString DoubleText(double d) {
    if (std::isnan(d)) return QStringLiteral("null");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("1e999") : QStringLiteral("-1e999"); // reads back as infinity
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    // Keep the kind on reload: a double must not read back as an integer or a fixed-point value.
    if (!s.contains(QLatin1Char('e'))) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        if (dot < 0 || s.size() - dot - 1 <= 4) s += QStringLiteral("e0");
    }
    return s;
}

QString CurrencyText(rtl::Currency c) {
    const qint64 raw = c.Raw();
    const quint64 a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    QString s =
        QString::number(a / 10000) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (s.endsWith(QLatin1Char('0')) && !s.endsWith(QLatin1String(".0")))
        s.chop(1);
    return raw < 0 ? QLatin1Char('-') + s : s;
}

JsonValue ToJson(const QVariant& v) {
    JsonValue j;
    if (!v.isValid() || v.isNull()) return j;
    if (v.metaType() == QMetaType::fromType<rtl::Currency>()) {
        j.kind = JsonValue::Number;
        j.text = CurrencyText(v.value<rtl::Currency>());
        return j;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        j.kind = JsonValue::Bool;
        j.boolean = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        j.kind = JsonValue::Number;
        j.text = QString::number(v.toLongLong());
        break;
    case QMetaType::ULongLong:
        j.kind = JsonValue::Number;
        j.text = QString::number(v.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        j.kind = JsonValue::Number;
        j.text = DoubleText(v.toDouble());
        break;
    default:
        j.kind = JsonValue::String;
        j.text = v.toString();
        break;
    }
    return j;
}

// The object at a dotted member path, created as needed.
JsonValue& AtPath(JsonValue& root, const QString& path) {
    JsonValue* cur = &root;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        JsonValue* next = cur->Member(part);
        if (!next || next->kind != JsonValue::Object) next = &cur->SetMember(part, JsonValue::MakeObject());
        cur = next;
    }
    return *cur;
}

// How deep the parts of a key nest at most: the reader takes documents up to twice as deep, which leaves room for
// the path a cache is saved under.
constexpr int kMaxNesting = 256;

// Stores `value` under the dotted `key`: its parts nest as objects as far as no value holds a part's place (and
// kMaxNesting deep at most); from there on the rest of the key is one member name (a key and keys below it both
// keep their values).
void Place(JsonValue& root, const QString& key, JsonValue value) {
    JsonValue* cur = &root;
    qsizetype from = 0;
    int depth = 0;
    for (qsizetype dot = key.indexOf(QLatin1Char('.')); dot >= 0 && depth < kMaxNesting;
         dot = key.indexOf(QLatin1Char('.'), from), ++depth) {
        const QString part = key.mid(from, dot - from);
        JsonValue* next = cur->Member(part);
        if (next && next->kind != JsonValue::Object) break;
        cur = next ? next : &cur->SetMember(part, JsonValue::MakeObject());
        from = dot + 1;
    }
    cur->SetMember(key.mid(from), std::move(value));
}

const JsonValue* FindPath(const JsonValue& root, const QString& path) {
    const JsonValue* cur = &root;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        if (cur->kind != JsonValue::Object) return nullptr;
        cur = cur->Member(part);
        if (!cur) return nullptr;
    }
    return cur;
}

bool ReadDocument(const QString& fileName, JsonValue& doc) {
    if (!QFile::exists(fileName)) return false;
    return ParseJson(TUtils::FileToStr(fileName, false), doc);
}

} // namespace

TCacheVariant::~TCacheVariant() {
    if (!m_autoSave) return;
    try {
        SaveFile();
    } catch (const std::exception& e) {
        qWarning("settings cache not saved: %s", e.what());
    }
}

bool TCacheVariant::LoadFile(const QString& fileName, const QString& path) {
    JsonValue doc;
    if (!ReadDocument(fileName, doc)) return false;
    const JsonValue* obj = path.isEmpty() ? &doc : FindPath(doc, path);
    if (!obj || obj->kind != JsonValue::Object) return false;
    Flatten(*this, *obj, QString());
    return true;
}

void TCacheVariant::SaveFile(const QString& fileName, const QString& path) {
    if (Count() == 0) return;
    JsonValue obj = JsonValue::MakeObject();
    // In key order a key comes before the keys below it, so no value is ever replaced by an object.
    for (auto it = m_dic.cbegin(); it != m_dic.cend(); ++it)
        Place(obj, it.key(), ToJson(it.value()));
    JsonValue doc;
    if (path.isEmpty()) {
        doc = std::move(obj);
    } else {
        if (!ReadDocument(fileName, doc) || doc.kind != JsonValue::Object) doc = JsonValue::MakeObject();
        AtPath(doc, path) = std::move(obj);
    }
    TUtils::StrToFile(fileName, WriteJson(doc), false);
}

// --- process-wide instances ---------------------------------------------------------------------

namespace {
struct Instances {
    ICache settings;
    ICache keyStore;
    ~Instances() {
        keyStore.reset();
        settings.reset();
    }
};
Instances& Globals() {
    static Instances g;
    return g;
}
} // namespace

ICache SettingsCache() {
    auto& g = Globals();
    if (!g.settings) {
        g.settings = std::make_shared<TCacheVariant>(true);
        g.settings->LoadFile();
    }
    return g.settings;
}

ICache KeyStoreCache() {
    auto& g = Globals();
    if (!g.keyStore) g.keyStore = std::make_shared<TCacheVariant>(false);
    return g.keyStore;
}

QString ReleaseCaches() {
    auto& g = Globals();
    g.keyStore.reset();
    const ICache settings = std::move(g.settings);
    if (!settings || !settings->AutoSave()) return QString();
    settings->SetAutoSave(false); // written here, where a failure can be told, and not again when freed
    try {
        settings->SaveFile();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace core

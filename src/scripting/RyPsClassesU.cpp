/*
 * Compares, hashes and names the classes and members that scripts refer to. Lookups and NameHash
 * fold names through the same upperAscii, so two names that match in a finder also have the same
 * hash. TRyClass::SetClassItem hashes the script name of a class, not its C++ name. The same
 * folding decides which methods GetMethodSimilars treats as overloads of one name.
 */
#include "scripting/RyPsClassesU.h"

#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/CodePage.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace scripting {

namespace {

// Folds only a to z; any other byte keeps its value, so accented letters that differ in case stay
// different names.
QByteArray upperAscii(const QString& s) {
    QByteArray bytes = rtl::UnicodeToAnsi(s);
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return bytes;
}

template <class T, class Name> T* findByName(const TOwnedList<T>& list, const QString& name, Name&& nameOf) {
    const QByteArray wanted = upperAscii(name);
    // A linear search in list order: among records of equal name, such as overloads, the earliest
    // one is answered. The pointer stays owned by the list.
    for (const auto& item : list)
        if (upperAscii(nameOf(*item)) == wanted) return item.get();
    return nullptr;
}

// A class of the framework itself (QWidget, QLineEdit): scripts see no class of that name.
bool isFrameworkClass(TClass cls) {
    const char* name = cls->className();
    return name[0] == 'Q' && !std::strstr(name, "::");
}

} // namespace

qint32 NameHash(const QString& name) {
    quint32 h = 0;
    // Rotates the sum left by 7 bits before adding each byte, so the order of letters counts. For
    // "ab" the bytes are 65 and 66: 65 * 128 + 66 = 8386. An empty name gives 0.
    for (const char c : upperAscii(name))
        h = ((h << 7) | (h >> 25)) + quint8(c);
    return qint32(h);
}

TEnumList* TClassInfo::FindEnum(const QString& AName) const {
    return findByName(Enums, AName, [](const TEnumList& e) { return e.EnumName; });
}

TClassField* TClassInfo::FindFields(const QString& AName) const {
    return findByName(Fields, AName, [](const TClassField& f) { return f.FieldName; });
}

TMethods* TClassInfo::FindMethod(const QString& AName) const {
    return findByName(Methods, AName, [](const TMethods& m) { return m.MethodName; });
}

TProperty* TClassInfo::FindPropertys(const QString& AName) const {
    return findByName(Propertys, AName, [](const TProperty& p) { return p.PropertyName; });
}

void TRyClass::SetClassItem(TClass cls) {
    FClass = cls;
    // The hash is derived from the class, so both are set together; a null class has an empty name
    // and hash 0.
    FHash = NameHash(ScriptClassName(cls));
}

void GetMethodSimilars(const TOwnedList<TMethods>& Methods, TMethodSimilars& Groups) {
    QStringList handled;
    for (size_t i = 0; i < Methods.size(); ++i) {
        const QString n = QString::fromLatin1(upperAscii(Methods[i]->MethodName));
        if (handled.contains(n)) continue;
        // The key is the parameter count as text, so a method with 10 parameters sorts before one
        // with 2.
        std::vector<std::pair<QString, TMethods*>> group{{QString::number(Methods[i]->ParamsCount), Methods[i].get()}};
        for (size_t j = i + 1; j < Methods.size(); ++j)
            if (QString::fromLatin1(upperAscii(Methods[j]->MethodName)) == n)
                group.emplace_back(QString::number(Methods[j]->ParamsCount), Methods[j].get());
        if (group.size() > 1) {
            // equal keys keep list order
            std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
                return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
            });
            std::vector<TMethods*>& g = Groups.emplace_back();
            for (const auto& [key, m] : group)
                g.push_back(m);
        }
        // Remembering the folded name keeps a later overload from starting a second group of the
        // same methods.
        handled.append(n);
    }
}

const std::array<QString, 10> BasicTypeNames = {
    QStringLiteral("integer"),  QStringLiteral("char"),         QStringLiteral("extended"),   QStringLiteral("string"),
    QStringLiteral("WideChar"), QStringLiteral("AnsiString"),   QStringLiteral("WideString"), QStringLiteral("variant"),
    QStringLiteral("int64"),    QStringLiteral("UnicodeString")};

QString BasicTypeName(TTypeKind kind) {
    // the kind each entry of BasicTypeNames stands for
    static const TTypeKind kinds[] = {tkInteger, tkChar,    tkFloat,   tkString, tkWChar,
                                      tkLString, tkWString, tkVariant, tkInt64,  tkUString};
    // The two arrays run in parallel: kinds[i] belongs to BasicTypeNames[i], so an entry moved or
    // added in one must be moved or added in the other.
    for (size_t i = 0; i < std::size(kinds); ++i)
        if (kinds[i] == kind) return BasicTypeNames[i];
    return QString();
}

QString ScriptClassName(TClass cls) {
    if (!cls) return QString();
    if (cls == &QObject::staticMetaObject) return QStringLiteral("TObject");
    return pascal::ScriptClassNameOf(cls);
}

TClass ScriptParentClass(TClass cls) {
    if (!cls || cls == &QObject::staticMetaObject) return nullptr;
    TClass p = cls->superClass();
    // Climbs past framework bases. A class derived from QLineEdit passes QLineEdit and QWidget and
    // ends at QObject, unless a class of another kind lies between.
    while (p && p != &QObject::staticMetaObject && isFrameworkClass(p))
        p = p->superClass();
    return p ? p : &QObject::staticMetaObject;
}

} // namespace scripting

// The standard imports registered once and shared: a compile over the shared set sees exactly the names, types,
// classes and members that registering every group anew gives, and runs a script alike.

#include "ImportHost.h"

#include "platform/pascal/PsCompiler.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace pascal;

namespace {

// A null type gives "-", so a procedure without a result still has a text to compare. The kind
// follows the display name as a number, which keeps types that share a name but not a kind apart.
QString typeText(const Type* t) {
    return t ? QStringLiteral("%1/%2").arg(t->displayName()).arg(int(t->kind)) : QStringLiteral("-");
}

// A default value enters only as a 1 or 0 for its presence, next to the parameter's mode.
QString sigText(const ProcSig& sig) {
    QStringList params;
    for (const ParamInfo& p : sig.params)
        params << QStringLiteral("%1:%2:%3%4").arg(p.name, typeText(p.type)).arg(int(p.mode)).arg(p.hasDefault);
    return u'(' + params.join(u',') + QStringLiteral("):") + typeText(sig.result);
}

// The kind decides which accessor holds the payload. Kinds without a case of their own are read
// through i().
QString constText(const Value& v) {
    switch (v.kind()) {
    case Value::Str:
        return v.s();
    case Value::Set: {
        QString bits;
        // The words are written without leading zeros, so the dot after each one keeps 1 and 23
        // apart from 12 and 3.
        for (int k = 0; k < 4; ++k)
            bits += QString::number(v.set()->bits[k], 16) + u'.';
        return bits;
    }
    case Value::Float:
        return QString::number(double(v.ext()));
    default:
        return QString::number(v.i());
    }
}

// Every global name with what it stands for, members of classes included.
QMap<QString, QString> describe(const TPSPascalCompiler& c) {
    // The hash has no fixed order; the sorted map lets the two key lists be compared directly.
    QMap<QString, QString> out;
    const QHash<QString, Symbol> symbols = c.globalSymbols();
    for (auto it = symbols.constBegin(); it != symbols.constEnd(); ++it) {
        const Symbol& s = it.value();
        QString text = QString::number(int(s.kind)) + u' ' + typeText(s.type);
        if (s.kind == Symbol::Native) text += s.native->name + sigText(*s.native->sig);
        if (s.kind == Symbol::Const) text += u' ' + constText(s.cval);
        // The parent goes in by name, with no descent into its members. Methods and properties are
        // appended in list order, so members registered in another order also count as a
        // difference. The + or - after a method tells whether it has a native function bound, w or
        // r whether a property has a setter.
        if (s.kind == Symbol::TypeSym && s.type->kind == TypeKind::Class) {
            const ClassInfo* cls = c.FindClass(it.key());
            text += QStringLiteral(" parent=") + (cls->parent ? cls->parent->name : QString());
            for (const MethodInfo& m : cls->methods)
                text += QStringLiteral(" m:") + m.name + sigText(*m.sig) + (m.fn ? u'+' : u'-');
            for (const PropInfo& p : cls->props) {
                text += QStringLiteral(" p:%1:%2:%3%4%5")
                            .arg(p.name, typeText(p.type))
                            .arg(p.indexTypes.size())
                            .arg(p.isDefault)
                            .arg(p.set ? u'w' : u'r');
            }
        }
        out.insert(it.key(), text);
    }
    return out;
}

} // namespace

TEST(SharedStandardImports, TheSharedSetGivesWhatRegisteringEveryGroupAnewGives) {
    QMap<QString, QString> shared, anew;
    bool used = false;
    {
        TPSScript ps;
        ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& x) { psimports::ImportStandard(x); };
        ps.OnCompile = [&](TPSScript& s) {
            shared = describe(*s.Comp());
            // Without this check the comparison would also pass if ImportStandard registered every
            // group itself.
            used = s.Comp()->program()->imports == psimports::StandardImportSet();
        };
        // The smallest program is enough, since only what the import callback put into the
        // compiler is described.
        ps.Script = QStringList{QStringLiteral("begin end.")};
        ASSERT_TRUE(ps.Compile());
    }
    {
        TPSScript ps;
        ps.OnCompImport = [](TPSScript&, TPSPascalCompiler& x) { psimports::ImportStandardAnew(x); };
        ps.OnCompile = [&](TPSScript& s) { anew = describe(*s.Comp()); };
        ps.Script = QStringList{QStringLiteral("begin end.")};
        ASSERT_TRUE(ps.Compile());
    }
    EXPECT_TRUE(used);
    // Two empty maps would be equal, so the size is checked as well.
    EXPECT_GT(shared.size(), 300);
    // Comparing name by name makes a failure report the symbol concerned. The loop covers only
    // names in anew; the key comparison after it catches names that exist only in shared.
    for (auto it = anew.constBegin(); it != anew.constEnd(); ++it)
        EXPECT_EQ(shared.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(shared.keys(), anew.keys());
}

TEST(SharedStandardImports, CompilesOverTheSetAreIndependent) {
    // a compile that adds to a shared class, then one that does not: the second sees the class as it was
    ImportHost first;
    // Only this host gets the extra method, so whatever the second host sees of it must have
    // leaked through the shared class.
    first.extra = [](TPSPascalCompiler& x) {
        x.RegisterMethod(x.FindClass(QStringLiteral("TStringList")), QStringLiteral("function Twice: Integer"),
                         [](NativeCall&) { return Value::fromInt(42); });
    };
    ASSERT_TRUE(first.run(QStringLiteral("var L: TStringList; begin L := TStringList.Create; L.Add('a'); "
                                         "Print(IntToStr(L.Twice)); L.Free; end.")))
        << first.out.join(u'\n').toStdString();
    EXPECT_EQ(first.out, QStringList{QStringLiteral("42")});

    ImportHost second;
    // The same call must now fail to compile, and the message shows that it failed on the missing
    // member and not on something else.
    EXPECT_FALSE(second.run(
        QStringLiteral("var L: TStringList; begin L := TStringList.Create; Print(IntToStr(L.Twice)); end.")));
    EXPECT_TRUE(second.out.join(u'\n').contains(QStringLiteral("Unknown member 'Twice' of TStringList")))
        << second.out.join(u'\n').toStdString();
}

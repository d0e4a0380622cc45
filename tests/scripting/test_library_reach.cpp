// What scripts reach of the library's classes: every public method the header of a recorded class declares is a
// member of the class in a compiled script, unless its parameters cannot be described (listed below with why).

#include "LibraryHost.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "platform/pascal/PsCompiler.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

// The names of the public methods a class declares in its header (constructors, destructors, static methods,
// operators and overrides of Qt's virtual methods excepted).
QSet<QString> publicMethods(const QString& header, const QString& className) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/../../../src/") + header);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const QRegularExpression classStart(QStringLiteral("^class %1\\b[^;]*$").arg(className));
    const QRegularExpression decl(QStringLiteral("^\\s*(?:Q_INVOKABLE\\s+)?(?:virtual\\s+)?(?:\\[\\[\\w+\\]\\]\\s*)?"
                                                 "([\\w:<>,\\*&\\s]+?[\\s\\*&])(\\w+)\\s*\\("));
    // accessors of properties are reached as the properties
    QSet<QString> accessors;
    const QRegularExpression accessor(QStringLiteral("\\b(?:READ|WRITE)\\s+(\\w+)"));
    for (const QString& line : lines)
        if (line.contains(QLatin1String("Q_PROPERTY")))
            for (const QRegularExpressionMatch& m : accessor.globalMatch(line))
                accessors.insert(m.captured(1));
    QSet<QString> out;
    int depth = -1;
    bool isPublic = false, statementStart = true;
    for (const QString& line : lines) {
        const QString s = line.trimmed();
        if (depth < 0) {
            if (classStart.match(s).hasMatch()) depth = int(s.count(u'{'));
            continue;
        }
        if (depth == 1) {
            if (s == QLatin1String("public:")) isPublic = true;
            if (s == QLatin1String("protected:") || s == QLatin1String("private:")) isPublic = false;
            const QRegularExpressionMatch m = decl.match(line);
            if (isPublic && statementStart && m.hasMatch() && !s.startsWith(QLatin1String("static")) &&
                !s.startsWith(QLatin1String("//")) && !s.startsWith(QLatin1String("using")) &&
                !s.startsWith(QLatin1String("return")) && !s.contains(QLatin1String(" override")) &&
                !s.contains(QLatin1String("operator")) && m.captured(2) != className &&
                !m.captured(2).startsWith(QLatin1String("Q_")) && !accessors.contains(m.captured(2)))
                out.insert(m.captured(2));
        }
        if (!s.startsWith(QLatin1String("//")) && !s.isEmpty())
            statementStart = s.endsWith(u';') || s.endsWith(u'{') || s.endsWith(u'}') || s.endsWith(u':') ||
                             s.startsWith(QLatin1String("Q_"));
        depth += int(s.count(u'{')) - int(s.count(u'}'));
        if (depth <= 0 && s.startsWith(QLatin1String("};"))) break;
    }
    return out;
}

// The members of the class in a compiled script, without overload numbers.
QSet<QString> scriptMembers(const pascal::TPSPascalCompiler& x, const QMetaObject* cls) {
    QSet<QString> out;
    const pascal::ClassInfo* declared = x.FindClass(ScriptClassName(cls));
    if (!declared) return out;
    for (const pascal::MethodInfo& m : declared->methods)
        out.insert(m.name.toUpper());
    return out;
}

struct TReachCase {
    const char* header;
    const char* className;
    const QMetaObject* cls;
    // the methods scripts cannot reach, by the reason
    std::vector<std::pair<const char*, QStringList>> unreachable;
};

const char* const kOpenArrays = "open arrays: lists of objects or texts (the hand-written members stand in)";
const char* const kEvents = "C++ callables (events, steps)";
const char* const kClassRefs = "class references";
const char* const kValues = "records, Qt value types, list results, sets of Qt flags, thread lists";
const char* const kRefs = "a reference to an object the class owns (scripts reach it as a property), or no return";

} // namespace

TEST(LibraryReach, EveryPublicMethodOfARecordedClassReachesScriptsButTheListedOnes) {
    const std::vector<TReachCase> cases = {
        {"general/RyGenelU.h",
         "TRyGenelCmp",
         &general::TRyGenelCmp::staticMetaObject,
         {{kOpenArrays,
           QStringLiteral("AssignObject ChildFormCloseB ComboVeriAktar ComboVeriAktarB ComboVeriAktarBase "
                          "ComboVeriAktarC ComboVeriAktarIB DataSetAcIntA DataSetAcIntIB DualListAyarla FFormAyarYukle "
                          "FFormOzelKriterYukle FFormSiralamaComboAktar FFormSiralamaKaydet FFormSiralamaYukle "
                          "FirebirdUDFKopyala MakeMailSMSSablon PanelBackground PersonelComboYukle PostDataToServer "
                          "SQLCalistirScrIB")
               .split(u' ')},
          {kEvents, QStringLiteral("CreateFilterSortPage DataSetFirstBitir FFormOzelFiltreCreate FormGoster PostCallProc "
                                   "PostCallProcData SetOnMessageHook")
                        .split(u' ')},
          {kClassRefs, QStringLiteral("ComponentParentBulClass DataSetTimeStampToDate FindFormClass").split(u' ')},
          {kValues, QStringLiteral("BytesToString ConnectDatabaseT ConvertToJPG CreateXMLToDataSet FormShortCut "
                                   "GetWIN32_WBEM GetWIN32_WBEM_DiskDrive GetWIN32_WBEM_Windows GridXY SaveScaledImage "
                                   "SetComponent SetStringArrayYuz SplitString YetkiListesi")
                        .split(u' ')},
          {kRefs, QStringLiteral("ParamByName RyAbort").split(u' ')}}},
        {"data/RYRXDBGrid.h",
         "TRYRXDBGrid",
         &data::TRYRXDBGrid::staticMetaObject,
         {{kOpenArrays, QStringLiteral("SetBoolControlsList SetRy_ComboList SetTStampControlsList").split(u' ')},
          {kValues, QStringLiteral("Ry_ComboList ExcelAktar WMOzelIslemler").split(u' ')},
          {kRefs, QStringLiteral("BoolControlsList Editors RY_DetailGrid Ry_CustTabOrderList Ry_SummaryFooterMT "
                                 "TStampControlsList UserColVisible")
                      .split(u' ')}}},
        {"data/RyAdQuery.h", "TRyAdQuery", &data::TRyAdQuery::staticMetaObject, {}},
        {"data/RyIBQuery.h", "TRyIBQuery", &data::TRyIBQuery::staticMetaObject, {}},
        {"data/RyAdConnection.h", "TRyAdConnection", &data::TRyAdConnection::staticMetaObject, {}},
    };
    libtest::LibraryHost h;
    ASSERT_TRUE(h.host.Compile(QString()).Compile);
    const pascal::TPSPascalCompiler& x = *h.host.PSScript().Comp();
    for (const TReachCase& c : cases) {
        SCOPED_TRACE(c.className);
        const QSet<QString> declared = publicMethods(QString::fromLatin1(c.header), QString::fromLatin1(c.className));
        ASSERT_FALSE(declared.isEmpty());
        const QSet<QString> members = scriptMembers(x, c.cls);
        QSet<QString> listed;
        for (const auto& [reason, names] : c.unreachable)
            for (const QString& n : names) {
                listed.insert(n);
                EXPECT_TRUE(declared.contains(n)) << n.toStdString() << ": not a public method";
                EXPECT_FALSE(members.contains(n.toUpper())) << n.toStdString() << " is reached now (" << reason << ")";
            }
        for (const QString& n : declared)
            if (!listed.contains(n)) {
                EXPECT_TRUE(members.contains(n.toUpper())) << n.toStdString() << " is not reached";
            }
    }
}

TEST(LibraryReach, TheGeneralComponentsOperationsReachScriptsWithTheirDeclarations) {
    libtest::OfferLibraryClasses();
    const TClassInfo* d = RecordClassInfo(&general::TRyGenelCmp::staticMetaObject, true);
    ASSERT_TRUE(d);
    auto declaration = [d](const QString& name) {
        const TMethods* m = d->FindMethod(name);
        return m ? m->MethodFullName : QString();
    };
    // objects, the component and control interfaces, string lists, enumerations, Int64, var parameters
    EXPECT_EQ(declaration(QStringLiteral("ConnectDatabase")),
              QStringLiteral("procedure ConnectDatabase(SourceDB: TADConnection; DestDB: TADConnection; "
                             "DatabaseName: string; Connected: Boolean)"));
    EXPECT_EQ(declaration(QStringLiteral("KayitSayisiAl2")),
              QStringLiteral("function KayitSayisiAl2(Connection: TADConnection; TableName: string; BlKoduName: "
                             "string; Sart: string; ResultDefault: Integer): Integer"));
    EXPECT_EQ(declaration(QStringLiteral("FindComponent")),
              QStringLiteral("function FindComponent(Control: TComponent; ComponentName: string): TComponent"));
    EXPECT_EQ(declaration(QStringLiteral("SetFocus")), QStringLiteral("procedure SetFocus(Comp: TControl)"));
    EXPECT_EQ(declaration(QStringLiteral("SqlSartEkle")),
              QStringLiteral("procedure SqlSartEkle(ASList: TStrings; ASart: string)"));
    EXPECT_EQ(declaration(QStringLiteral("GetMSSQLEngineVersion")),
              QStringLiteral("function GetMSSQLEngineVersion(aConnection: TComponent): TMSSQLDBEnginge"));
    EXPECT_EQ(declaration(QStringLiteral("NewKodu")),
              QStringLiteral("function NewKodu(Connection: TADConnection; GeneratorName: string; Step: Integer): Int64"));
    EXPECT_EQ(declaration(QStringLiteral("PageControlChange")),
              QStringLiteral("procedure PageControlChange(Sender: TObject; var AllowChange: Boolean)"));
    EXPECT_EQ(declaration(QStringLiteral("DsPriorNext")).count(u';'), 11); // twelve parameters
    // a class the parameters name is recorded and declared first; one only an import declares is not
    const TMethods* q = d->FindMethod(QStringLiteral("QueryCreate"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ReturnClass, &data::TRyAdQuery::staticMetaObject);
    EXPECT_EQ(q->ParamsCount, 4);
    const TMethods* f = d->FindMethod(QStringLiteral("SetFocus"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ParamsList.empty());
}

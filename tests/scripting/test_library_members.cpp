// Scripts over the library's real classes: members of the general component (reflected ones, the hand-written
// open-array members, default parameters), the dialog with custom buttons, and the class recorder's walk of them.

#include "LibraryHost.h"
#include "general/RyGenelU.h"
#include "scripting/RyPSClassRecorderU.h"
#include "support/ScopedSeam.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace scripting;
using libtest::LibraryHost;

namespace {

// The declarations of the members named `name` or `name` followed by an overload number.
QStringList membersNamed(const TClassInfo& d, const QString& name) {
    const QRegularExpression re(QStringLiteral("^%1\\d*$").arg(name));
    QStringList out;
    for (const auto& m : d.Methods)
        if (re.match(m->MethodName).hasMatch()) out << m->MethodFullName;
    return out;
}

} // namespace

TEST(RecorderDefaultParameters, AMethodIsRecordedOnceWithAllItsParameters) {
    libtest::OfferLibraryClasses();
    const TClassInfo* d = RecordClassInfo(&general::TRyGenelCmp::staticMetaObject, true);
    ASSERT_TRUE(d);
    // MesajBilgi(Mesaj, MesajTipiA = 0, Control = nullptr): one member, not MesajBilgi, MesajBilgi1, MesajBilgi2
    EXPECT_EQ(
        membersNamed(*d, QStringLiteral("MesajBilgi")),
        QStringList{QStringLiteral("procedure MesajBilgi(Mesaj: string; MesajTipiA: Integer; Control: TObject)")});
}

TEST(RecorderDefaultParameters, AScriptCallsTheMethodWithEveryParameter) {
    LibraryHost h;
    const QStringList out = h.run(QString(), QStringLiteral("G.MesajBilgi('Merhaba', 1, nil);\n"
                                                            "G.MesajBilgiExitF(True, 'Eksik', 1, nil);"));
    EXPECT_EQ(out, QStringList());
    ASSERT_EQ(h.boxes.boxes.size(), 2u);
    EXPECT_EQ(h.boxes.boxes[0].text, QStringLiteral("Merhaba"));
    EXPECT_EQ(h.boxes.boxes[1].text, QStringLiteral("Eksik"));
}

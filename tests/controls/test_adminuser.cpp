// The administrator settings store: the enciphered store file, the bound variables, the short cut that asks for
// the password and the list form that edits the values.
#include "ControlsTestSupport.h"
#include "controls/RyAdminUserStoreListU.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyDGEditors.h"
#include "controls/RyFormDisplayKit.h"
#include "controls/RyPopup.h"
#include "core/SystemSettings.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/BaseEdits.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/StdCtrls.h"
#include "support/BoxRecorder.h"
#include "support/Forked.h"
#include "support/FullDisk.h"
#include "support/HangGuard.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using controls::TPopupForm;
using controls::TRyAdminUser;

namespace {

QByteArray AdminFixture(const char* name) {
    QFile f(QStringLiteral(MIRLET_TEST_DATA "/adminuser/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The variables of one program and their registration, in the order of the fixture.
struct Settings {
    bool formSure = false;
    QString note;
    qint32 sayi = 0;
    qint64 buyuk = 0;
    long double oran = 0;
    QString gizli = QStringLiteral("başlangıç");
    void Register(TRyAdminUser& admin) {
        admin.Add("Form_Sure", "Form süresi", &formSure, controls::auVtBoolean, true);
        admin.Add(" not ", "Not", &note, controls::auVtString, true);
        admin.Add("SAYI", "Sayı", &sayi, controls::auVtInteger, true);
        admin.Add("BUYUK", "Büyük sayı", &buyuk, controls::auVtInt64, true);
        admin.Add("ORAN", "Oran", &oran, controls::auVtExtended, true);
        admin.Add("GIZLI", "Dosyaya yazılmaz", &gizli, controls::auVtString, false);
    }
};

void RunEvents() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A store with one integer setting, SAYI = 1, saved in its file.
struct OneSetting {
    QTemporaryDir dir;
    QString file = dir.path() + "/AdminUser.ryf";
    TRyAdminUser admin;
    qint32 sayi = 1;
    OneSetting() {
        controls::RegisterGridParts();
        admin.SetFileName(file);
        admin.Add("SAYI", "", &sayi, controls::auVtInteger, true);
        admin.SaveStore();
    }
};

// A store file in a temporary folder with the settings of the fixture registered.
struct StoreInFolder {
    QTemporaryDir dir;
    QString file = dir.path() + "/AdminUser.ryf";
    TRyAdminUser admin;
    Settings settings;
    StoreInFolder() {
        controls::RegisterGridParts();
        admin.SetFileName(file);
        settings.Register(admin);
    }
};

// Presses Shift+Ctrl+Alt+A on a shown widget, as the user would anywhere in the program.
void PressAdminKey(QWidget* target) {
    QTest::keyClick(target, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    RunEvents();
}

} // namespace

TEST(AdminUserStore, TheFileIsTheEncipheredPlainLinesByteForByte) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/AdminUser.ryf";
    // The fixture was enciphered by another Blowfish implementation from AdminUser.plain.txt.
    EXPECT_EQ(
        controls::AdminStoreDecode(QString::fromLatin1(AdminFixture("AdminUser.ryf")), core::settings::AdminStoreKey()),
        rtl::Cp1254ToUnicode(AdminFixture("AdminUser.plain.txt")).split("\r\n"));

    TRyAdminUser admin;
    Settings s;
    s.Register(admin);
    admin.SetFileName(file); // nothing there yet
    s.formSure = true;
    s.note = "Satır 1\r\nSatır 2\nSon";
    s.sayi = 42;
    s.buyuk = 9000000000LL;
    s.oran = 2.5L;
    s.gizli = "yazılmaz";
    admin.SaveStore();
    EXPECT_EQ(ReadFile(file), AdminFixture("AdminUser.ryf"));
    EXPECT_EQ(admin.StoreLines().size(), 5);

    // A fresh program reads it back into its variables; the setting kept out of the file keeps its value.
    TRyAdminUser again;
    again.SetFileName(file);
    Settings t;
    t.Register(again);
    EXPECT_TRUE(t.formSure);
    EXPECT_EQ(t.note, "Satır 1\r\nSatır 2\r\nSon");
    EXPECT_EQ(t.sayi, 42);
    EXPECT_EQ(t.buyuk, 9000000000LL);
    EXPECT_EQ(double(t.oran), 2.5);
    EXPECT_EQ(t.gizli, "başlangıç");
}

// A store file named the family's way ("\" between folders, a drive) is the file in its folder: it is written, read
// back and, when reset, deleted there.
TEST(AdminUserStore, AFamilyPathNamesTheStoreFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Ayar"));
    ScopedEnv drives("MIRLET_DRIVES", "C=" + dir.path());
    const QString file = dir.path() + "/Ayar/AdminUser.ryf";
    for (const QString& path : {QString(dir.path() + "/Ayar\\AdminUser.ryf"), QString("C:\\ayar\\AdminUser.ryf")}) {
        SCOPED_TRACE(path.toStdString());
        {
            TRyAdminUser admin;
            admin.SetFileName(path);
            Settings s;
            s.Register(admin);
            s.sayi = 42;
            admin.SaveStore();
        }
        EXPECT_TRUE(QFile::exists(file));
        TRyAdminUser again;
        again.SetFileName(path);
        Settings t;
        t.Register(again);
        EXPECT_EQ(t.sayi, 42);
        again.Sifirla();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
}

TEST(AdminUserStore, BadOrBlankStoredValuesLeaveTheVariables) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/AdminUser.ryf";
    const QString key = core::settings::AdminStoreKey();
    struct Case {
        const char* what;
        QByteArray content;
    };
    const Case cases[] = {
        {"not base64", "*** bozuk ***"},
        {"another key",
         controls::AdminStoreEncode({"SAYI=7", "NOT=x"}, "{00000000-0000-0000-0000-000000000000}").toLatin1()},
        {"blank values", controls::AdminStoreEncode({"SAYI=", "NOT=   "}, key).toLatin1()},
        {"not a number", controls::AdminStoreEncode({"SAYI=yedi", "NOT=x"}, key).toLatin1()},
    };
    for (const Case& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        qint32 sayi = 3;
        QString note = "eski";
        TRyAdminUser admin;
        admin.SetFileName(file);
        admin.Add("SAYI", "", &sayi, controls::auVtInteger, true);
        admin.Add("NOT", "", &note, controls::auVtString, true);
        EXPECT_EQ(sayi, 3) << c.what;
        if (QByteArray(c.what) != "not a number") {
            EXPECT_EQ(note, "eski") << c.what;
        }
    }
}

TEST(AdminUserStore, NamesAreUniqueIgnoringCaseAndTheHandlerSeesEveryValue) {
    TRyAdminUser admin;
    bool a = false;
    QString b;
    ASSERT_NE(admin.Add("ayar", "", &a, controls::auVtBoolean, true), nullptr);
    EXPECT_EQ(admin.Add("AYAR ", "", &b, controls::auVtString, true), nullptr);
    EXPECT_EQ(admin.RyStore()->Count(), 1);
    EXPECT_EQ(admin.RyStore()->Items(0)->Name(), "AYAR");
    controls::TRyStoreCollectionItem* other = admin.RyStore()->Add();
    EXPECT_EQ(other->GetDisplayName(), "<.....>");
    try {
        other->SetName(" Ayar ");
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "\"Ayar\" adında item mevcuttur.");
    }
    EXPECT_FALSE(other->GetValue().isValid()); // nothing bound
    other->SetValue(true);                     // and nothing happens

    // The change handler may alter a value on its way into the variable.
    admin.FStoreChangeValue = [](controls::TRyStoreCollectionItem*, const QVariant& old, QVariant& value) {
        EXPECT_EQ(old.toBool(), false);
        value = QStringLiteral("True");
    };
    admin.ApplyValue(admin.RyStore()->FindItem("ayar"), QStringLiteral("False"));
    EXPECT_TRUE(a);
}

TEST(AdminUserStore, ThePasswordAndKeyAreSettingsWithTheirDefaults) {
    {
        ScopedEnv unsetPass("MIRLET_ADMIN_PASSWORD", std::nullopt);
        ScopedEnv unsetKey("MIRLET_ADMIN_STORE_KEY", std::nullopt);
        EXPECT_EQ(core::settings::AdminUserPassword(), "torvelqak");
        EXPECT_EQ(core::settings::AdminStoreKey(), "{5C7D2E18-93BF-4A06-8E41-D0F3B2A9C615}");
        TRyAdminUser admin;
        EXPECT_EQ(admin.ShortCutPass(), "torvelqak");
    }
    ScopedEnv pass("MIRLET_ADMIN_PASSWORD", "başka-şifre");
    TRyAdminUser admin;
    EXPECT_EQ(admin.ShortCutPass(), "başka-şifre");
    EXPECT_EQ(admin.ShortCut(), "Shift+Ctrl+Alt+A");
}

namespace {

// A shown window to type into, two stores with the same password, one with another; the prompt answered by
// the test and every list form recorded.
struct ShortCutRig {
    vcl::TForm window;
    std::unique_ptr<TRyAdminUser> first, second, third;
    QStringList prompts;
    QString answer;
    bool answerOk = true;
    QList<QObject*> listsOf;
    int logins = 0;
    vcl::TInputQueryFunc oldInput;
    std::unique_ptr<ScopedModal> modal;

    ShortCutRig() {
        window.resize(200, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        first = std::make_unique<TRyAdminUser>();
        second = std::make_unique<TRyAdminUser>();
        third = std::make_unique<TRyAdminUser>();
        first->SetShortCutPass("Gizli");
        second->SetShortCutPass("gizli");
        third->SetShortCutPass("baska");
        first->FLogin = [this](QObject*) { ++logins; };
        RunEvents(); // the hooks are installed from the posted message
        oldInput = vcl::SetInputQueryFunc([this](const QString& caption, const QString& prompt, QString& value) {
            prompts << caption + "|" + prompt;
            value = answer;
            return answerOk;
        });
        modal = std::make_unique<ScopedModal>([this](vcl::TForm* f) {
            listsOf << f->Owner()->AsObject();
            f->SetModalResult(vcl::mrCancel);
        });
    }
    ~ShortCutRig() { vcl::SetInputQueryFunc(oldInput); }
};

} // namespace

TEST(AdminUserShortCut, OneKeyPressAsksOnceAndOpensTheListsWhosePasswordMatches) {
    ShortCutRig rig;
    struct Case {
        const char* answer;
        bool ok;
        int lists;
    };
    const Case cases[] = {
        {"  GİZLİ", true, 2}, // ignoring case the Turkish way, trimmed
        {"GIZLI", true, 0},   // a dotless I is another letter
        {"yanlış", true, 0},  {"", true, 0}, {"   ", true, 0}, {"gizli", false, 0}, // cancelled
    };
    for (const Case& c : cases) {
        rig.prompts.clear();
        rig.listsOf.clear();
        rig.answer = QString::fromUtf8(c.answer);
        rig.answerOk = c.ok;
        PressAdminKey(&rig.window);
        EXPECT_EQ(rig.prompts, QStringList({"Admin Girişi|Giriş Şifresi"})) << c.answer;
        EXPECT_EQ(rig.listsOf.size(), c.lists) << c.answer;
        if (c.lists == 2) {
            EXPECT_EQ(rig.listsOf[0], rig.first.get());
            EXPECT_EQ(rig.listsOf[1], rig.second.get());
        }
    }
    EXPECT_EQ(rig.logins, 1);
    EXPECT_TRUE(rig.first->LoginState);
    EXPECT_FALSE(rig.third->LoginState);
    // A second success does not log in again.
    rig.answer = "gizli";
    rig.answerOk = true;
    rig.listsOf.clear();
    PressAdminKey(&rig.window);
    EXPECT_EQ(rig.logins, 1);
    EXPECT_EQ(rig.listsOf.size(), 2);
    // Other keys do nothing; a freed store leaves the chain working.
    rig.prompts.clear();
    QTest::keyClick(&rig.window, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    RunEvents();
    EXPECT_TRUE(rig.prompts.isEmpty());
    rig.second.reset();
    rig.listsOf.clear();
    PressAdminKey(&rig.window);
    EXPECT_EQ(rig.listsOf.size(), 1);
}

TEST(AdminUserShortCut, ThePasswordPromptShowsStarsNotTheText) {
    HangGuard guard("the password prompt");
    vcl::TForm window;
    window.resize(200, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    TRyAdminUser admin;
    RunEvents();
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    bool seen = false;
    // The real prompt: once it shows, its edit's echo mode is read and the prompt is cancelled.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible()) {
                if (auto* edit = d->findChild<QLineEdit*>()) mode = edit->echoMode();
                seen = true;
                d->reject();
            }
    });
    poll.start(20);
    PressAdminKey(&window);
    ProcessEventsUntil([&] { return seen; });
    EXPECT_EQ(mode, QLineEdit::Password);
}

TEST(AdminUserList, RowsAreSortedAndTamamWritesTheVariablesAndTheStore) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/AdminUser.ryf";
    controls::RegisterGridParts();
    TRyAdminUser admin;
    admin.SetFileName(file);
    Settings s;
    s.Register(admin);
    s.sayi = 5;
    controls::TK_AdminUserStoreListF form(&admin);
    form.FormShow();
    db::TMemoryData* rows = form.Ayar_M;
    QStringList names, types;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        names << rows->FieldByName("NAME")->AsString();
        types << rows->FieldByName("VARTYPE_STR")->AsString();
    }
    EXPECT_EQ(names, QStringList({"BUYUK", "FORM_SURE", "GIZLI", "NOT", "ORAN", "SAYI"}));
    EXPECT_EQ(types, QStringList({"Int64", "Boolean", "String", "String", "Extended", "Integer"}));

    // Edits through the editors: a Boolean by its radio button, a number typed on the grid, a text in the memo.
    ASSERT_TRUE(rows->Locate("NAME", "FORM_SURE", 0));
    form.EditValue(QChar());
    form.RadioClick(true);
    ASSERT_TRUE(rows->Locate("NAME", "SAYI", 0));
    form.EditValue(QChar('7'));
    EXPECT_EQ(form.JvCalcEditNumber->Text(), "7");
    form.JvCalcEditNumber->SetText("77");
    form.ClosePopup();
    ASSERT_TRUE(rows->Locate("NAME", "GIZLI", 0));
    form.EditValue(QChar());
    EXPECT_EQ(form.MemoString->toPlainText(), "başlangıç");
    form.MemoString->setPlainText("yeni\ndeğer");
    form.ClosePopup();
    EXPECT_EQ(s.sayi, 5); // nothing reaches the variables before "Tamam"

    form.TamamClick();
    EXPECT_EQ(form.ModalResult(), vcl::mrOk);
    EXPECT_TRUE(s.formSure);
    EXPECT_EQ(s.sayi, 77);
    EXPECT_EQ(s.gizli, "yeni\ndeğer");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(admin.StoreLines().contains("SAYI=77"));
}

TEST(AdminUserList, DefaultsDeleteTheStoreOnlyWhenConfirmed) {
    OneSetting one;
    TRyAdminUser& admin = one.admin;
    const QString& file = one.file;
    ASSERT_TRUE(QFile::exists(file));
    BoxRecorder rec;
    rec.answer = vcl::IDNO;
    controls::TK_AdminUserStoreListF form(&admin);
    form.FormShow();
    form.VarsayilanClick();
    EXPECT_TRUE(QFile::exists(file));
    rec.answer = vcl::IDYES;
    form.VarsayilanClick();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(form.ModalResult(), vcl::mrCancel);
    ASSERT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(rec.boxes[0].text, "Varsayılan değerler yüklenecektir.\r\nDevam etmek istiyor musunuz?");
    EXPECT_TRUE(rec.boxes[0].caption.endsWith(" Soru"));
    EXPECT_EQ(rec.boxes[0].flags, vcl::MB_YESNO | vcl::MB_DEFBUTTON2 | vcl::MB_ICONQUESTION);
    EXPECT_EQ(rec.boxes[2].text, "Ayarların geçerli olabilmesi için programı yeniden başlatınız.");
    // A store reset and then saved from a list is written anew.
    admin.SaveStore();
    EXPECT_TRUE(QFile::exists(file));
}

TEST(AdminUserList, TheGeneralComponentNamesTheFileAndRegistersItsSetting) {
    TempHome home;
    controls::InstallFormDisplayServices();
    general::TRyGenelCmp genel;
    TRyAdminUser admin;
    genel.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &admin);
    EXPECT_EQ(genel.RyAdminUser.get(), &admin);
    EXPECT_EQ(admin.FileName(), genel.IniDizini() + "AdminUser.ryf");
    controls::TRyStoreCollectionItem* item = admin.RyStore()->FindItem("FORMCREATE_TIMESTEP");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FAciklama, "Form Açılış Zamanlarını Hesapla");
    EXPECT_FALSE(item->FIniSave);
    admin.ApplyValue(item, QStringLiteral("True"));
    EXPECT_TRUE(genel.AU_FormCreateTimeStep);
    general::FormDisplayServices() = {};
}

// The number editor keeps the exact value of a setting it only opened, and takes only a number of the setting's
// kind: anything else is refused with a message, the editor stays open and the row keeps its value.
TEST(AdminUserList, NumbersKeepTheirExactValueAndOnlyNumbersOfTheKindAreTaken) {
    QTemporaryDir dir;
    controls::RegisterGridParts();
    TRyAdminUser admin;
    admin.SetFileName(dir.path() + "/AdminUser.ryf");
    Settings s;
    s.Register(admin);
    s.sayi = 5;
    s.buyuk = 9007199254740993LL; // no double holds it
    s.oran = 2.125L;
    admin.Add("BAGSIZ", "Değişkeni yok", nullptr, controls::auVtInteger, false); // listed empty, never refused
    BoxRecorder rec;
    controls::TK_AdminUserStoreListF form(&admin);
    form.show();
    form.FormShow();
    db::TMemoryData* rows = form.Ayar_M;
    const auto row = [&](const char* name) {
        EXPECT_TRUE(rows->Locate("NAME", name, 0));
        return rows->FieldByName("VALUE")->AsString();
    };

    // Opened and closed without a change, by Enter or otherwise.
    const struct {
        const char* name;
        const char* shown;
    } opened[] = {{"BUYUK", "9007199254740993"}, {"SAYI", "5"}, {"ORAN", "2,125"}};
    for (const auto& o : opened) {
        row(o.name);
        form.EditValue(QChar());
        EXPECT_EQ(form.JvCalcEditNumber->Text(), QString::fromUtf8(o.shown)) << o.name;
        QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
        form.EditValue(QChar());
        form.ClosePopup();
    }
    EXPECT_EQ(row("BUYUK"), "9007199254740993");
    form.TamamClick();
    EXPECT_EQ(form.ModalResult(), vcl::mrOk);
    EXPECT_EQ(s.buyuk, 9007199254740993LL);
    EXPECT_EQ(s.sayi, 5);
    EXPECT_EQ(double(s.oran), 2.125);
    EXPECT_TRUE(admin.StoreLines().contains("BUYUK=9007199254740993"));
    EXPECT_TRUE(rec.boxes.empty());

    // Texts that are not numbers of the kind.
    const struct {
        const char* name;
        const char* typed;
        const char* told;
    } refused[] = {
        {"SAYI", "abc", "\"abc\" geçerli bir tam sayı değil."},
        {"SAYI", "2147483648", "-2147483648 ile 2147483647 arasında"},
        {"SAYI", "7,5", "geçerli bir tam sayı değil"},
        {"BUYUK", "9223372036854775808", "-9223372036854775808 ile 9223372036854775807 arasında"},
        {"BUYUK", "", "Boş değer geçerli bir tam sayı değil."},
        {"ORAN", "iki", "\"iki\" geçerli bir sayı değil."},
        {"ORAN", "1.5.2", "virgül"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.name) + " " + r.typed);
        const QString value = row(r.name);
        form.EditValue(QChar());
        form.JvCalcEditNumber->SetText(QString::fromUtf8(r.typed));
        rec.boxes.clear();
        QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_TRUE(rec.boxes[0].text.contains(QString::fromUtf8(r.told))) << rec.boxes[0].text.toStdString();
        EXPECT_TRUE(rec.boxes[0].flags & vcl::MB_ICONWARNING);
        ASSERT_NE(form.RyPopup1->PopupForm(), nullptr);
        EXPECT_TRUE(form.RyPopup1->PopupForm()->isVisible()); // still open on the refused text
        EXPECT_EQ(form.JvCalcEditNumber->Text(), QString::fromUtf8(r.typed));
        form.ClosePopup(); // closed otherwise: told again, the row kept
        EXPECT_EQ(rec.boxes.size(), 2u);
        EXPECT_EQ(row(r.name), value);
    }

    // A number of the kind is taken.
    row("BUYUK");
    form.EditValue(QChar());
    form.JvCalcEditNumber->SetText(" -9223372036854775808 ");
    rec.boxes.clear();
    QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(row("BUYUK"), "-9223372036854775808");

    // A bad value that reached a row some other way stops "Tamam" before anything is put into the variables.
    row("SAYI");
    rows->Edit();
    rows->FieldByName("VALUE")->SetAsString("on iki");
    rows->Post();
    form.SetModalResult(vcl::mrNone);
    form.TamamClick();
    EXPECT_NE(form.ModalResult(), vcl::mrOk);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(rec.boxes[0].text.startsWith("SAYI: \"on iki\" geçerli bir tam sayı değil."));
    EXPECT_EQ(s.buyuk, 9007199254740993LL);
    EXPECT_EQ(s.sayi, 5);
}

// The value editor of a number setting is the calculator edit. An Extended setting keeps every digit (18 at most)
// in the list, through the editor, in its variable and in the store file; a whole number keeps all of its 19.
TEST(AdminUserList, ExtendedSettingsKeepAllTheirDigits) {
    StoreInFolder store;
    TRyAdminUser& admin = store.admin;
    Settings& s = store.settings;
    s.oran = 12.3456789012345678L;
    s.buyuk = 9223372036854775807LL;
    BoxRecorder rec;
    controls::TK_AdminUserStoreListF form(&admin);
    EXPECT_NE(qobject_cast<vcl::TJvCalcEdit*>(form.JvCalcEditNumber), nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    form.FormShow();
    db::TMemoryData* rows = form.Ayar_M;
    const auto row = [&](const char* name) {
        EXPECT_TRUE(rows->Locate("NAME", name, 0));
        return rows->FieldByName("VALUE")->AsString();
    };
    const auto exact = [](const char* text) {
        long double v = 0;
        EXPECT_TRUE(rtl::TryStrToFloat(QString::fromUtf8(text), v));
        return v;
    };
    EXPECT_EQ(row("ORAN"), "12,3456789012345678");
    EXPECT_EQ(row("BUYUK"), "9223372036854775807");

    // Opened, the calculator shows every digit, also once it has the focus.
    for (const char* name : {"ORAN", "BUYUK"}) {
        const QString value = row(name);
        form.EditValue(QChar());
        RunEvents();
        EXPECT_EQ(form.JvCalcEditNumber->Text(), value) << name;
        form.JvCalcEditNumber->setFocus();
        RunEvents();
        EXPECT_EQ(form.JvCalcEditNumber->Text(), value) << name;
        QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
        EXPECT_EQ(row(name), value) << name;
    }

    // Typed, with Enter or by leaving the editor (which shows the value rounded to its places as it goes).
    const struct {
        const char* typed;
        bool enter;
    } typed[] = {{"0,123456789012345678", true}, {"7,00000000000000001", false}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        row("ORAN");
        form.EditValue(QChar());
        form.JvCalcEditNumber->setFocus();
        RunEvents();
        form.JvCalcEditNumber->SetText(QString::fromUtf8(t.typed));
        if (t.enter) {
            QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
        } else {
            form.JvCalcEditNumber->clearFocus();
            form.ClosePopup();
        }
        EXPECT_EQ(row("ORAN"), QString::fromUtf8(t.typed));
        EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text.toStdString());
    }
    form.TamamClick();
    EXPECT_EQ(form.ModalResult(), vcl::mrOk);
    EXPECT_TRUE(s.oran == exact("7,00000000000000001"));
    EXPECT_TRUE(admin.StoreLines().contains("ORAN=7,00000000000000001"));
    EXPECT_TRUE(admin.StoreLines().contains("BUYUK=9223372036854775807"));
    TRyAdminUser again;
    again.SetFileName(store.file);
    Settings t;
    t.Register(again);
    EXPECT_TRUE(t.oran == exact("7,00000000000000001"));
    EXPECT_EQ(t.buyuk, 9223372036854775807LL);
}

// A program's own Double constant in an Extended variable is written as the Double it is.
TEST(AdminUserStore, AnExtendedHoldingADoubleIsWrittenAsThatDouble) {
    const struct {
        long double value;
        const char* text;
    } cases[] = {{0.1, "0,1"}, {2.5L, "2,5"}, {1.0L / 3, "0,333333333333333333"}, {-1e-5, "-1E-5"}};
    for (const auto& c : cases)
        EXPECT_EQ(controls::StoreExtendedText(c.value), QString::fromUtf8(c.text)) << double(c.value);
}

// The list shown by the short cut belongs to its store: freed with it while it is open, nothing is freed twice and
// the next store's list still opens.
TEST(AdminUserShortCut, AListWhoseStoreIsFreedWhileItIsOpenIsGoneWithIt) {
    ShortCutRig rig;
    rig.answer = "gizli";
    QList<QPointer<QObject>> lists;
    ScopedModal modal([&](vcl::TForm* f) {
        lists << QPointer<QObject>(f);
        if (f->Owner()->AsObject() == rig.first.get()) rig.first.reset();
    });
    PressAdminKey(&rig.window);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].isNull());
    EXPECT_TRUE(lists[1].isNull()); // freed after it closed
    EXPECT_EQ(rig.first, nullptr);
}

// A full disk: the store file keeps its old content and "Tamam" tells why, leaving the list open.
TEST(AdminUserList, AFullDiskKeepsTheStoreFileAndTellsTheUser) {
    OneSetting one;
    TRyAdminUser& admin = one.admin;
    const QString& file = one.file;
    const QByteArray old = ReadFile(file);
    ASSERT_FALSE(old.isEmpty());
    one.sayi = 2;
    {
        const ScopedWriteLimit full;
        EXPECT_THROW(admin.SaveStore(), rtl::EFCreateError);
    }
    EXPECT_EQ(ReadFile(file), old);

    BoxRecorder rec;
    controls::TK_AdminUserStoreListF form(&admin);
    form.FormShow();
    {
        const ScopedWriteLimit full;
        vcl::Guarded([&] { form.TamamClick(); });
    }
    EXPECT_NE(form.ModalResult(), vcl::mrOk);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_TRUE(rec.boxes[0].text.startsWith("Yönetici ayarları dosyası yazılamadı: " + file));
    EXPECT_EQ(ReadFile(file), old);
}

// What the user types into the number editor is what the row gets: a digit typed on the grid starts the number
// (and the next keys go on with it), and leaving the editor (another window, a message) and coming back shows the
// text as it was left, not that text rounded.
TEST(AdminUserList, TheNumberEditorKeepsWhatTheUserTyped) {
    StoreInFolder store;
    store.settings.oran = 2.125L;
    store.settings.sayi = 4;
    BoxRecorder rec;
    controls::TK_AdminUserStoreListF form(&store.admin);
    form.show();
    QApplication::setActiveWindow(&form);
    form.FormShow();
    RunEvents();
    const struct {
        const char* name;
        const char* key; // typed on the grid; empty: the editor opened by Enter
        const char* typed;
        bool leaveAndComeBack;
        const char* row;
    } cases[] = {
        {"ORAN", "7", "3", false, "73"},
        {"SAYI", "7", "3", false, "73"},
        {"ORAN", "7", ",25", true, "7,25"},
        {"ORAN", "", "2,1256", true, "2,1256"},
        {"ORAN", "", "-0,0000001", true, "-0,0000001"},
        {"SAYI", "", "15", true, "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.key + " " + c.typed);
        ASSERT_TRUE(form.Ayar_M->Locate("NAME", c.name, 0));
        form.RYRXDBGrid1->setFocus();
        form.RYRXDBGrid1->SetSelectedIndex(2);
        RunEvents();
        if (*c.key) {
            QTest::keyClicks(form.RYRXDBGrid1, c.key);
        } else {
            QTest::keyClick(form.RYRXDBGrid1, Qt::Key_Return);
            RunEvents();
            form.JvCalcEditNumber->selectAll();
        }
        RunEvents();
        ASSERT_EQ(QApplication::focusWidget(), form.JvCalcEditNumber);
        if (*c.key) {
            EXPECT_EQ(form.JvCalcEditNumber->Text(), QString::fromUtf8(c.key));
        }
        QTest::keyClicks(form.JvCalcEditNumber, c.typed);
        const QString typed = form.JvCalcEditNumber->Text();
        if (c.leaveAndComeBack) {
            form.JvCalcEditNumber->clearFocus();
            RunEvents();
            form.JvCalcEditNumber->setFocus();
            RunEvents();
            EXPECT_EQ(form.JvCalcEditNumber->Text(), typed);
        }
        QTest::keyClick(form.JvCalcEditNumber, Qt::Key_Return);
        RunEvents();
        EXPECT_EQ(form.Ayar_M->FieldByName("VALUE")->AsString(), QString::fromUtf8(c.row));
    }
    EXPECT_TRUE(rec.boxes.empty());
}

namespace {

// Types `keys` into whatever has the focus, one key after the other; `settle`: the events are handled after each
// key, as when the typist waits for the screen; otherwise the keys follow each other at once.
void TypeIntoFocus(const char* keys, bool settle) {
    for (const char* k = keys; *k; ++k) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no focus for " << *k;
        QTest::keyClick(focus, *k);
        if (settle) RunEvents();
    }
}

// Clicks a row's value cell of the list, as the user picks the setting to change (the window manager brings the
// list's window forward first).
void ClickValueCell(controls::TK_AdminUserStoreListF& form, const char* name) {
    form.activateWindow();
    ProcessEventsUntil([&] { return QApplication::activeWindow() == &form; });
    ASSERT_TRUE(form.Ayar_M->Locate("NAME", name, 0));
    data::TRYRXDBGrid* grid = form.RYRXDBGrid1;
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 2));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    RunEvents();
    ASSERT_EQ(grid->SelectedIndex(), 2);
    ASSERT_EQ(QApplication::focusWidget(), grid);
}

// A click of the mouse on a control of a window that the window system delivers (a window that a modal window
// blocks gets none).
void ClickThroughWindow(QWidget* control, QPoint at) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, at));
    RunEvents();
}

} // namespace

// The list shown modally, as the short cut shows it. The user clicks a number setting's value and types "12,5":
// the first digit pops the calculator up, and every key typed goes into it, the Turkish decimal separator too,
// whether the keys follow each other at once or the typist waits between them; the calculator takes the focus,
// and a click into it reaches it although the list is modal. Enter closes it and "Tamam" stores 12.5. Esc typed
// at once after a digit closes the calculator, as its own Esc does, not the list.
TEST(AdminUserList, KeysTypedOnANumberSettingAllGoIntoTheCalculator) {
    HangGuard guard("the modal settings list");
    for (const bool settle : {false, true}) {
        SCOPED_TRACE(settle ? "the events handled after each key" : "the keys at once");
        StoreInFolder store;
        store.settings.oran = 2.125L;
        store.settings.sayi = 4;
        BoxRecorder rec;
        QString typed, row, integer;
        bool popped = false, focused = false, escaped = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<controls::TK_AdminUserStoreListF*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ClickValueCell(*form, "ORAN");
            TypeIntoFocus("12,5", settle);
            popped = form->RyPopup1->PopupForm() && form->RyPopup1->PopupForm()->isVisible();
            typed = form->JvCalcEditNumber->Text();
            RunEvents(); // the calculator's window comes forward
            focused = QApplication::focusWidget() == form->JvCalcEditNumber;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            RunEvents();
            row = form->Ayar_M->FieldByName("VALUE")->AsString();

            // An integer: "305" typed, then a click at the start of the number and a minus sign.
            ClickValueCell(*form, "SAYI");
            TypeIntoFocus("305", settle);
            RunEvents();
            ClickThroughWindow(form->JvCalcEditNumber, QPoint(2, form->JvCalcEditNumber->height() / 2));
            TypeIntoFocus("-", settle);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            RunEvents();
            integer = form->Ayar_M->FieldByName("VALUE")->AsString();

            // Esc typed right after the digit closes the calculator, not the list.
            ClickValueCell(*form, "BUYUK");
            TypeIntoFocus("9", settle);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            RunEvents();
            escaped = form->isVisible() && !form->RyPopup1->PopupForm();
            QTest::mouseClick(form->BtnTamam, Qt::LeftButton);
        });
        // as the short cut shows it
        QPointer<controls::TK_AdminUserStoreListF> form = new controls::TK_AdminUserStoreListF(&store.admin);
        EXPECT_EQ(form->ShowModal(), vcl::mrOk);
        // A calculator left up is closed first: freeing the list over it is another test's.
        if (TPopupForm* popup = form->RyPopup1->PopupForm()) popup->close();
        delete form.data();
        EXPECT_TRUE(popped);
        EXPECT_EQ(typed, "12,5");
        EXPECT_TRUE(focused);
        EXPECT_EQ(row, "12,5");
        EXPECT_EQ(integer, "-305");
        EXPECT_EQ(double(store.settings.oran), 12.5);
        EXPECT_EQ(store.settings.sayi, -305);
        EXPECT_TRUE(escaped);
        EXPECT_EQ(store.settings.buyuk, 9);
        EXPECT_TRUE(store.admin.StoreLines().contains("ORAN=12,5")) << store.admin.StoreLines().join('|').toStdString();
        EXPECT_TRUE(rec.boxes.empty());
    }
}

// The list freed while its calculator is popped up and has the focus (freed itself, or with its store): the popup
// goes with the list and nothing is touched after it went. Run apart, so that a crash fails only this.
TEST(AdminUserList, AListFreedWhileItsCalculatorIsUpTakesThePopupWithIt) {
    for (const bool withStore : {false, true}) {
        SCOPED_TRACE(withStore ? "freed with its store" : "freed itself");
        // The image threads end first: the child, which has none of them, paints with its own.
        QThreadPool::globalInstance()->waitForDone();
        const ForkedResult r = RunForked([withStore]() -> QString {
            auto store = std::make_unique<StoreInFolder>();
            QPointer<controls::TK_AdminUserStoreListF> form = new controls::TK_AdminUserStoreListF(&store->admin);
            form->show();
            RunEvents();
            form->RYRXDBGrid1->setFocus();
            if (!form->Ayar_M->Locate("NAME", "ORAN", 0)) return QStringLiteral("no row");
            form->RYRXDBGrid1->SetSelectedIndex(2);
            QTest::keyClick(form->RYRXDBGrid1, '7');
            const QPointer<QWidget> popup = form->RyPopup1->PopupForm();
            const QPointer<QWidget> panel = form->PanelNumber;
            if (!popup) return QStringLiteral("no popup");
            RunEvents();
            if (QApplication::focusWidget() != form->JvCalcEditNumber) return QStringLiteral("no focus");
            if (withStore)
                store.reset();
            else
                delete form.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QStringList left;
            if (form) left << "the list";
            if (popup) left << "the popup";
            if (panel) left << "the panel";
            return left.isEmpty() ? QString() : left.join(", ") + " left";
        });
        EXPECT_TRUE(r.ok()) << r.failure().toStdString();
        EXPECT_EQ(r.output, "");
    }
}

namespace {

// The value a list row shows for the setting, then the user sets it True: a double click on its value, a click on
// "True", a click on "Tamam". Answers what the row showed, or what went wrong.
QString ShowAndSetTrue(controls::TK_AdminUserStoreListF& list, const char* name) {
    list.activateWindow();
    ProcessEventsUntil([&] { return QApplication::activeWindow() == &list; });
    if (!list.Ayar_M->Locate("NAME", name, 0)) return QStringLiteral("no row");
    const QString shown = list.Ayar_M->FieldByName("VALUE")->AsString();
    data::TRYRXDBGrid* grid = list.RYRXDBGrid1;
    const QRect cell = grid->visualRect(grid->model()->index(grid->currentIndex().row(), 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    RunEvents();
    if (!list.RadioTrue->isVisible()) return QStringLiteral("no Boolean editor");
    ClickThroughWindow(list.RadioTrue, QPoint(6, list.RadioTrue->height() / 2)); // on its circle
    QTest::mouseClick(list.BtnTamam, Qt::LeftButton);
    return shown;
}

} // namespace

// The general component binds its setting in the store it is wired to, and takes the binding back when it goes or is
// wired to another store: the settings list (Shift+Ctrl+Alt+A) then shows no value for it and "Tamam" writes none;
// a component of a new log-in wired to the same store takes the setting over. Run apart, so that a crash fails only
// this.
TEST(AdminUserShortCut, AFreedGeneralComponentLeavesNothingBoundInTheStore) {
    TempHome home;
    QThreadPool::globalInstance()->waitForDone();
    const ForkedResult r = RunForked([]() -> QString {
        controls::RegisterGridParts();
        controls::InstallFormDisplayServices();
        vcl::TForm window;
        window.resize(200, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        TRyAdminUser admin, other;
        admin.SetShortCutPass("gizli");
        RunEvents();
        const ScopedSeam<vcl::TInputQueryFunc> input(vcl::SetInputQueryFunc,
                                                     [](const QString&, const QString&, QString& value) {
                                                         value = QStringLiteral("gizli");
                                                         return true;
                                                     });
        QStringList shown;
        ScopedModal user([&](vcl::TForm* f) {
            shown << ShowAndSetTrue(*static_cast<controls::TK_AdminUserStoreListF*>(f), "FORMCREATE_TIMESTEP");
        });
        const auto wire = [](general::TRyGenelCmp& genel, TRyAdminUser* store) {
            genel.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, store);
        };

        auto first = std::make_unique<general::TRyGenelCmp>();
        wire(*first, &admin);
        first->AU_FormCreateTimeStep = true;
        first.reset();
        PressAdminKey(&window); // nothing bound: shown empty, nothing written

        general::TRyGenelCmp second; // a new log-in
        wire(second, &admin);
        PressAdminKey(&window);
        const bool taken = second.AU_FormCreateTimeStep;
        second.AU_FormCreateTimeStep = false;
        wire(second, &other); // the first store lets go
        PressAdminKey(&window);
        return shown.join(u'|') + (taken ? "|taken" : "|not taken") +
               (second.AU_FormCreateTimeStep ? "|written" : "|not written");
    });
    EXPECT_TRUE(r.ok()) << r.failure().toStdString();
    EXPECT_EQ(r.output, "|False||taken|not written");
    general::FormDisplayServices() = {};
}

namespace {

// What the user sees of "12,5" typed for the integer setting SAYI (4) of the modal list and Enter, refused by a message
// box, twice: after the first refusal "7" and Enter are typed, after the second Esc.
struct RefusalSeen {
    QString shownAfterRefusal, rowAfterRetyping, shownBeforeEsc, rowAfterEsc;
    bool upAfterRefusal = false;
    qsizetype boxesAfterRetyping = -1;
};

RefusalSeen TypeARefusedNumber(const QStringList& told) {
    HangGuard guard("the modal settings list");
    StoreInFolder store;
    store.settings.sayi = 4;
    RefusalSeen seen;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<controls::TK_AdminUserStoreListF*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Each key once the box it brought has gone and a window is active again.
        const auto press = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            ProcessEventsUntil([] { return QApplication::activeWindow() != nullptr; });
            RunEvents();
        };
        for (const bool retype : {true, false}) {
            ClickValueCell(*form, "SAYI");
            TypeIntoFocus("12,5", true);
            RunEvents();
            press(Qt::Key_Return);
            if (retype) {
                seen.shownAfterRefusal = form->JvCalcEditNumber->Text();
                seen.upAfterRefusal = form->RyPopup1->PopupForm() && form->RyPopup1->PopupForm()->isVisible();
                TypeIntoFocus("7", true);
                press(Qt::Key_Return);
                seen.rowAfterRetyping = form->Ayar_M->FieldByName("VALUE")->AsString();
                seen.boxesAfterRetyping = told.size();
            } else {
                seen.shownBeforeEsc = form->JvCalcEditNumber->Text();
                press(Qt::Key_Escape);
                seen.rowAfterEsc = form->Ayar_M->FieldByName("VALUE")->AsString();
            }
        }
        QTest::mouseClick(form->BtnIptal, Qt::LeftButton);
    });
    QPointer<controls::TK_AdminUserStoreListF> form = new controls::TK_AdminUserStoreListF(&store.admin);
    form->ShowModal();
    if (TPopupForm* popup = form->RyPopup1->PopupForm()) popup->close();
    delete form.data();
    return seen;
}

// The calculator shows the text it holds, the one refused: what the user types next replaces it and Enter takes that,
// and Esc tells of the text it shows.
void ExpectTheCalculatorShowsWhatItHolds(const RefusalSeen& seen, const QStringList& told) {
    EXPECT_EQ(seen.shownAfterRefusal, "12,5");
    EXPECT_TRUE(seen.upAfterRefusal);
    EXPECT_EQ(seen.rowAfterRetyping, "7");
    EXPECT_EQ(seen.boxesAfterRetyping, 1); // the first refusal only
    EXPECT_EQ(seen.shownBeforeEsc, "12,5");
    ASSERT_EQ(told.size(), 3) << told.join('|').toStdString();
    for (const QString& t : told)
        EXPECT_TRUE(t.startsWith("\"12,5\" geçerli bir tam sayı değil.")) << t.toStdString();
    EXPECT_EQ(seen.rowAfterEsc, "7");
}

// The user before the platform's message boxes: each one that comes up is read (its text kept in `told`) and
// answered with Enter; once it has gone, the window it was tied to becomes active again, as a window manager makes it.
class BoxReader : public QObject {
public:
    BoxReader() { qApp->installEventFilter(this); }
    ~BoxReader() override { qApp->removeEventFilter(this); }
    QStringList told;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            QTimer::singleShot(
                0, this, [this, box = QPointer<QMessageBox>(static_cast<QMessageBox*>(watched))] { Answer(box); });
        return false;
    }

private:
    void Answer(const QPointer<QMessageBox>& box) {
        ProcessEventsUntil([&] { return !box || QApplication::activeWindow() == box; });
        if (!box) return;
        told << box->text();
        const QPointer<QWindow> tied = box->windowHandle()->transientParent();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTimer::singleShot(0, [tied] {
            if (!tied) return;
            tied->requestActivate();
            ProcessEventsUntil([&] { return !tied || QGuiApplication::focusWindow() == tied; });
        });
    }
};

} // namespace

// "12,5" typed for an integer setting and Enter: refused by a message box, which takes the activation while it is
// up and gives it back to the list, as a window manager does. The calculator then shows the text it holds.
TEST(AdminUserList, AfterARefusalTheCalculatorShowsWhatItHolds) {
    QStringList told;
    // The box takes the activation while it is up (long enough for the calculator's popup to see it go) and gives
    // it back to the list as it goes.
    const ScopedSeam<vcl::TMessageBoxFunc> box(
        vcl::SetMessageBoxFunc, [&](const QString& text, const QString&, unsigned) {
            told << text;
            const QPointer<controls::TK_AdminUserStoreListF> list =
                qobject_cast<controls::TK_AdminUserStoreListF*>(QApplication::activeModalWidget());
            QWidget window;
            window.resize(300, 100);
            window.show();
            window.activateWindow();
            ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; });
            if (TPopupForm* popup = list->RyPopup1->PopupForm())
                ProcessEventsUntil([&] { return !popup->TimerClose->Enabled(); });
            window.hide();
            list->activateWindow();
            ProcessEventsUntil([&] { return QApplication::activeWindow() == list; });
            return vcl::IDOK;
        });
    const RefusalSeen seen = TypeARefusedNumber(told);
    ExpectTheCalculatorShowsWhatItHolds(seen, told);
}

// The same with the platform's own message box, answered with Enter: the box takes the activation and the focus
// while it is up, and the window it was tied to takes them back when it goes.
TEST(AdminUserList, AfterARefusalInThePlatformsBoxTheCalculatorShowsWhatItHolds) {
    BoxReader user;
    const RefusalSeen seen = TypeARefusedNumber(user.told);
    ExpectTheCalculatorShowsWhatItHolds(seen, user.told);
}

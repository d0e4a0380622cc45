// Messages and confirmations, the error log, the advice texts for database errors and the lost connection.

#include "general/RyGenelU.h"

#include "core/Cache.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADQuery.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/BalloonHint.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Seams.h"
#include "platform/win/Process.h"
#include "platform/win/Program.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace general {

namespace {

// Sent by ControlExitMessage to the component that has the focus.
constexpr unsigned CM_EXIT = 45083;

// The slot is a local static, built on first use, so SetTerminateProc also works while other
// files' statics are still being initialised. The reference lets the setter exchange its content.
TTerminateProc& TerminateProc() {
    static TTerminateProc proc;
    return proc;
}

// An installed handler replaces the end of the process and may return, so code after a call to
// Terminate has to cope with still running.
void Terminate(int exitCode) {
    if (TerminateProc()) {
        TerminateProc()(exitCode);
        return;
    }
    win::EndProcess(exitCode);
}

// Also used by the error log as its line end.
const QString CRLF = QStringLiteral("\r\n");

// The text between two positions of a message, or empty when either is missing or they are out of order.
QString Between(const QString& text, qsizetype from, qsizetype to) {
    // Callers pass indexOf results on unchecked; a -1 for a missing quote ends here as an empty
    // text.
    if (from < 0 || to < 0 || to < from || to > text.size()) return QString();
    return text.mid(from, to - from);
}

// The name in quotes that follows `phrase` (searched in the upper-cased text), or empty.
QString QuotedAfter(const QString& text, const QString& up, const QString& phrase, QChar quote) {
    // The position is found in `up` but used in `text`, which holds only as long as upper-casing
    // keeps every character's place. `phrase` has to be in upper case. For "Violation of UNIQUE
    // KEY constraint 'UQ_A'" with the phrase UNIQUE KEY CONSTRAINT and a single quote the result
    // is UQ_A.
    const qsizetype at = up.indexOf(phrase);
    if (at < 0) return QString();
    const qsizetype open = text.indexOf(quote, at + phrase.size());
    if (open < 0) return QString();
    return Between(text, open + 1, text.indexOf(quote, open + 1));
}

// Empty until SetOzelDiyalogFunc fills it; OzelDiyalog raises as long as it is.
TOzelDiyalogFunc& OzelDiyalogFunc() {
    static TOzelDiyalogFunc fn;
    return fn;
}

// The same kind of slot for DSAMesajGoster.
TDSAMesajFunc& DSAMesajFunc() {
    static TDSAMesajFunc fn;
    return fn;
}

// Each entry pairs a description with a test that reads the slot when called, so a function
// installed or removed later is seen.
const vcl::TSeam kMessageSeams[] = {
    {"general component: custom-button dialog", [] { return bool(OzelDiyalogFunc()); }},
    {"general component: message that can be switched off", [] { return bool(DSAMesajFunc()); }},
};

} // namespace

// The application's main form comes first, then the nearest form up the chain of owners. The
// result is null when neither exists, and RyGenel itself may be null.
vcl::TForm* HostForm(const TRyGenelCmp* RyGenel) {
    if (vcl::TForm* main = vcl::ApplicationMainForm()) return main;
    // A host that names no main form: the form that holds the component.
    for (vcl::TComponent* o = RyGenel ? RyGenel->Owner() : nullptr; o; o = o->Owner()) {
        if (auto* f = dynamic_cast<vcl::TForm*>(o)) return f;
    }
    return nullptr;
}

// Returns the function that was installed before, so a caller can put it back. Passing an empty
// one uninstalls the dialog.
TOzelDiyalogFunc SetOzelDiyalogFunc(TOzelDiyalogFunc fn) {
    return std::exchange(OzelDiyalogFunc(), std::move(fn));
}

// Works like SetOzelDiyalogFunc; with an empty function DSAMesajGoster raises again.
TDSAMesajFunc SetDSAMesajFunc(TDSAMesajFunc fn) {
    return std::exchange(DSAMesajFunc(), std::move(fn));
}

// Hands back the previous handler; an empty one restores the direct end of the process.
TTerminateProc SetTerminateProc(TTerminateProc proc) {
    return std::exchange(TerminateProc(), std::move(proc));
}

QString TRyGenelCmp::ApplicationTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Lets the program's hook answer in place of a dialog. True means the hook took the message: the
// caller shows nothing and uses `dialogResult`, which is 0 unless the hook set it. Without a hook
// the result is false.
bool TRyGenelCmp::CallMessageHook(TMesajHookType kind, const QString& text, int& dialogResult) {
    bool accepted = false;
    dialogResult = 0;
    if (FOnMessageHook) {
        // Called through a copy, so a hook that replaces or clears FOnMessageHook while it runs
        // does not destroy the function being executed.
        const TMesajHook hook = FOnMessageHook;
        hook(accepted, kind, text, dialogResult);
    }
    return accepted;
}

void TRyGenelCmp::FocusControl(QObject* Control) {
    // A control of the family: its tab sheet comes to the front first.
    if (vcl::TControl* control = vcl::ControlOf(Control)) {
        SetFocus(control);
        return;
    }
    // Any other widget gets the focus only while it can take it; a hidden or disabled one is
    // passed over silently.
    if (auto* w = qobject_cast<QWidget*>(Control); w && w->isVisible() && w->isEnabled()) w->setFocus();
}

// Asks the hook first, then chooses between balloon and box. The balloon needs a type other than
// 1, a Control that is a widget and an existing BalloonHint; if one is missing, the message comes
// as a box, so it is shown either way.
void TRyGenelCmp::MesajBilgi(const QString& Mesaj, int MesajTipiA, QObject* Control) {
    int result = 0;
    if (CallMessageHook(mhtMesajBilgi, Mesaj, result)) return;
    // On a control, unless message boxes are forced: a balloon on the control for five seconds.
    auto* control = qobject_cast<QWidget*>(Control);
    if (MesajTipiA != 1 && control && BalloonHint) {
        BalloonHint->ActivateHint(control, Mesaj, vcl::ikInformation, _(QStringLiteral("Bilgi")), 5000);
        return;
    }
    // Posted before the box opens, since MessageBox returns only after the user has closed it.
    vcl::PostMessage(Handle(), WM_GENEL_TOUCHMSGBOX);
    vcl::MessageBox(Mesaj, ApplicationTitle() + QStringLiteral(" - ") + _(QStringLiteral("Bilgi")),
                    vcl::MB_ICONINFORMATION | vcl::MB_OK);
}

// Takes the type from the component's MesajTipi instead of an argument.
void TRyGenelCmp::MesajBilgiB(const QString& Mesaj, QObject* Control) {
    MesajBilgi(Mesaj, MesajTipi, Control);
}

// A guard for the start of an operation: when Sart holds, the message is shown and rtl::Abort()
// leaves the caller's flow; when it does not, nothing happens.
void TRyGenelCmp::MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QObject* Control) {
    if (!Sart) return;
    int result = 0;
    // A hook that accepts also suppresses the Abort, so the statements after the call are then
    // executed. A hook that declines is asked a second time, with mhtMesajBilgi, by MesajBilgi
    // below.
    if (CallMessageHook(mhtMesajBilgiExit, Mesaj, result)) return;
    if (Control) FocusControl(Control);
    MesajBilgi(Mesaj, MesajTipiA, Control);
    rtl::Abort();
}

void TRyGenelCmp::MesajBilgiExitB(bool Sart, const QString& Mesaj, QObject* Control) {
    MesajBilgiExit(Sart, Mesaj, MesajTipi, Control);
}

// The variant for work on a data set whose controls are disabled: they are enabled again before
// the message and the Abort, because the caller's own EnableControls would be skipped.
void TRyGenelCmp::MesajBilgiExitDs(db::TDataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipiA,
                                   QObject* Control) {
    if (!Sart) return;
    int result = 0;
    // An accepting hook returns before the controls are enabled; the caller goes on and still has
    // to do that itself.
    if (CallMessageHook(mhtMesajBilgiExit, Mesaj, result)) return;
    if (Ds && Ds->ControlsDisabled()) Ds->EnableControls();
    if (Control) FocusControl(Control);
    // An empty message aborts without showing anything.
    if (!Mesaj.isEmpty()) MesajBilgi(Mesaj, MesajTipiA, Control);
    rtl::Abort();
}

// The variant without an exception. True means the caller may go on, false that the condition was
// met and the message shown.
bool TRyGenelCmp::MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QObject* Control) {
    if (!Sart) return true;
    int result = 0;
    // Here the hook decides: only a result of exactly 1 lets the caller go on.
    if (CallMessageHook(mhtMesajBilgiExitF, Mesaj, result)) return result == 1;
    if (Control) FocusControl(Control);
    MesajBilgi(Mesaj, MesajTipiA, Control);
    return false;
}

// Pos and Iconx are message box flags, added to the yes/no buttons, so they must not share bits
// with each other or with MB_YESNO. The return value is the button pressed or the hook's result.
int TRyGenelCmp::MesajYESNO(const QString& Mesaj, int Pos, int Iconx) {
    int result = 0;
    if (CallMessageHook(mhtMesajYesNo, Mesaj, result)) return result;
    vcl::PostMessage(Handle(), WM_GENEL_TOUCHMSGBOX);
    return vcl::MessageBox(Mesaj, ApplicationTitle() + QLatin1Char(' ') + _(QStringLiteral("Soru")),
                           unsigned(Pos) + unsigned(Iconx) + vcl::MB_YESNO);
}

// Asks one of two fixed questions: delete with yes and no, or save changes with cancel as a third
// answer, which callers of the save question have to handle.
int TRyGenelCmp::MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState) {
    const QString text = MsgDrm == mtKayitSil
                             ? _(QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?"))
                             : _(QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"));
    int result = 0;
    if (CallMessageHook(mhtMesajOnay, text, result)) return result;
    vcl::PostMessage(Handle(), WM_GENEL_TOUCHMSGBOX);
    // DefaultButonState counts for the delete question only; the save question ignores it.
    const unsigned flags = MsgDrm == mtKayitSil ? unsigned(DefaultButonState) + vcl::MB_ICONQUESTION + vcl::MB_YESNO
                                                : vcl::MB_ICONQUESTION + vcl::MB_YESNOCANCEL;
    return vcl::MessageBox(text, _(QStringLiteral("Soru")), flags);
}

// Shows a dialog with the caller's own button texts through the installed function. A missing
// function raises an exception, since there is no answer to return without a dialog. A blank title
// is replaced by the application's.
int TRyGenelCmp::OzelDiyalog(vcl::TMsgDlgType ADlgType, const QString& ABaslik, const QString& AMesaj,
                             const QStringList& ABtnCaption, const QList<int>& AButtons, int ADefaultButton) {
    const TOzelDiyalogFunc show = OzelDiyalogFunc();
    if (!show) throw rtl::Exception(QStringLiteral("OzelDiyalog: the custom dialog is not installed"));
    const QString caption =
        ABaslik.trimmed().isEmpty() ? ApplicationTitle() + QLatin1Char(' ') + _(QStringLiteral("Soru")) : ABaslik;
    return show(ADlgType, caption, AMesaj, ABtnCaption, AButtons, ADefaultButton);
}

void TRyGenelCmp::DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi) {
    const TDSAMesajFunc show = DSAMesajFunc();
    if (!show) throw rtl::Exception(QStringLiteral("DSAMesajGoster: the message form is not installed"));
    // The callback takes the duration before the auto-close flag, the reverse of this method's own
    // parameters.
    show(this, AMesaj, aDSAName, aKapanmaSuresi, aOtoKapan);
}

// Appends one line with the time to Error.Log in the folder given by IniDizini. When the file
// cannot be opened the entry is dropped without notice, so logging cannot replace the error being
// handled.
void TRyGenelCmp::AddError(const QString& Error) {
    try {
        QFile f(IniDizini() + QStringLiteral("Error.Log"));
        // Has to be asked before open, which creates the file; afterwards it would exist in either
        // case.
        const bool existed = f.exists();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        // Only a new log is limited to its owner; the permissions of an existing one stay as they
        // are.
        if (!existed) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QString line =
            rtl::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), rtl::Now()) + QStringLiteral(" : ") + Error + CRLF;
        f.write(line.toUtf8());
    } catch (...) {
        // The log never raises.
    }
}

// Turns a database or system error into advice for the user by searching for known phrases in the
// upper-cased message. The first branch that matches wins, so a new phrase has to go before any
// broader one. It only returns the text, but some branches also close the connection or the main
// form, and they do so before the caller can show it.
QString TRyGenelCmp::HataMesajBul(db::TADConnection* MasterDB, vcl::TComponent* RyMZK, const QString& Mesaj) {
    const QString up = rtl::UpperCase(Mesaj);
    auto has = [&up](const char* s) { return up.contains(QLatin1String(s)); };
    // Problem and solution are translated separately and joined with a blank line between them;
    // the next helper adds a note in the same way.
    auto ps = [this](const QString& p, const QString& s) -> QString { return _(p) + CRLF + CRLF + _(s); };
    auto psn = [&ps, this](const QString& p, const QString& s, const QString& n) -> QString {
        return ps(p, s) + CRLF + CRLF + _(n);
    };
    // Used where the server can no longer be reached: closes the connection, if one was passed,
    // and then the main form.
    auto closeAll = [this, MasterDB] {
        if (MasterDB) MasterDB->Close();
        if (vcl::TForm* main = vcl::ApplicationMainForm()) main->Close();
    };
    const QString noRight = QStringLiteral("Çözüm  :^M   Program yöneticinize başvurunuz.");
    QString result;

    if (has("UNABLE TO COMPLETE NETWORK REQUEST TO HOST")) {
        result = psn(QStringLiteral("Problem  :^M   Server bilgisayar ile bağlantı kurulamadı..."),
                     QStringLiteral("Çözüm  :^M   Ağ komşularından Server bilgisayarın göründüğünden^Memin olduktan "
                                    "sonra yeniden deneyiniz."),
                     QStringLiteral("NOT : Eğer herhangi bir firewall programı kullanıyorsanız,^M3050 nolu portu "
                                    "açmanız gerekir."));
        closeAll();
    } else if (has("CONNECTION LOST TO DATABASE")) {
        result = _(QStringLiteral("Veritabanı ile bağlantı kurulamadı..."));
        closeAll();
    } else if (has("DEADLOCK")) {
        result = psn(QStringLiteral("Problem  :^M   İşlem yapmaya çalıştığınız kayıt baska bir^Mkullanıcı tarafından "
                                    "kullanılmaktadır."),
                     QStringLiteral("Çözüm  :^M   Diğer kullanıcı işlemini bitirdikten sonra yeniden deneyiniz..."),
                     QStringLiteral("NOT : Düzenleme işlemine başlamadan önce mutlaka,^M\"Kaydı Yenile (Refresh)\" "
                                    "butonuna basınız..."));
    } else if (has("YOUR USER NAME AND PASSWORD") ||
               rtl::LowerCase(Mesaj).contains(QLatin1String("login failed for user"))) {
        result = psn(QStringLiteral("Problem  :^M   Geçersiz kullanıcı adı veya parolası..."),
                     QStringLiteral("Çözüm  :^M   Kullanıcı adını ve parolasını yeniden giriniz.."),
                     QStringLiteral("NOT : Programı Client olarak kullanıyorsanız, Server bilgisayara ^Mkullanıcı "
                                    "hesabınızın kaydedildiğinden emin olunuz..."));
    } else if (has("I/O ERROR FOR FILE")) {
        // The file name: after the first double quote up to the closing quote before "ERROR WHILE TRYING"
        // (the upper-cased text keeps the positions of the message as passed).
        const qsizetype quote = Mesaj.indexOf(QLatin1Char('"'));
        // In 'I/O error for file "A.FDB" Error while trying' the quotes are at 19 and 25 and the
        // tail starts at 27. Searching back from the tail finds 25, and the text from 20 up to 25
        // is A.FDB. Without the tail the name stays empty.
        const qsizetype tail = up.indexOf(QLatin1String("ERROR WHILE TRYING"));
        const qsizetype close = tail < 0 ? -1 : Mesaj.lastIndexOf(QLatin1Char('"'), tail);
        const QString file = quote < 0 || close <= quote ? QString() : Between(Mesaj, quote + 1, close);
        result = _(QStringLiteral("Problem  :^M   Veritabanı dosyasına bağlanılamadı.")) + CRLF +
                 QStringLiteral("   \"") + file + QLatin1Char('"') + CRLF + CRLF +
                 _(QStringLiteral("Çözüm  :^M   Yolun doğruluğunu kontrol edip yeniden deneyiniz.."));
        // Only the connection is closed here; the main form stays open, unlike in the network
        // branches.
        if (MasterDB) MasterDB->Close();
    } else if (has("CANVAS DOES NOT ALLOW DRAWING") || has("PARAMETRE HATALI") || has("OUT OF SYSTEM RESOURCE")) {
        result = ps(QStringLiteral("Problem  :^M   Yetersiz sistem kaynakları..."),
                    QStringLiteral("Çözüm  :^M   1- Programı kapatıp yeniden açınız.^M   2- Bilgisayarı yeniden "
                                   "başlatınız."));
    } else if (up.startsWith(QLatin1String("CONNECTION FAILED")) || up.startsWith(QLatin1String("CONNECT TIME OUT"))) {
        result = ps(QStringLiteral("Problem  :^M   Aktif bir internet bağlantısı bulunamadı..."),
                    QStringLiteral("Çözüm :^M   İşletim sistemi internete bağlanma yönlendirmelerini inceleyiniz."));
    } else if (has("CANNOT INSERT INTO DATASET")) {
        result = ps(QStringLiteral("Problem  :^M   Kayıt eklemek için yetkiniz yok."), noRight);
    } else if (has("CANNOT UPDATE") || has("MODIFY A READ-ONLY DATASET")) {
        result = ps(QStringLiteral("Problem  :^M   Kayıt düzenlemek için yetkiniz yok."), noRight);
    } else if (has("CANNOT DELETE FROM DATASET")) {
        result = ps(QStringLiteral("Problem  :^M   Kayıt silmek için yetkiniz yok."), noRight);
    } else if (has("NEW SIZE SPECIFIED FOR COLUMN")) {
        result = ps(QStringLiteral("Problem  :^M   Girilen alan boyutu önceki alan boyutundan küçük olamaz."),
                    QStringLiteral("Çözüm  :^M   Girilen yeni alan boyutunu eski alan boyutundan daha uzun giriniz."));
    } else if (has("SQLITE") && (has("DATABASE IS LOCKED") || has("TABLE IS LOCKED"))) {
        result = _(QStringLiteral("Yerel veritabanı üzerinde şuan devam eden bir işlem var ve veritabanı kilitli!")) +
                 CRLF + _(QStringLiteral("Lütfen daha sonra tekrar deneyiniz."));
    } else {
        // The last resort that still knows a cause. It returns an empty text for everything but a
        // unique key violation, which leads to the general text below.
        result = UNIQUEMesajBul(MasterDB, Mesaj);
    }
    // An unknown error keeps its original message, so no information is lost.
    if (result.trimmed().isEmpty()) result = _(QStringLiteral("Programda bir hatayla karşılaşıldı!..")) + CRLF + Mesaj;
    return result;
}

// Explains a unique key violation by naming the table and column behind the constraint in the
// message. An empty result means it is some other error, and HataMesajBul relies on that. Without
// a connection or a readable constraint name the advice still comes, with table and field left
// blank.
QString TRyGenelCmp::UNIQUEMesajBul(db::TADConnection* MasterDB, const QString& Mesaj) {
    const QString up = rtl::UpperCase(Mesaj);
    if (!up.contains(QLatin1String("VIOLATION OF UNIQUE KEY CONSTRAINT")) &&
        !up.contains(QLatin1String("PRIMARY OR UNIQUE KEY")))
        return QString();

    // Runs one lookup with the name as a parameter; the first row's columns, or empty texts.
    auto lookup = [MasterDB](const QString& sql, const QString& name) {
        // Two entries from the start, so the callers can index 0 and 1 even when no query ran or
        // no row came.
        QStringList row{QString(), QString()};
        if (!MasterDB || name.isEmpty()) return row;
        db::TADQuery q;
        q.SetConnection(MasterDB);
        q.SQL().SetText(sql);
        // The name comes out of an error message, so it goes in as a parameter and not as part of
        // the SQL text.
        q.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        q.Open();
        if (!q.Eof()) {
            // A query with one column fills only the first entry, as the search for the field name
            // below does.
            for (int i = 0; i < 2 && i < q.Fields().Count(); ++i)
                row[i] = q.Fields().Fields(i)->AsString();
        }
        q.Close();
        return row;
    };

    QString table, field;
    if (DatabaseType == dbtSQLServer) {
        // SQL Server puts the constraint name in single quotes. The constraint's index has the
        // same name, so one query gives both column and table; for a key over several columns only
        // the first row's column is shown.
        const QString name = QuotedAfter(Mesaj, up, QStringLiteral("UNIQUE KEY CONSTRAINT"), QLatin1Char('\''));
        const QStringList row = lookup(
            QStringLiteral("SELECT c.name column_name, object_name(i.object_id) table_name FROM SYS.indexes AS i "
                           "INNER JOIN sys.index_columns AS ic ON (i.object_id = ic.object_id AND i.index_id = "
                           "ic.index_id) INNER JOIN sys.columns AS c ON (ic.object_id = c.object_id AND c.column_id = "
                           "ic.column_id) JOIN sys.tables AS T ON (T.OBJECT_ID=i.object_id) WHERE i.name = :NAME"),
            name);
        field = row[0];
        table = row[1];
    } else {
        // This branch reads Firebird's system tables. The name is in double quotes: 'UNIQUE KEY
        // constraint "UQ_A" on table "T"' gives UQ_A, the first quoted name after the phrase.
        const QString name = QuotedAfter(Mesaj, up, QStringLiteral("KEY CONSTRAINT"), QLatin1Char('"'));
        const QStringList rel = lookup(QStringLiteral("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME FROM "
                                                      "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME=:NAME"),
                                       name);
        table = rel[1];
        // Needs the index name from the first lookup. The order by position makes the key's first
        // column the one reported; the names are trimmed because these system columns can be
        // padded with blanks.
        field = lookup(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME=:NAME ORDER "
                                      "BY RDB$FIELD_POSITION"),
                       rel[0].trimmed())[0]
                    .trimmed();
    }
    // Two column names are replaced by wording for the user; others appear as they are in the
    // database.
    QString shown = field;
    if (field == QLatin1String("GRUP_ADI"))
        shown = QStringLiteral("GRUP ADI");
    else if (field == QLatin1String("USERNAME"))
        shown = QStringLiteral("KULLANICI ADI");
    return _(QStringLiteral("Problem  :^M   Bu veri değeri daha önce kaydedilmiş.")) + CRLF +
           _(QStringLiteral("Veri Tablosu")) + QStringLiteral("\t: ") + table + CRLF + _(QStringLiteral("Veri Alanı")) +
           QStringLiteral("\t\t: ") + shown + CRLF + CRLF +
           _(QStringLiteral("Çözüm  :^M   Veri değerini değiştirerek yeniden kaydediniz..."));
}

// Tests an error text for a lost connection. For any other error it returns false and does
// nothing; for a loss it tells the user, writes the caches and ends the program. True reaches the
// caller only when an installed handler lets Terminate return.
bool TRyGenelCmp::ConnectionLost(db::TADConnection* Connection, const QString& ErrorMsg) {
    const QString low = rtl::LowerCase(ErrorMsg);
    // The network phrase alone is not enough, as a failed first connect gives it too; it counts
    // only while the connection is still marked as connected. HataMesajBul closes the connection
    // on that phrase, so it should not run first on the same error.
    const bool lost =
        low.contains(QLatin1String("connection lost")) || low.contains(QStringLiteral("zorla kapatıldı")) ||
        low.contains(QLatin1String("session provider: physical connection is not usable")) ||
        (low.contains(QLatin1String("unable to complete network")) && Connection && Connection->Connected());
    if (!lost) return false;
    // Type 1 forces a box, which holds the program until the user has read it; a balloon would
    // vanish with the process.
    MesajBilgi(_(QStringLiteral("Dikkat : Veritabanı bağlantısı koptu!.^MŞimdi program kapatılacaktır.")), 1, nullptr);
    core::ReleaseCaches(); // the settings cache is written before the process ends
    Terminate(0);
    return true;
}

// Performs CM_EXIT on the focused component as if it were being left, though the focus does not
// move. Does nothing when no widget has the focus or it belongs to no component.
void TRyGenelCmp::ControlExitMessage() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    if (vcl::TComponent* c = vcl::ComponentOf(w)) c->Perform(CM_EXIT);
}

// Turns a typed key into a Tab. Key is cleared first, so the original character is swallowed even
// when there is no form or no focused widget.
void TRyGenelCmp::TabMesaj(vcl::TForm* Form, QChar& Key) {
    Key = QChar(0);
    if (!Form) return;
    QWidget* active = Form->focusWidget();
    if (!active) return;
    // Posted, so the Tab arrives after the current key handler has returned. The event queue takes
    // ownership of the event, which is why it is not deleted here.
    QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

// Starts the second copy first and ends this one only when that worked, so a failed start leaves
// the user with a running program.
void TRyGenelCmp::ApplicationRestart() {
    // The running program's own file: the program folder may be set elsewhere.
    const QString program = win::ExecutablePath();
    if (program.isEmpty() || !win::StartNoWait(program, {}).Started) {
        MesajBilgi(_(QStringLiteral("Program yeniden başlatılamadı:")) + CRLF + program, 1, nullptr);
        rtl::Abort(); // the program goes on
    }
    Terminate(0);
    // Reached when an installed handler lets Terminate return; the caller's remaining steps are
    // still cut off.
    rtl::Abort();
}

// Ends with exit code 0 through the same route as a restart, so an installed handler sees this
// call too.
void TRyGenelCmp::ApplicationTerminate() {
    Terminate(0);
}

} // namespace general

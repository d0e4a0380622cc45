/*
 * Binds program variables to named settings, keeps them in an enciphered file and opens their list
 * behind a password. Registering a setting or changing the file name runs LoadStore, which
 * deciphers the lines and passes each stored value through ApplyValue into the bound variable;
 * SaveStore goes the other way, from the variables to the file. The short cut travels as posted
 * messages: one installs the key hook, a press posts the next, and ShortCutPressed asks once for
 * all components that reacted. The prompt state and the instance list are shared by the whole
 * process. A file name must be set before SaveStore has any effect.
 */
#include "controls/RyAdminUserU.h"

#include "controls/RyAdminUserStoreListU.h"

#include "core/CryptoUtils.h"
#include "core/SystemSettings.h"
#include "general/RyGenelU.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrCase.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/win/DriveMap.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace controls {

namespace {

// Components whose short cut fired while the password prompt is open, the entered text and the prompt flag.
struct PromptState {
    QList<QPointer<TRyAdminUser>> list;
    QString entered;
    // While this is true, a component whose short cut fires queues itself in the list instead of
    // opening a second prompt.
    bool open = false;
};
PromptState& Prompt() {
    static PromptState state;
    return state;
}

// Replaces the pair first so that one line break gives one mark: "a\r\nb" becomes "a^Mb", while
// replacing the single characters first would give "a^M^Mb". LoadStore turns each mark into CR LF,
// so a lone LF comes back as CR LF.
QString Escape(const QString& value) {
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("^M"));
    s.replace(QLatin1Char('\r'), QStringLiteral("^M"));
    s.replace(QLatin1Char('\n'), QStringLiteral("^M"));
    return s;
}

// The last line "NAME=..." of the lines, by name ignoring case; false when none.
bool StoredValue(const QStringList& lines, const QString& name, QString& value) {
    bool found = false;
    for (const QString& line : lines) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // The name ends at the first equals sign, so a value may contain more of them: "PATH=a=b"
        // yields "a=b". A line without one is passed over.
        if (eq < 0 || !rtl::AnsiSameText(line.left(eq), name)) continue;
        value = line.mid(eq + 1);
        found = true;
        break;
    }
    return found;
}

} // namespace

// --- items ------------------------------------------------------------------------------------------------

void TRyStoreCollectionItem::SetName(const QString& value) {
    // The check runs before FName is touched, so a refused name leaves the old one in place. A
    // blank name skips the check, which lets several unnamed items coexist.
    const QString name = value.trimmed();
    if (RyStoreCollection) {
        for (int i = 0; i < RyStoreCollection->Count(); ++i) {
            TRyStoreCollectionItem* other = RyStoreCollection->Items(i);
            if (other != this && !name.isEmpty() && rtl::AnsiSameText(other->FName, name))
                throw rtl::Exception(QStringLiteral("\"%1\" adında item mevcuttur.").arg(name));
        }
    }
    FName = rtl::AnsiUpperCase(name);
}

QString TRyStoreCollectionItem::GetDisplayName() const {
    return FName.trimmed().isEmpty() ? QStringLiteral("<.....>") : FName;
}

// The cast trusts FVarType to describe what PVar points to, so the two have to be set as a pair.
// An Extended is narrowed to double here, which is why ValueText reads the variable directly for
// that kind.
QVariant TRyStoreCollectionItem::GetValue() const {
    if (!PVar) return {};
    switch (FVarType) {
    case auVtString:
        return *static_cast<QString*>(PVar);
    case auVtBoolean:
        return *static_cast<bool*>(PVar);
    case auVtInteger:
        return *static_cast<qint32*>(PVar);
    case auVtInt64:
        return QVariant::fromValue(*static_cast<qint64*>(PVar));
    case auVtExtended:
        return double(*static_cast<long double*>(PVar));
    }
    return {};
}

QString TRyStoreCollectionItem::ValueText() const {
    if (!PVar) return {};
    switch (FVarType) {
    case auVtBoolean:
        return *static_cast<bool*>(PVar) ? QStringLiteral("True") : QStringLiteral("False");
    case auVtExtended:
        return StoreExtendedText(*static_cast<long double*>(PVar));
    default:
        return GetValue().toString();
    }
}

QString StoreExtendedText(long double value) {
    // A value that a Double holds (a program's own constant) reads back as that Double.
    const bool isDouble = (long double)(double(value)) == value;
    QString text;
    // Stops at the first precision that reads back; if none does, the 18-digit text of the last
    // round is returned.
    for (int precision = 15; precision <= 18; ++precision) {
        text = rtl::ExtendedToStrF(value, rtl::ffGeneral, precision, 0);
        long double back = 0;
        if (rtl::TryStrToFloat(text, back) && (back == value || (isDouble && double(back) == double(value)))) break;
    }
    return text;
}

bool ReadStoreValue(TauVarType type, const QString& text, QVariant& value) {
    const QString t = text.trimmed();
    bool ok = false;
    switch (type) {
    case auVtString:
        // A string keeps its surrounding blanks; the other kinds are read from the trimmed text.
        value = text;
        return true;
    case auVtBoolean:
        if (rtl::AnsiSameText(t, QStringLiteral("True")) || rtl::AnsiSameText(t, QStringLiteral("False"))) {
            value = rtl::AnsiSameText(t, QStringLiteral("True"));
            return true;
        }
        // Beyond the two words, an integer counts as a Boolean: "0" gives false, "5" gives true,
        // "yes" is refused.
        if (const qint64 n = t.toLongLong(&ok); ok) value = n != 0;
        return ok;
    case auVtInteger:
        if (const qint32 n = t.toInt(&ok); ok) value = n;
        return ok;
    case auVtInt64:
        if (const qint64 n = t.toLongLong(&ok); ok) value = QVariant::fromValue(n);
        return ok;
    case auVtExtended: {
        long double d = 0;
        ok = rtl::TryStrToFloat(t, d);
        // Stored as long double, not double, so that SetValue can recognise the type and copy it
        // without losing digits.
        if (ok) value = QVariant::fromValue(d);
        return ok;
    }
    }
    return false;
}

// Builds the message from the trimmed text, or from a wording for an empty value when nothing is
// left. A string has no invalid text, so that kind returns an empty message.
QString StoreValueError(TauVarType type, const QString& text) {
    const QString shown =
        text.trimmed().isEmpty() ? QStringLiteral("Boş değer") : QStringLiteral("\"%1\"").arg(text.trimmed());
    switch (type) {
    case auVtInteger:
        return QStringLiteral(
                   "%1 geçerli bir tam sayı değil.\r\n-2147483648 ile 2147483647 arasında bir tam sayı giriniz.")
            .arg(shown);
    case auVtInt64:
        return QStringLiteral("%1 geçerli bir tam sayı değil.\r\n-9223372036854775808 ile 9223372036854775807 "
                              "arasında bir tam sayı giriniz.")
            .arg(shown);
    case auVtExtended:
        return QStringLiteral("%1 geçerli bir sayı değil.\r\nOndalık ayırıcı olarak virgül kullanarak bir sayı giriniz "
                              "(örnek: 12,5).")
            .arg(shown);
    case auVtBoolean:
        return QStringLiteral("%1 geçerli bir değer değil.\r\nTrue veya False giriniz.").arg(shown);
    case auVtString:
        break;
    }
    return QString();
}

void TRyStoreCollectionItem::SetValue(const QVariant& value) {
    if (!PVar) return;
    QVariant v = value;
    // Text goes through the same parser as the list's input, so "12,5" is read with the decimal
    // comma. Values of other types skip it and rely on the QVariant conversions below.
    if (value.typeId() == QMetaType::QString && !ReadStoreValue(FVarType, value.toString(), v)) return;
    bool ok = true;
    switch (FVarType) {
    case auVtString:
        *static_cast<QString*>(PVar) = v.toString();
        break;
    case auVtBoolean:
        *static_cast<bool*>(PVar) = v.toBool();
        break;
    case auVtInteger: {
        const qint32 n = v.toInt(&ok);
        if (ok) *static_cast<qint32*>(PVar) = n;
        break;
    }
    case auVtInt64: {
        const qint64 n = v.toLongLong(&ok);
        if (ok) *static_cast<qint64*>(PVar) = n;
        break;
    }
    case auVtExtended: {
        const long double d =
            v.metaType() == QMetaType::fromType<long double>() ? v.value<long double>() : v.toDouble(&ok);
        if (ok) *static_cast<long double*>(PVar) = d;
        break;
    }
    }
}

// --- collection -------------------------------------------------------------------------------------------

bool TRyStoreCollection::DoesNameExist(const QString& Name) const {
    return FindItem(Name) != nullptr;
}

// The loop runs to the end, so a later match replaces an earlier one. A blank name matches an
// unnamed item.
TRyStoreCollectionItem* TRyStoreCollection::FindItem(const QString& AItemName) const {
    const QString name = AItemName.trimmed();
    TRyStoreCollectionItem* found = nullptr;
    for (const auto& item : m_items)
        if (rtl::AnsiSameText(item->Name(), name)) found = item.get();
    return found;
}

TRyStoreCollectionItem* TRyStoreCollection::Add() {
    return Insert(Count());
}

TRyStoreCollectionItem* TRyStoreCollection::Insert(int Index) {
    // An index outside the list is clamped: -1 inserts at the front, anything above Count()
    // appends.
    Index = qBound(0, Index, Count());
    auto item = std::make_unique<TRyStoreCollectionItem>(this);
    // The collection owns the item. Later insertions move just the owning pointers, so this
    // address stays valid until the item is removed from the collection.
    TRyStoreCollectionItem* p = item.get();
    m_items.insert(m_items.begin() + Index, std::move(item));
    return p;
}

// --- store file -------------------------------------------------------------------------------------------

QString AdminStoreEncode(const QStringList& plainLines, const QString& key) {
    // CR LF separates the settings, so line breaks inside values must already have been replaced
    // by Escape; a raw one would split a setting in two when read back.
    return core::MadEncrypt(plainLines.join(QStringLiteral("\r\n")).trimmed(), key);
}

QStringList AdminStoreDecode(const QString& content, const QString& key) {
    const QString plain = core::MadDecrypt(content.trimmed(), key);
    // Splitting an empty text would give a list with one empty line, so this case returns a list
    // with none.
    if (plain.isEmpty()) return {};
    QStringList lines = plain.split(QStringLiteral("\r\n"));
    for (QString& l : lines)
        l.remove(QLatin1Char('\r'));
    return lines;
}

// --- the component ----------------------------------------------------------------------------------------

namespace {
// The entries are guarded pointers: a destroyed component leaves a null, which the next
// constructor removes. Loops over the list have to test for null.
QList<QPointer<TRyAdminUser>>& Instances() {
    static QList<QPointer<TRyAdminUser>> list;
    return list;
}
} // namespace

TRyAdminUser::TRyAdminUser(vcl::TComponent* AOwner)
    : vcl::TObjectComponent(AOwner), FRyStore(std::make_unique<TRyStoreCollection>(this)) {
    Instances().removeAll(nullptr);
    Instances() << QPointer<TRyAdminUser>(this);
    SetMessageHandler(WM_ADMIN_INSTALL, [this](vcl::TMessage&) { InstallShortCut(); });
    SetMessageHandler(WM_ADMIN_SHORTCUT, [this](vcl::TMessage&) { ShortCutPressed(); });
    SetMessageHandler(WM_ADMIN_MASK, [](vcl::TMessage&) { MaskPasswordField(); });
    // The key hook is created when this message is handled, not during construction; the handlers
    // above have to be registered by then.
    vcl::PostMessage(this, WM_ADMIN_INSTALL);
    FCsDesigning = false;
    LoginState = false;
    FSifirlama = true;
    FAdminUserPass = core::settings::AdminUserPassword();
}

TRyAdminUser::~TRyAdminUser() = default;

QString TRyAdminUser::About() const {
    return QStringLiteral("Yönetici ayarları 1.0");
}

void TRyAdminUser::InstallShortCut() {
    // A repeated install message must not create another hook.
    if (FCompLoaded) return;
    FCompLoaded = true;
    const QKeySequence adminKey = vcl::TextToShortCut(ShortCut());
    FShortCutLink = std::make_unique<vcl::TShortCutLink>([this, adminKey](QKeyEvent& Msg, bool&) {
        // The keypad flag is masked out so that it alone cannot make the comparison fail. A match
        // merely posts a message, so the prompt opens after the key event has been dealt with.
        const QKeySequence pressed(QKeyCombination(Msg.modifiers() & ~Qt::KeypadModifier, Qt::Key(Msg.key())));
        if (pressed == adminKey) vcl::PostMessage(this, WM_ADMIN_SHORTCUT);
    });
}

void TRyAdminUser::ShortCutPressed() {
    PromptState& prompt = Prompt();
    if (prompt.open) {
        prompt.list << QPointer<TRyAdminUser>(this);
        return;
    }
    prompt.list.clear();
    prompt.list << QPointer<TRyAdminUser>(this);
    // InputQuery blocks until the dialog closes, so the masking has to be queued beforehand; the
    // message is handled once the dialog's own event loop runs.
    vcl::PostMessage(this, WM_ADMIN_MASK);
    // Must be set before the other components' messages are delivered below, or each of them would
    // start its own prompt.
    prompt.open = true;
    prompt.entered.clear();
    // The other components' messages of the same key press join this prompt.
    for (const QPointer<TRyAdminUser>& other : Instances())
        if (other && other != this) QCoreApplication::sendPostedEvents(other, 0);
    QString entered;
    general::TRyGenelCmp* genel = general::DefaultGenelCmp();
    const auto tr = [genel](const QString& text) { return genel ? genel->_(text) : text; };
    const bool ok = vcl::InputQuery(tr(QStringLiteral("Admin Girişi")), tr(QStringLiteral("Giriş Şifresi")), entered);
    prompt.open = false;
    if (!ok) return; // cancelled: nothing opens
    const QString text = entered.trimmed();
    entered.fill(QLatin1Char(' '));
    if (text.isEmpty()) return;
    // A copy, because prompt.open is already false: a new press while a list is shown may clear
    // and refill the shared one during this loop.
    const QList<QPointer<TRyAdminUser>> list = prompt.list;
    prompt.list.clear();
    for (const QPointer<TRyAdminUser>& c : list) {
        // Components may have different passwords; those that do not match the entry are skipped.
        // If several match, their lists open one after another.
        if (!c || rtl::AnsiLowerCase(c->FAdminUserPass) != rtl::AnsiLowerCase(text)) continue;
        if (!c->LoginState) vcl::CallEvent(c->FLogin, static_cast<QObject*>(c.data()));
        // The login handler may have freed the component, so the guarded pointer is tested again.
        if (!c) continue;
        c->LoginState = true;
        // The owner may be freed while the list is open, and the list with it.
        QPointer<TK_AdminUserStoreListF> form = new TK_AdminUserStoreListF(c);
        form->ShowModal();
        // If the owner took the form with it, the pointer is null here and the delete does
        // nothing.
        delete form.data();
    }
}

void TRyAdminUser::MaskPasswordField() {
    // The open password prompt: its edit shows stars.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* dialog = qobject_cast<QInputDialog*>(w)) {
            dialog->setTextEchoMode(QLineEdit::Password);
            return;
        }
    }
}

void TRyAdminUser::SetFileName(const QString& value) {
    // Setting the same name again does not reread the file; LoadStore has to be called for that.
    if (value == FFileName) return;
    FFileName = value;
    LoadStore();
}

TRyStoreCollectionItem* TRyAdminUser::Add(const QString& AName, const QString& AAciklama, void* AVar,
                                          TauVarType AVarType, bool AIniSave) {
    // Testing first turns a duplicate into a null result, where SetName would raise an exception.
    if (FRyStore->DoesNameExist(AName)) return nullptr;
    TRyStoreCollectionItem* item = FRyStore->Add();
    item->SetName(AName);
    item->FAciklama = AAciklama;
    item->PVar = AVar;
    item->FVarType = AVarType;
    item->FIniSave = AIniSave;
    // Comes last because loading writes through PVar and depends on the kind and the save flag. It
    // goes over all the items, so settings registered earlier receive their stored values again,
    // replacing changes not yet saved.
    LoadStore();
    return item;
}

void TRyAdminUser::ApplyValue(TRyStoreCollectionItem* item, const QVariant& value) {
    QVariant newValue = value;
    // The handler gets the old value and may alter the new one; what it leaves there is written,
    // provided it converts to the item's kind.
    if (FStoreChangeValue) FStoreChangeValue(item, item->GetValue(), newValue);
    item->SetValue(newValue);
}

void TRyAdminUser::LoadStore() {
    if (FFileName.isEmpty() || FCsDesigning) return;
    // Created even when there is no file yet, since SaveStore does nothing while this is null.
    if (!FStrings) FStrings = std::make_unique<QStringList>();
    QFile file(win::LocalPath(FFileName));
    // When the file is absent or cannot be opened, the lines from the previous read or write stay
    // and are applied below.
    if (file.exists() && file.open(QIODevice::ReadOnly))
        *FStrings = AdminStoreDecode(rtl::Cp1254ToUnicode(file.readAll()), core::settings::AdminStoreKey());
    for (int i = 0; i < FRyStore->Count(); ++i) {
        TRyStoreCollectionItem* item = FRyStore->Items(i);
        QString value;
        if (!item->FIniSave || !StoredValue(*FStrings, item->Name(), value)) continue;
        value.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
        // A blank stored value leaves the variable as the program set it. The marks are expanded
        // first, so a value of just "^M" counts as blank too.
        if (value.trimmed().isEmpty()) continue;
        ApplyValue(item, value);
    }
}

void TRyAdminUser::SaveStore() {
    if (!FStrings) return;
    QStringList lines;
    for (int i = 0; i < FRyStore->Count(); ++i) {
        TRyStoreCollectionItem* item = FRyStore->Items(i);
        if (!item->FIniSave) continue;
        // The lines come from the variables' current values, not from the lines read earlier, so a
        // name that is not registered at this moment drops out of the file.
        lines << item->Name() + QLatin1Char('=') + Escape(item->ValueText());
    }
    const QString key = core::settings::AdminStoreKey();
    const QString content = AdminStoreEncode(lines, key);
    QString reason;
    if (!rtl::TrySaveBytesToFile(win::LocalPath(FFileName), rtl::UnicodeToCp1254(content), &reason))
        throw rtl::EFCreateError(
            QStringLiteral("Yönetici ayarları dosyası yazılamadı: %1\r\n%2").arg(FFileName, reason));
    *FStrings = AdminStoreDecode(content, key);
}

// Neither the variables nor the lines in memory are changed, so a later SaveStore writes the file
// again from the current values.
void TRyAdminUser::Sifirla() {
    if (const QString file = win::LocalPath(FFileName); !file.isEmpty() && QFile::exists(file)) QFile::remove(file);
    FSifirlama = true;
}

void InitialiseAdminUserUnit() {
    // The call constructs the function-local static now instead of at the first key press.
    Prompt();
}

} // namespace controls

#pragma once
// TRyAdminUser: hidden settings of a program that support staff change on the customer's machine. The program
// registers named settings, each bound to one of its variables; Shift+Ctrl+Alt+A anywhere asks for the password
// and opens the list of settings, whose values are kept per user in an enciphered store file.

#include "platform/vcl/Application.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

namespace controls {

enum TauVarType { auVtString, auVtBoolean, auVtInteger, auVtInt64, auVtExtended };

class TRyAdminUser;
class TRyStoreCollection;

// One registered setting.
class TRyStoreCollectionItem {
public:
    explicit TRyStoreCollectionItem(TRyStoreCollection* collection) : RyStoreCollection(collection) {}
    QString Name() const { return FName; }
    // Stored trimmed and upper-cased; raises rtl::Exception when another item of the collection has the name.
    void SetName(const QString& value);
    QString GetDisplayName() const;
    // The bound variable's value by VarType; unassigned when nothing is bound.
    QVariant GetValue() const;
    // Writes the bound variable; a value that does not convert to the kind leaves it as it was.
    void SetValue(const QVariant& value);
    // The bound variable's value as the store file and the list write it: True or False for a Boolean, an Extended
    // with all its digits; empty when nothing is bound.
    QString ValueText() const;

    QString FAciklama;
    bool FIniSave = true;
    TauVarType FVarType = auVtBoolean;
    TRyStoreCollection* RyStoreCollection;
    // QString*, bool*, qint32*, qint64* or long double* by FVarType; null: unbound.
    void* PVar = nullptr;

private:
    QString FName;
};

class TRyStoreCollection {
public:
    explicit TRyStoreCollection(TRyAdminUser* owner) : RyAdminUser(owner) {}
    int Count() const { return int(m_items.size()); }
    TRyStoreCollectionItem* Items(int index) const { return m_items.at(size_t(index)).get(); }
    bool DoesNameExist(const QString& Name) const;
    // The last item of that name (ignoring case), or null.
    TRyStoreCollectionItem* FindItem(const QString& AItemName) const;
    TRyStoreCollectionItem* Add();
    TRyStoreCollectionItem* Insert(int Index);
    void Clear() { m_items.clear(); }
    TRyAdminUser* RyAdminUser;

private:
    std::vector<std::unique_ptr<TRyStoreCollectionItem>> m_items;
};

using TStoreChangeValue =
    std::function<void(TRyStoreCollectionItem* AStoreItem, const QVariant& AOldValue, QVariant& ANewValue)>;

// Reads `text` as a value of the kind: any text for a string; True, False or an integer for a Boolean; a decimal
// integer in the kind's range; a number in the default format settings (decimal comma) for Extended. False, and
// `value` unchanged, when the text is not such a value.
bool ReadStoreValue(TauVarType type, const QString& text, QVariant& value);
// An Extended value as text with the fewest digits (15 to 18) that read back as the same value.
QString StoreExtendedText(long double value);
// What the list tells the user of a text that is not a value of the kind.
QString StoreValueError(TauVarType type, const QString& text);

// Messages of the component's hidden window.
inline constexpr unsigned WM_ADMIN_INSTALL = 5120;
inline constexpr unsigned WM_ADMIN_SHORTCUT = 5121;
inline constexpr unsigned WM_ADMIN_MASK = 5122;

// The store file's plain lines (NAME=value, line breaks in values as "^M") and its enciphered content.
QString AdminStoreEncode(const QStringList& plainLines, const QString& key);
// The plain lines; empty when the text does not decipher.
QStringList AdminStoreDecode(const QString& content, const QString& key);

class TRyAdminUser : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QString ShortCut READ ShortCut WRITE SetShortCut)
public:
    explicit TRyAdminUser(vcl::TComponent* AOwner = nullptr);
    ~TRyAdminUser() override;

    TRyStoreCollection* RyStore() const { return FRyStore.get(); }
    QString FileName() const { return FFileName; }
    // A different name is stored and the store loaded from it.
    void SetFileName(const QString& value);
    QString About() const;
    void SetAbout(const QString&) {}
    QString ShortCut() const { return QStringLiteral("Shift+Ctrl+Alt+A"); }
    void SetShortCut(const QString&) {}
    // The password of the list (never shown or logged); its default is a setting of the system.
    QString ShortCutPass() const { return FAdminUserPass; }
    Q_INVOKABLE void SetShortCutPass(const QString& value) { FAdminUserPass = value; }

    // Registers a setting bound to the variable and loads its stored value into it; null when the name is taken.
    TRyStoreCollectionItem* Add(const QString& AName, const QString& AAciklama, void* AVar, TauVarType AVarType,
                                bool AIniSave);
    Q_INVOKABLE void LoadStore();
    // Raises EFCreateError (the lines stay as they were) when the file cannot be written.
    Q_INVOKABLE void SaveStore();
    // Deletes the store file and marks the store as reset.
    Q_INVOKABLE void Sifirla();
    // The plain lines of the store as last read or written (empty before the first load).
    QStringList StoreLines() const { return FStrings ? *FStrings : QStringList(); }
    // Runs the handler (when given) and puts the value into the item's variable.
    void ApplyValue(TRyStoreCollectionItem* item, const QVariant& value);

    TStoreChangeValue FStoreChangeValue;
    vcl::TNotifyEvent FLogin;
    QString SilentLoginKey;
    bool FCsDesigning = false, FCompLoaded = false, FSifirlama = false;
    bool LoginState = false;

private:
    void InstallShortCut();
    void ShortCutPressed();
    static void MaskPasswordField();

    std::unique_ptr<TRyStoreCollection> FRyStore;
    std::unique_ptr<vcl::TShortCutLink> FShortCutLink;
    QString FFileName;
    std::unique_ptr<QStringList> FStrings;
    QString FAdminUserPass;
};

// The unit's initialisation: the process-wide list of the components whose short cut fired while the
// password prompt is open.
void InitialiseAdminUserUnit();

} // namespace controls

#pragma once
// TRYSurumKontrol: asks the maker's version-check service which version of the program is current and tells
// the user when an update is due, on demand or hidden, and every few days by a per-machine settings file.

#include "general/RyGuarded.h"
#include "platform/vcl/Component.h"

#include <QPixmap>
#include <QString>

namespace general {

class TRyGenelCmp;

class TRYSurumKontrol : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QPixmap Picture READ GetPicture WRITE SetPicture)
    Q_PROPERTY(QString Host MEMBER Host)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(QString GetFileName MEMBER GetFileName)
    Q_PROPERTY(QString SaveFileName MEMBER SaveFileName)
    Q_PROPERTY(QString ProgName MEMBER ProgName)
    Q_PROPERTY(QString ProgKod MEMBER ProgKod)
    Q_PROPERTY(QString ProgVers MEMBER ProgVers)
    Q_PROPERTY(QString LCompany MEMBER LCompany)
    Q_PROPERTY(QString Abuout READ Abuout)
    Q_PROPERTY(QString DwnlAdres MEMBER DwnlAdres)
    Q_PROPERTY(QString WebServicePage MEMBER WebServicePage)
    Q_PROPERTY(bool OtoKontrol MEMBER OtoKontrol)
    Q_PROPERTY(bool UpdateButtonVisible MEMBER UpdateButtonVisible)
    Q_PROPERTY(QString UpdateMessageText MEMBER UpdateMessageText)
public:
    explicit TRYSurumKontrol(vcl::TComponent* AOwner = nullptr);
    ~TRYSurumKontrol() override;

    // One check; true when an update is due. Hidden: the form shows only then.
    Q_INVOKABLE bool Execute(bool GizliKontrol);
    // The automatic check: a hidden check when the settings say it is on and due.
    Q_INVOKABLE void OtoKontrolYap();
    // "<IniDizini>guncellemeayar_<machine>.ini".
    Q_INVOKABLE QString AyarDosyasi() const;
    QString Abuout() const { return QStringLiteral("s1.05"); }
    // The picture is copied in, never shared.
    QPixmap GetPicture() const { return Picture; }
    void SetPicture(const QPixmap& value) { Picture = value; }

    QString Caption;
    QPixmap Picture;
    QString Host, UserName;
    // Never shown or logged: scripts set it as a field (the script host's field table) but never read it back.
    QString Password;
    int Port = 21;
    QString GetFileName, SaveFileName, ProgName, ProgKod, ProgVers, LCompany, DwnlAdres, WebServicePage;
    bool OtoKontrol = false;
    bool UpdateButtonVisible = true;
    QString UpdateMessageText;
    // Translation, messages, folders and the machine name; the host sets it. Null once that component is freed.
    TGuarded<TRyGenelCmp> RyGenel;
};

} // namespace general

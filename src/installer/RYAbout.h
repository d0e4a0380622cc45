#pragma once
// TRYAbout: the about box as a component; Execute shows it.

#include "platform/vcl/Component.h"

#include <QPointer>
#include <QStringList>

namespace installer {

class TRYAbout : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString About READ About)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString ProgramName READ ProgramName WRITE SetProgramName)
    Q_PROPERTY(QString ProgramVersion READ ProgramVersion WRITE SetProgramVersion)
    Q_PROPERTY(QStringList Team READ Team WRITE SetTeam)
    Q_PROPERTY(QString UyariMetni READ UyariMetni WRITE SetUyariMetni)
public:
    explicit TRYAbout(vcl::TComponent* AOwner = nullptr);
    ~TRYAbout() override;

    QString About() const { return QStringLiteral("s1.04"); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    QString ProgramName() const { return FProgramName; }
    void SetProgramName(const QString& value) { FProgramName = value; }
    QString ProgramVersion() const { return FProgramVersion; }
    void SetProgramVersion(const QString& value) { FProgramVersion = value; }
    QStringList Team() const { return FTeam; }
    void SetTeam(const QStringList& value) { FTeam = value; }
    QString UyariMetni() const { return FUyariMetni; }
    void SetUyariMetni(const QString& value) { FUyariMetni = value; }

    // The general component; the about form is translated with its translator (its "FileSearch").
    QPointer<QObject> RyGenel;

    // Builds the about form from the properties, shows it modally and frees it.
    void Execute();

private:
    QString FCaption, FProgramName, FProgramVersion, FUyariMetni;
    QStringList FTeam;
};

} // namespace installer

#pragma once
// TRYFormHeader: the coloured title strip at the top of the family's forms: a horizontal gradient, an
// optional picture (or a round mark) at its left and a bold title.

#include "platform/vcl/ExtCtrls.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QPointer>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyImageList.h")

namespace controls {

class TImageList;
class TMenuItem;

class TRYFormHeader : public vcl::TPanel {
    Q_OBJECT
    Q_PROPERTY(QColor StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(QColor TitleFontColor READ TitleFontColor WRITE SetTitleFontColor)
    Q_PROPERTY(QObject* ImageList READ ImageListObject)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QObject* MenuItem READ MenuItemObject)
    Q_PROPERTY(QString About READ About)
public:
    explicit TRYFormHeader(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRYFormHeader() override;

    QColor StartColor() const { return FStartColor; }
    void SetStartColor(const QColor& value);
    QColor EndColor() const { return FEndColor; }
    void SetEndColor(const QColor& value);
    QString Title() const { return FTitle; }
    void SetTitle(const QString& value);
    QFont TitleFont() const { return FTitleFont; }
    void SetTitleFont(const QFont& value);
    QColor TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(const QColor& value);
    TImageList* ImageList() const { return FImageList; }
    Q_INVOKABLE void SetImageList(TImageList* value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TMenuItem* MenuItem() const { return FMenuItem; }
    Q_INVOKABLE void SetMenuItem(TMenuItem* value);
    Q_INVOKABLE bool ElipsCiz() const { return FElipsCiz; }
    Q_INVOKABLE void SetElipsCiz(bool value);
    QString About() const { return QStringLiteral("s1.02"); }

    // Copies another header's title colour and gradient colours, and with ImageAktar its pictures.
    Q_INVOKABLE void AssignComponent(TRYFormHeader* AHeader, bool ImageAktar);
    Q_INVOKABLE QString GetTanim() const;

    // Where the title starts and the index of the picture in effect (-1: none).
    Q_INVOKABLE int TitleLeft() const;
    Q_INVOKABLE int EffectiveImageIndex() const;

    vcl::TNotifyEvent OnTitleChange;
    vcl::TNotifyEvent OnImageIndexChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    QObject* ImageListObject() const;
    QObject* MenuItemObject() const;

    QColor FStartColor;
    QColor FEndColor;
    QString FTitle;
    QFont FTitleFont;
    QColor FTitleFontColor;
    TImageList* FImageList = nullptr;
    int FImageIndex = -1;
    QMetaObject::Connection FImageChangeLink;
    TMenuItem* FMenuItem = nullptr;
    bool FElipsCiz = false;
};

} // namespace controls

/*
 * Two Delphi-style buttons laid over Qt button classes. Caption, Glyph, Down and Flat pass
 * straight through to Qt's text, icon, checked and autoRaise state, so nothing has to be kept in
 * step. The speed button stores just its group index and its all-up permission.
 */
#pragma once
// Bitmap button and speed button.

#include "platform/vcl/StdCtrls.h"

#include <QIcon>
#include <QToolButton>

namespace vcl {

class TBitBtn : public TButton {
    Q_OBJECT
    Q_PROPERTY(QIcon Glyph READ Glyph WRITE SetGlyph)
public:
    explicit TBitBtn(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    QIcon Glyph() const { return icon(); }
    void SetGlyph(const QIcon& value) { setIcon(value); }
};

class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QIcon Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
public:
    explicit TSpeedButton(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TSpeedButton() override;
    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    QIcon Glyph() const { return icon(); }
    void SetGlyph(const QIcon& value) { setIcon(value); }
    // False while the button is not checkable, as Qt then holds no checked state.
    bool Down() const { return isChecked(); }
    // In a group (GroupIndex > 0) a button going down raises the others of its group under the same parent.
    void SetDown(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return m_allowAllUp; }
    // Takes the permission without touching the checked state: a button that is down stays down.
    void SetAllowAllUp(bool value) { m_allowAllUp = value; }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }
    void Click() override;

private:
    // A new button starts outside any group, since grouping needs an index above 0.
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
};

} // namespace vcl

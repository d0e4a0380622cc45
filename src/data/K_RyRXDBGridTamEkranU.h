#pragma once
// The full-screen view of a grid: the grid's data over the whole screen, read only, with larger or smaller
// text and an optional automatic refresh every few minutes. The interval and the text size are kept per
// source grid in "GridFullScreen.Ini" of the user's grid folder.

#include "platform/vcl/Forms.h"

#include <QPointer>
#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
namespace data {

class TRYRXDBGrid;

} // namespace data

namespace rtl {
class TStringList;
}
namespace vcl {
class TTimer;
}

namespace data {

class TK_RyRXDBGridTamEkranF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TK_RyRXDBGridTamEkranF(vcl::TComponent* AOwner = nullptr);
    ~TK_RyRXDBGridTamEkranF() override;

    // Shows the data of `grid` (its data source, columns, colouring and footer); `genel` names the files.
    Q_INVOKABLE void SetGrid(TRYRXDBGrid* grid, vcl::TComponent* genel);
    TRYRXDBGrid* SourceGrid() const { return FGrid; }
    int FontSize() const { return FFontSize; }
    // Key prefix of the source grid in the settings file: form class + "_" + grid name.
    QString SettingsKey() const;
    // The settings file; empty without a general component.
    QString SettingsFileName() const;

    // Form components.
    TRYRXDBGrid* RYRXDBGrid1;
    QPushButton* Button1;
    QFrame* sPanel1;
    QLabel* Label1;
    QSpinBox* sSpinEdit1;
    QToolButton* SpeedButtonBuyult;
    QToolButton* sSpeedButton2;
    QToolButton* sSpeedButton1;
    // The refresh timer: disabled while the minutes are 0; each tick reads the source's data set afresh.
    vcl::TTimer* Timer1;

    void SpeedButtonBuyultClick(QObject* Sender);
    void sSpeedButton1Click(QObject* Sender);
    void sSpinEdit1Change(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void ApplyFontSize(int Value);

protected:
    // Esc closes the view, also from the grid (which would otherwise cancel the shared record's edit).
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();

    int FFontSize = 0;
    std::unique_ptr<rtl::TStringList> FList;
    QPointer<TRYRXDBGrid> FGrid;
    QPointer<QObject> FRyGenel;
};

} // namespace data

#pragma once
// TRYProgress: a light progress bar drawn off-screen, with a floating-point range, an optional caption with the
// position, and the percentage drawn over the bar in inverted colours.

#include "platform/vcl/Control.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace controls {

class TRYProgress : public QWidget, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(vcl::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(QPixmap BackImage READ BackImage WRITE SetBackImage)
    Q_PROPERTY(QPixmap ForeImage READ ForeImage WRITE SetForeImage)
    Q_PROPERTY(TOreiention Oriention READ Oriention WRITE SetOriention)
    Q_PROPERTY(QString Statement READ Statement WRITE SetStatement)
    Q_PROPERTY(bool ShowPosition READ ShowPosition WRITE SetShowPosition)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(QString About READ About)
public:
    // The names are the reverse of the drawing: ryVertical fills left to right, ryHorizontal bottom up.
    enum TOreiention { ryHorizontal, ryVertical };
    Q_ENUM(TOreiention)
    using TProgressChangeText = std::function<void(QObject* Sender, QString& Txt)>;

    explicit TRYProgress(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TRYProgress() override;

    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor& value);
    QColor ForeColor() const { return FForeColor; }
    void SetForeColor(const QColor& value);
    // bsNone or bsSingle.
    vcl::TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(vcl::TFormBorderStyle value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);
    double Position() const { return FPosition; }
    // Ignored when equal or negative; a value above Max keeps the old one. Paints at once when visible.
    void SetPosition(double value);
    double Max() const { return FMax; }
    void SetMax(double value);
    double Min() const { return FMin; }
    // Not negative; the drawing does not use it.
    void SetMin(double value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value);
    QPixmap BackImage() const { return FBackImage; }
    void SetBackImage(const QPixmap& value);
    QPixmap ForeImage() const { return FForeImage; }
    void SetForeImage(const QPixmap& value);
    TOreiention Oriention() const { return FOriention; }
    // A new orientation starts again at position 0.
    void SetOriention(TOreiention value);
    QString Statement() const { return FStatement; }
    void SetStatement(const QString& value);
    bool ShowPosition() const { return FShowPosition; }
    void SetShowPosition(bool value);
    bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
    void SetParentFont(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value) { FParentShowHint = value; }
    QString About() const { return QStringLiteral("s1.03"); }

    // The percentage worked out by the last paint, rounded.
    Q_INVOKABLE int GetPosition() const;
    Q_INVOKABLE QString GetTanim() const;
    // The caption the next paint draws (before OnProgressChangeText).
    Q_INVOKABLE QString CaptionText() const;

    // The whole control as the last paint drew it.
    const QImage& TmpBmp() const { return FTmpBmp; }

    TProgressChangeText OnProgressChangeText;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the control into TmpBmp.
    virtual void Paint();

private:
    QColor FBackColor;
    QColor FForeColor;
    vcl::TFormBorderStyle FBorderStyle = vcl::bsSingle;
    bool FCtl3D = true;
    double FPosition = 0;
    double FMax = 100;
    double FMin = 0;
    double FCurValue = 0;
    bool FShowText = true;
    TOreiention FOriention = ryVertical;
    QPixmap FBackImage;
    QPixmap FForeImage;
    QImage FTmpBmp;
    QImage FTxtBmp;
    QString FStatement;
    bool FShowPosition = false;
    bool FParentShowHint = true;
};

} // namespace controls

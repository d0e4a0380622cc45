// A script host whose script builds a form: a picture drawn on a bitmap (saved as PNG and read back through a
// stream into an image control), and two buttons that open the colour and the font dialog and redraw with the
// choice. Arguments: the seconds the form stays up (8 by default), and "renk" or "yazi" to open that dialog by
// itself after a second.
#include "general/RyGenelU.h"
#include "scripting/RyPascalScriptU.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {

// Kur is the entry point: it builds the form, draws once through Ciz and starts a one-second
// timer. Zamanla switches that timer off before opening a dialog, so it fires once. Both buttons
// lead back to Ciz, which redraws everything from Dolgu and YaziD.Font. The bars stand on the
// lowest grid line, y = 210, and grow by 28: the first is Rectangle(60, 182, 100, 210), the sixth
// Rectangle(390, 42, 430, 210). Ac and TempKlasor are not declared here; the host supplies them.
const char* const kScript = R"(
var F: TForm; Resim: TImage; Renk: TButton; Yazi: TButton; Zaman: TTimer;
    RenkD: TColorDialog; YaziD: TFontDialog; Dolgu: TColor;

procedure Ciz;
var B: TBitmap; M: TMemoryStream; i: Integer;
begin
  B := TBitmap.Create;
  B.SetSize(480, 260);
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.FillRect(Rect(0, 0, 480, 260));
  B.Canvas.Pen.Color := clGray;
  for i := 0 to 5 do begin B.Canvas.MoveTo(40, 30 + i * 36); B.Canvas.LineTo(460, 30 + i * 36); end;
  B.Canvas.Pen.Color := clBlack;
  for i := 0 to 5 do begin
    B.Canvas.Brush.Color := Dolgu;
    B.Canvas.Rectangle(60 + i * 66, 210 - (i + 1) * 28, 100 + i * 66, 210);
  end;
  B.Canvas.Brush.Color := clYellow;
  B.Canvas.Ellipse(44, 4, 84, 44);
  B.Canvas.Brush.Style := bsClear;
  B.Canvas.Font.Name := YaziD.Font.Name;
  B.Canvas.Font.Size := YaziD.Font.Size;
  B.Canvas.Font.Style := YaziD.Font.Style;
  B.Canvas.Font.Color := YaziD.Font.Color;
  B.Canvas.TextOut(60, 220, 'Aylık satışlar (₺): Ocak – Haziran');
  B.SaveToFile(TempKlasor + 'cizim.png');
  M := TMemoryStream.Create;
  M.LoadFromFile(TempKlasor + 'cizim.png');
  Resim.Picture.LoadFromStream(M);
  M.Free;
  B.Free;
end;

procedure RenkSec(Sender: TObject);
begin
  RenkD.Color := Dolgu;
  if RenkD.Execute then begin Dolgu := RenkD.Color; Ciz; end;
end;

procedure YaziSec(Sender: TObject);
begin
  if YaziD.Execute then Ciz;
end;

procedure Zamanla(Sender: TObject);
begin
  Zaman.Enabled := False;
  if Ac = 'renk' then RenkSec(nil);
  if Ac = 'yazi' then YaziSec(nil);
end;

procedure Kur;
begin
  Dolgu := clTeal;
  F := TForm.Create(nil);
  F.Caption := 'Script ile çizim';
  F.ClientWidth := 500; F.ClientHeight := 330;
  Resim := TImage.Create(F); Resim.Parent := F;
  Resim.Left := 10; Resim.Top := 10; Resim.Width := 480; Resim.Height := 260;
  Renk := TButton.Create(F); Renk.Parent := F;
  Renk.Left := 10; Renk.Top := 285; Renk.Width := 140; Renk.Height := 32; Renk.Caption := 'Renk Seç...';
  Renk.OnClick := RenkSec;
  Yazi := TButton.Create(F); Yazi.Parent := F;
  Yazi.Left := 160; Yazi.Top := 285; Yazi.Width := 140; Yazi.Height := 32; Yazi.Caption := 'Yazı Tipi...';
  Yazi.OnClick := YaziSec;
  RenkD := TColorDialog.Create(F);
  YaziD := TFontDialog.Create(F);
  YaziD.Font.Size := 12;
  YaziD.Font.Color := clNavy;
  Ciz;
  F.Show;
  Zaman := TTimer.Create(F); Zaman.Interval := 1000; Zaman.OnTimer := Zamanla; Zaman.Enabled := True;
end;
)";

} // namespace

// Hosts the script: variables are added before Compile() because the script text refers to them,
// then Kur is run once and returns with the form showing. From there the event loop delivers the
// script's button and timer events.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Turkish, as the program's start-up sets it
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Must live as long as the application uses it, since installTranslator() does not take
    // ownership. QLocale() below is the default set just above, so the order matters.
    QTranslator qt;
    if (qt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8;
    const QString open = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Removed with its contents when main returns. Each redraw writes and reads cizim.png here, so
    // it has to outlast the event loop.
    QTemporaryDir temp;
    general::TRyGenelCmp genel;
    scripting::TRyPascalScript host;
    host.SetComponent(&genel, nullptr);
    host.FRegisterAllClass = true;
    host.AddVariable(QStringLiteral("Ac"), scripting::VtString, open);
    // The slash is added because the script joins the file name directly: TempKlasor +
    // 'cizim.png'.
    host.AddVariable(QStringLiteral("TempKlasor"), scripting::VtString, QString(temp.path() + u'/'));
    // Decoded as UTF-8 so that the Turkish letters and the lira sign in the captions and drawn
    // text survive.
    const scripting::TCompileResult r = host.Compile(QString::fromUtf8(kScript));
    if (!r.Compile) {
        std::fprintf(stderr, "%s\n", qPrintable(r.HataMsg));
        return 1;
    }
    bool ok = false;
    // Compiling and running fail separately: a compile error is reported from r.HataMsg, a runtime
    // error in Kur through ok and ExecErrorToString(). Either one ends the program with code 1
    // before the event loop starts.
    host.PSScript().ExecuteFunction({}, QStringLiteral("Kur"), &ok);
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(host.PSScript().ExecErrorToString()));
        return 1;
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}

// The graphics import: scripts draw on bitmaps with pens, brushes and fonts, copy between canvases, save pictures
// as PNG and read them back from files and streams; an image control shows what a script draws on its canvas; a
// font a script makes is a font like a control's.

#include "ImportHost.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Runs scripts that draw with the graphics import and checks them from two sides: by what the
// script reads back and prints, and by the pixels Qt finds in the saved file or in the control.
// Script colours are integers with red in the lowest byte, so clRed prints as 255 and clBlue as
// 16711680, while the Qt side compares QColor values. Tests with controls lend the script a form
// of their own: the variable is declared at compile time through extra and gets its value in
// OnExecute.
QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

} // namespace

TEST(ImportGraphics, AScriptDrawsOnABitmapAndSavesItAsPng) {
    ImportHost h;
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var B: TBitmap;
begin
  B := TBitmap.Create;
  B.SetSize(40, 30);
  B.Canvas.Brush.Color := clYellow;
  B.Canvas.FillRect(Rect(0, 0, 40, 30));
  B.Canvas.Pen.Color := clRed;
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.Rectangle(5, 5, 15, 15);
  B.Canvas.Pen.Color := clBlue;
  B.Canvas.Pen.Width := 1;
  B.Canvas.MoveTo(0, 20);
  B.Canvas.LineTo(39, 20);
  B.Canvas.Pixels[35, 2] := clLime;
  B.Canvas.Brush.Style := bsClear;
  B.Canvas.Pen.Color := clBlack;
  B.Canvas.Ellipse(20, 0, 30, 10);
  Print(IntToStr(B.Canvas.Pixels[5, 5]) + ' ' + IntToStr(B.Canvas.Pixels[10, 10]) + ' ' + IntToStr(B.Canvas.Pixels[99, 0]));
  Print(IntToStr(B.Canvas.PenPos.X) + ',' + IntToStr(B.Canvas.PenPos.Y));
  B.SaveToFile(TempDir + 'resim.png');
  B.Free;
end.
)"))) << h.out.join(u'\n').toStdString();
    // Pixel (5, 5) is the red outline, 255, and (10, 10) the white filling, 16777215. Column 99
    // lies outside the 40 pixel wide bitmap and gives -1. LineTo left the pen at (39, 20), and the
    // pixel and ellipse drawn after it did not move it.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("255 16777215 -1"), QStringLiteral("39,20")}));
    QFile f(h.temp.path() + QStringLiteral("/resim.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These are the first four bytes of the PNG signature. The escape stops after 89 because P is
    // no hexadecimal digit.
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG")); // the extension chose the format
    f.close();
    const QImage image(f.fileName());
    // Also stops the test when the file could not be read, as a null image has an empty size.
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(at(image, 0, 0), QColor(Qt::yellow));
    EXPECT_EQ(at(image, 5, 5), QColor(Qt::red));   // the outline
    EXPECT_EQ(at(image, 14, 14), QColor(Qt::red)); // the right and bottom edges are the last inside
    // Right and bottom are exclusive: 5 to 15 covers pixels 5 to 14, so this one keeps the
    // background.
    EXPECT_EQ(at(image, 15, 15), QColor(Qt::yellow));
    EXPECT_EQ(at(image, 10, 10), QColor(Qt::white)); // filled with the brush of that moment
    EXPECT_EQ(at(image, 20, 20), QColor(Qt::blue));
    // clLime is full green, which Qt calls green; Qt's darkGreen is the half-bright one.
    EXPECT_EQ(at(image, 35, 2), QColor(Qt::green));
    EXPECT_EQ(at(image, 25, 5), QColor(Qt::yellow)); // a clear brush leaves the ellipse's inside alone
}

TEST(ImportGraphics, PicturesGoThroughStreamsAndCanvasesCopyBetweenThemselves) {
    ImportHost h;
    // a picture written by the test, read by the script through a file stream
    QImage source(8, 6, QImage::Format_RGB32);
    source.fill(Qt::cyan);
    // A single odd pixel in the last column and row shows up any shift or flip in the copies that
    // follow.
    source.setPixelColor(7, 5, Qt::magenta);
    ASSERT_TRUE(source.save(h.temp.path() + QStringLiteral("/kaynak.png")));
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var P: TPicture; B, C: TBitmap; F: TFileStream; M: TMemoryStream;
begin
  F := TFileStream.Create(TempDir + 'kaynak.png', fmOpenRead);
  P := TPicture.Create;
  P.LoadFromStream(F);
  F.Free;
  Print(IntToStr(P.Width) + 'x' + IntToStr(P.Height) + ' ' + IntToStr(P.Bitmap.Canvas.Pixels[7, 5]));
  B := TBitmap.Create;
  B.SetSize(20, 20);
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.FillRect(Rect(0, 0, 20, 20));
  B.Canvas.Draw(2, 3, P.Graphic);
  B.Canvas.StretchDraw(Rect(10, 10, 20, 20), P.Bitmap);
  C := TBitmap.Create;
  C.SetSize(4, 4);
  C.Canvas.CopyRect(Rect(0, 0, 4, 4), B.Canvas, Rect(8, 7, 12, 11));
  M := TMemoryStream.Create;
  C.SaveToStream(M);
  M.Position := 0;
  P.LoadFromStream(M);
  Print(IntToStr(P.Width) + ' ' + IntToStr(P.Bitmap.Canvas.Pixels[1, 1]) + ' ' + IntToStr(P.Bitmap.Canvas.Pixels[0, 0]));
  M.Clear;
  M.WriteBuffer('bozuk resim', 11);
  M.Position := 0;
  try P.LoadFromStream(M); except on E: Exception do Print(E.Message); end;
  Print(IntToStr(P.Width));
  B.SaveToFile(TempDir + 'hedef.bmp');
end.
)"))) << h.out.join(u'\n').toStdString();
    // Magenta is 16711935 and cyan 16776960. C was copied from (8, 7) of B, so its pixel (1, 1) is
    // B's (9, 8), the magenta corner, and (0, 0) is cyan. The failed load raises an exception the
    // script can catch and leaves the former picture in place, so the width is still 4.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("8x6 16711935"), QStringLiteral("4 16711935 16776960"),
                                  QStringLiteral("Script Hatası :\r\nResim verisi okunamadı."), QStringLiteral("4")}));
    const QImage drawn(h.temp.path() + QStringLiteral("/hedef.bmp"));
    // Reading the file back also shows that the .bmp name gave a picture Qt can load.
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(at(drawn, 2, 3), QColor(Qt::cyan));
    EXPECT_EQ(at(drawn, 9, 8), QColor(Qt::magenta)); // Draw put the corner pixel at (2 + 7, 3 + 5)
    EXPECT_EQ(at(drawn, 15, 15), QColor(Qt::cyan));  // stretched over (10, 10)-(20, 20)
}

TEST(ImportGraphics, TextTakesTheFontsColourAndMovesThePen) {
    ImportHost h;
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var B: TBitmap; W: Integer;
begin
  B := TBitmap.Create;
  B.SetSize(200, 40);
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.FillRect(Rect(0, 0, 200, 40));
  B.Canvas.Font.Size := 14;
  B.Canvas.Font.Color := clRed;
  B.Canvas.Font.Style := [fsBold];
  W := B.Canvas.TextWidth('Şubat Ödemesi');
  B.Canvas.TextOut(4, 4, 'Şubat Ödemesi');
  Print(BoolToStr(W > 20, True) + ' ' + BoolToStr(B.Canvas.PenPos.X = 4 + W, True) + ' ' + IntToStr(B.Canvas.Font.Color));
  B.SaveToFile(TempDir + 'yazi.png');
end.
)"))) << h.out.join(u'\n').toStdString();
    // TextOut moves the pen by the text's width, so from x = 4 it ends at 4 + W.
    EXPECT_EQ(h.out, QStringList{QStringLiteral("True True 255")});
    const QImage image(h.temp.path() + QStringLiteral("/yazi.png"));
    int red = 0;
    // Counts pixels that are nearly pure red. The white background also has a high red part, so
    // the low green part is what tells letters from background and from pale smoothed edges.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 20); // the letters are red
}

TEST(ImportGraphics, AnImageControlShowsWhatAScriptDrawsOnItsCanvas) {
    ImportHost h;
    vcl::TForm form;
    // Runs after the standard imports, which the declaration needs because it refers to TForm by
    // name.
    h.extra = [&form](pascal::TPSPascalCompiler& x) {
        x.AddRegisteredVariable(QStringLiteral("Form"), QStringLiteral("TForm"));
        (void)form;
    };
    // The declaration alone leaves the variable without an object; here it is bound to the form on
    // the test's stack before the script body uses it.
    h.ps.OnExecute = [&form](pascal::TPSScript& s) {
        s.SetVariable(QStringLiteral("Form"), pascal::WrapQObject(*s.Exec(), &form));
    };
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var I: TImage;
begin
  I := TImage.Create(Form);
  I.Name := 'Resim';
  I.Parent := Form;
  I.Width := 50;
  I.Height := 20;
  I.Canvas.Brush.Color := clNavy;
  I.Canvas.FillRect(Rect(0, 0, 50, 20));
  I.Canvas.Pixels[1, 1] := clRed;
  Print(IntToStr(I.Picture.Width) + ' ' + IntToStr(I.Picture.Bitmap.Canvas.Pixels[1, 1]));
end.
)"))) << h.out.join(u'\n').toStdString();
    // The script loads no picture: drawing on the canvas gave the control one of its own size, 50
    // wide.
    EXPECT_EQ(h.out, QStringList{QStringLiteral("50 255")});
    // Create(Form) made the form the owner, so the control is still there after the script and can
    // be found by the name the script gave it.
    auto* image = dynamic_cast<vcl::TImage*>(form.FindComponent(QStringLiteral("Resim")));
    ASSERT_TRUE(image);
    const QImage shown = image->Picture().toImage();
    ASSERT_EQ(shown.size(), QSize(50, 20));
    // clNavy is half-bright blue, Qt's darkBlue.
    EXPECT_EQ(at(shown, 10, 10), QColor(Qt::darkBlue));
    EXPECT_EQ(at(shown, 1, 1), QColor(Qt::red));
}

// A font the script makes: its members work, a control's Font takes a copy of it (its colour too) that its later
// changes leave alone, and Free frees it.
TEST(ImportGraphics, AFontTheScriptMakesIsAFontOfItsOwn) {
    ImportHost h;
    vcl::TForm form;
    QPointer<QObject> kept;
    // The script calls this just before F.Free. The guarded pointer does not keep the font alive
    // and turns null when it is deleted.
    h.ps.AddFunction(QStringLiteral("procedure Keep(O: TObject);"), [&kept](pascal::NativeCall& c) {
        kept = pascal::QObjectOf(c[0]);
        return pascal::Value();
    });
    h.extra = [](pascal::TPSPascalCompiler& x) {
        x.AddRegisteredVariable(QStringLiteral("Form"), QStringLiteral("TForm"));
    };
    // Sets the value of the variable declared above, once there is an execution to wrap the form
    // for.
    h.ps.OnExecute = [&form](pascal::TPSScript& s) {
        s.SetVariable(QStringLiteral("Form"), pascal::WrapQObject(*s.Exec(), &form));
    };
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var F: TFont; L: TLabel;
begin
  F := TFont.Create;
  F.Name := 'DejaVu Serif';
  F.Size := 15;
  F.Style := [fsBold, fsUnderline];
  F.Color := clRed;
  Print(F.Name + ' ' + IntToStr(F.Size) + ' ' + IntToStr(F.Color));
  if (fsBold in F.Style) and (fsUnderline in F.Style) and not (fsItalic in F.Style) then Print('bold underlined');
  L := TLabel.Create(Form);
  L.Name := 'Yazi';
  L.Parent := Form;
  L.Font := F;
  F.Size := 30;
  F.Color := clBlue;
  F.Style := [];
  Print(L.Font.Name + ' ' + IntToStr(L.Font.Size) + ' ' + IntToStr(L.Font.Color));
  Keep(F);
  F.Free;
end.
)"))) << h.out.join(u'\n').toStdString();
    // The last line repeats the first: the label took its copy before F changed to size 30 and
    // blue.
    EXPECT_EQ(h.out, (QStringList{QStringLiteral("DejaVu Serif 15 255"), QStringLiteral("bold underlined"),
                                  QStringLiteral("DejaVu Serif 15 255")}));
    // No posted events are sent first, so the font must already be gone when Free returns.
    EXPECT_TRUE(kept.isNull());
    auto* label = dynamic_cast<vcl::TLabel*>(form.FindComponent(QStringLiteral("Yazi")));
    ASSERT_TRUE(label);
    // From here the widget's own Qt font is checked, not what the script's Font property reports.
    EXPECT_EQ(label->font().pointSize(), 15);
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());
    // A QFont has no colour, so the font's colour has to reach the label through its palette.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A canvas's Font := and TFont.Assign copy a font, its colour too, between fonts of a canvas, of a control and of
// the script's own; what is no font cannot be assigned.
TEST(ImportGraphics, AssigningAFontCopiesIt) {
    ImportHost h;
    vcl::TForm form;
    // TForm must already be known to the compiler, which holds because extra is called after
    // ImportStandard.
    h.extra = [](pascal::TPSPascalCompiler& x) {
        x.AddRegisteredVariable(QStringLiteral("Form"), QStringLiteral("TForm"));
    };
    h.ps.OnExecute = [&form](pascal::TPSScript& s) {
        s.SetVariable(QStringLiteral("Form"), pascal::WrapQObject(*s.Exec(), &form));
    };
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var F: TFont; B: TBitmap; L: TLabel;
begin
  F := TFont.Create;
  F.Name := 'DejaVu Serif';
  F.Size := 24;
  F.Style := [fsItalic];
  F.Color := clRed;
  B := TBitmap.Create;
  B.SetSize(120, 50);
  B.Canvas.Font := F;
  F.Size := 8;
  F.Color := clBlue;
  Print(B.Canvas.Font.Name + ' ' + IntToStr(B.Canvas.Font.Size) + ' ' + IntToStr(B.Canvas.Font.Color));
  if fsItalic in B.Canvas.Font.Style then Print('italic');
  B.Canvas.Brush.Color := clWhite;
  B.Canvas.FillRect(Rect(0, 0, 120, 50));
  B.Canvas.TextOut(2, 2, 'Şubat');
  B.SaveToFile(TempDir + 'yazi.png');
  L := TLabel.Create(Form);
  L.Name := 'Yazi';
  L.Parent := Form;
  L.Font.Assign(B.Canvas.Font);
  B.Canvas.Font.Assign(F);
  F.Assign(L.Font);
  Print(IntToStr(L.Font.Size) + ' ' + IntToStr(B.Canvas.Font.Size) + ' ' + IntToStr(B.Canvas.Font.Color) + ' ' +
        IntToStr(F.Size) + ' ' + IntToStr(F.Color));
  try F.Assign(L); except on E: Exception do Print(E.Message); end;
  try B.Canvas.Font := nil; except on E: Exception do Print(E.Message); end;
  Print(IntToStr(B.Canvas.Font.Size));
  F.Free;
end.
)"))) << h.out.join(u'\n').toStdString();
    // The first line is the canvas's copy, untouched by F's change to 8 and blue. Then the label
    // takes 24 red from the canvas, the canvas takes 8 blue from F, and F takes 24 red from the
    // label, giving "24 8 16711680 24 255". Both refused assignments raise catchable exceptions,
    // and the last 8 shows that the canvas font survived the nil.
    EXPECT_EQ(h.out,
              (QStringList{QStringLiteral("DejaVu Serif 24 255"), QStringLiteral("italic"),
                           QStringLiteral("24 8 16711680 24 255"),
                           QStringLiteral("Script Hatası :\r\nCannot assign a TLabel to a TFont"),
                           QStringLiteral("Script Hatası :\r\nCannot assign a nil to a TFont"), QStringLiteral("8")}));
    // the text was drawn large and red
    const QImage image(h.temp.path() + QStringLiteral("/yazi.png"));
    // Start values lie outside the image, so the first red pixel sets both ends. With no red pixel
    // at all bottom - top is negative and the height check fails too.
    int top = image.height(), bottom = -1, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80) {
                ++red;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(red, 20);
    // At 96 dpi 24 points are 32 pixels and 8 points fewer than 11, so 16 separates the two sizes.
    EXPECT_GT(bottom - top, 16); // 24 points high letters, not 8
    auto* label = dynamic_cast<vcl::TLabel*>(form.FindComponent(QStringLiteral("Yazi")));
    ASSERT_TRUE(label);
    // The label got its font while the canvas still had size 24; the canvas's later change to 8
    // must not reach it.
    EXPECT_EQ(label->font().pointSize(), 24);
    EXPECT_TRUE(label->font().italic());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

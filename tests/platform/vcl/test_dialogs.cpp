#include "VclTestSupport.h"
#include "platform/vcl/Dialogs.h"

#include "support/ScopedSeam.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(Dialogs, MessageBoxSeamGetsTextCaptionAndFlags) {
    RecordedBoxes boxes;
    boxes.answer = IDNO;
    EXPECT_EQ(MessageBox("Silinsin mi?", "Onay", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    ShowMessage("Bitti");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].flags, 0x124u);
    EXPECT_EQ(boxes.boxes[1].text, QString("Bitti"));
    EXPECT_EQ(boxes.boxes[1].flags, MB_OK);
}

TEST(Dialogs, InputFolderAndFileSeams) {
    const ScopedSeam input(SetInputQueryFunc, [](const QString&, const QString& prompt, QString& value) {
        if (prompt == "iptal") return false;
        value += "!";
        return true;
    });
    EXPECT_EQ(InputBox("c", "p", "abc"), QString("abc!"));
    EXPECT_EQ(InputBox("c", "iptal", "abc"), QString("abc"));
    QString v = "x";
    EXPECT_FALSE(InputQuery("c", "iptal", v));
    EXPECT_EQ(v, QString("x"));

    const ScopedSeam folder(SetSelectDirectoryFunc, [](const QString& caption, const QString&, QString& dir) {
        dir = "/tmp/" + caption;
        return true;
    });
    QString dir;
    EXPECT_TRUE(SelectDirectory("Download", "", dir));
    EXPECT_EQ(dir, QString("/tmp/Download"));

    TFileDialogRequest seen;
    const ScopedSeam file(SetFileDialogFunc, [&](const TFileDialogRequest& r, QString& name) {
        seen = r;
        if (r.Title == "no") return false;
        name = "/tmp/a.xls";
        return true;
    });
    TSaveDialog save(nullptr);
    save.SetFilter("Excel|*.xls");
    save.SetFileName("eski.xls");
    EXPECT_TRUE(save.Execute());
    EXPECT_TRUE(seen.Save);
    EXPECT_EQ(seen.FileName, QString("eski.xls"));
    EXPECT_EQ(save.FileName(), QString("/tmp/a.xls"));
    TOpenDialog open(nullptr);
    open.SetTitle("no");
    open.SetFileName("keep");
    EXPECT_FALSE(open.Execute());
    EXPECT_FALSE(seen.Save);
    EXPECT_EQ(open.FileName(), QString("keep"));
}

TEST(Dialogs, DelphiFilterBecomesQtFilter) {
    struct Case {
        const char* delphi;
        const char* qt;
    };
    for (const Case& c :
         {Case{"Metin|*.txt", "Metin (*.txt)"}, Case{"Resim|*.bmp;*.jpg|Tümü|*.*", "Resim (*.bmp *.jpg);;Tümü (*.*)"},
          Case{"", ""}, Case{"Eksik", ""}})
        EXPECT_EQ(QtFilterFromDelphi(QString::fromUtf8(c.delphi)), QString::fromUtf8(c.qt)) << c.delphi;
}

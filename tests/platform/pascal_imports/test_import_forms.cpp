// Forms and controls from scripts: a form built, shown and driven by a script, and who frees what.

#include "ImportHost.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Keep(obj) hands objects to the test through guarded pointers.
struct KeepingHost : ImportHost {
    QList<QPointer<QObject>> kept;
    KeepingHost() {
        ps.AddFunction(QStringLiteral("procedure Keep(O: TObject);"), [this](pascal::NativeCall& c) {
            kept << pascal::QObjectOf(c[0]);
            return pascal::Value();
        });
    }
};

} // namespace

TEST(ScriptForms, AFormIsBuiltShownAndDrivenByAScript) {
    KeepingHost h;
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var F: TForm; E: TEdit; B: TButton; L: TLabel;
procedure Tikla(Sender: TObject);
begin
  L.Caption := 'Merhaba, ' + E.Text + '!';
  L.Font.Style := [fsBold];
end;
begin
  F := TForm.Create(nil);
  F.Caption := 'Betik formu';
  F.ClientWidth := 320;
  F.ClientHeight := 120;
  E := TEdit.Create(F);
  E.Parent := F;
  E.SetBounds(16, 16, 180, 26);
  E.Text := 'Ayşe';
  B := TButton.Create(F);
  B.Parent := F;
  B.SetBounds(210, 16, 90, 28);
  B.Caption := 'Selamla';
  B.OnClick := Tikla;
  L := TLabel.Create(F);
  L.Parent := F;
  L.SetBounds(16, 64, 280, 24);
  L.Caption := '...';
  F.Show;
  Keep(F); Keep(E); Keep(B); Keep(L);
end.
)"))) << h.out.join(u'\n').toStdString();
    ASSERT_EQ(h.kept.size(), 4);
    auto* form = qobject_cast<vcl::TForm*>(h.kept[0]);
    auto* edit = qobject_cast<vcl::TEdit*>(h.kept[1]);
    auto* button = qobject_cast<vcl::TButton*>(h.kept[2]);
    auto* label = qobject_cast<vcl::TLabel*>(h.kept[3]);
    ASSERT_TRUE(form && edit && button && label);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Betik formu"));

    // the user types and clicks: the script's handler runs
    edit->setText(QStringLiteral("Mehmet"));
    button->click();
    EXPECT_EQ(label->Caption(), QStringLiteral("Merhaba, Mehmet!"));
    EXPECT_TRUE(label->font().bold());

    const QImage shot = form->grab().toImage();
    EXPECT_EQ(shot.width(), form->width());
    if (const QString dir = qEnvironmentVariable("MIRLET_SCREENSHOTS"); !dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("script-form.png")));

    // recompiling drops the script's references: the form it owned goes (once back in the event loop), with its
    // controls
    ASSERT_TRUE(h.run(QStringLiteral("begin end.")));
    EXPECT_FALSE(h.kept[0].isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(h.kept[0].isNull());
    EXPECT_TRUE(h.kept[1].isNull());
}

TEST(ScriptForms, OwnersParentsAndFreeDecideWhoFreesWhat) {
    KeepingHost h;
    ASSERT_TRUE(h.run(QStringLiteral(R"(
var F: TForm;
procedure Local;
var T: TTimer; P: TPanel; B: TButton;
begin
  T := TTimer.Create(nil);   // no owner: goes with the last reference
  Keep(T);
  P := TPanel.Create(nil);   // no owner, but a parent: the parent frees it
  P.Parent := F;
  Keep(P);
  B := TButton.Create(F);    // owned by the form
  Keep(B);
end;
begin
  F := TForm.Create(nil);
  Keep(F);
  Local;
end.
)"))) << h.out.join(u'\n').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(h.kept[1].isNull());  // the timer
    EXPECT_FALSE(h.kept[2].isNull()); // the panel on the form
    EXPECT_FALSE(h.kept[3].isNull()); // the button owned by the form

    // Free frees at once; using the object afterwards is an error, not a crash
    ASSERT_FALSE(h.run(QStringLiteral(R"(
var F: TForm; B: TButton;
begin
  F := TForm.Create(nil);
  B := TButton.Create(F);
  Keep(F);
  Keep(B);
  F.Free;
  Print('freed');
  B.Caption := 'x';
end.
)")));
    EXPECT_TRUE(h.kept[4].isNull());
    EXPECT_TRUE(h.kept[5].isNull());
    EXPECT_EQ(h.out.mid(h.out.size() - 2),
              (QStringList{QStringLiteral("freed"), QStringLiteral("!runtime Null pointer: TButton")}));
}

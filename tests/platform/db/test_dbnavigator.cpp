// The data-set navigator's delete button: it asks in Turkish first and deletes only on yes, unless the host
// switched the question off. Without an image list every button shows a glyph of its own.
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Dialogs.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace db;

namespace {

struct NavigatedTable {
    TMemoryData ds;
    TDataSource src;
    TDBNavigator nav;
    NavigatedTable() {
        auto* ad = new TStringField(&ds);
        ad->SetFieldName("AD");
        ad->SetDataSet(&ds);
        ds.Open();
        for (const char* name : {"Bir", "İki", "Üç"}) {
            ds.Append();
            ad->SetAsString(name);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        nav.SetDataSource(&src);
    }
};

// The message box answered by the test; the questions asked are kept.
struct AnsweredBoxes {
    struct Question {
        QString text, caption;
        unsigned flags;
    };
    QList<Question> asked;
    int answer = vcl::IDNO;
    vcl::TMessageBoxFunc old;
    AnsweredBoxes() {
        old = vcl::SetMessageBoxFunc([this](const QString& text, const QString& caption, unsigned flags) {
            asked << Question{text, caption, flags};
            return answer;
        });
    }
    ~AnsweredBoxes() { vcl::SetMessageBoxFunc(old); }
};

} // namespace

TEST(DBNavigator, DeleteAsksInTurkishAndDeletesOnlyOnYes) {
    NavigatedTable t;
    AnsweredBoxes boxes;
    t.nav.Buttons(nbDelete)->click();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].text, "Kayıt silinsin mi?");
    EXPECT_EQ(boxes.asked[0].caption, "Onay");
    EXPECT_EQ(boxes.asked[0].flags & vcl::MB_TYPEMASK, vcl::MB_YESNO);
    EXPECT_EQ(boxes.asked[0].flags & vcl::MB_ICONMASK, vcl::MB_ICONQUESTION);
    EXPECT_EQ(t.ds.RecordCount(), 3); // "Hayır": nothing deleted

    boxes.answer = vcl::IDYES;
    t.nav.BtnClick(nbDelete);
    EXPECT_EQ(t.ds.RecordCount(), 2);
    EXPECT_EQ(t.ds.FieldByName("AD")->AsString(), "İki");

    // Switched off, the button deletes without a question.
    EXPECT_TRUE(t.nav.setProperty("ConfirmDelete", false));
    t.nav.BtnClick(nbDelete);
    EXPECT_EQ(boxes.asked.size(), 2);
    EXPECT_EQ(t.ds.RecordCount(), 1);
}

// A navigator that was given no image list still shows what each button does: ten glyphs, no two alike.
TEST(DBNavigator, ButtonsWithoutAnImageListShowTheirOwnGlyphs) {
    NavigatedTable t;
    QSet<QByteArray> glyphs;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const QIcon glyph = t.nav.Buttons(TNavigateBtn(i))->Glyph();
        ASSERT_FALSE(glyph.isNull()) << i;
        const QImage image = glyph.pixmap(16, 16).toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 10) << i;
        glyphs.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(glyphs.size(), NavigateButtonCount);
}

// The data-set navigator's delete button: it asks in Turkish first and deletes only on yes, unless the host
// switched the question off. Its buttons show the image list's pictures, else pictures of their own.
#include "platform/db/DBNavigator.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemData.h"
#include "platform/vcl/Dialogs.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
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

namespace {

// An image list of plain squares: picture i is filled with the colour (i, 0, 0).
class Squares : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QPixmap Image(int index) const {
        QPixmap p(20, 20);
        p.fill(QColor(index, 0, 0));
        return p;
    }
};

QImage Shown(TDBNavigator& nav, TNavigateBtn b) {
    return nav.Buttons(b)->icon().pixmap(nav.Buttons(b)->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

int DrawnPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++n;
    return n;
}

} // namespace

// Without an image list every button shows a picture of its own, none blank and no two alike; with a list the
// list's pictures from FirstImageIndex on, and without it again the own ones.
TEST(DBNavigator, ButtonsShowPicturesWithAndWithoutAnImageList) {
    NavigatedTable t;
    const auto own = [&] {
        QList<QImage> pictures;
        for (int b = nbFirst; b <= nbRefresh; ++b) {
            const QImage image = Shown(t.nav, TNavigateBtn(b));
            EXPECT_FALSE(image.isNull()) << b;
            EXPECT_GT(DrawnPixels(image), 8) << b;
            for (int other = 0; other < pictures.size(); ++other)
                EXPECT_NE(image, pictures[other]) << b << " and " << other;
            pictures << image;
        }
        return pictures;
    };
    const QList<QImage> before = own();
    EXPECT_TRUE(t.nav.ButtonPicture(nbFirst).isNull()); // the list's picture: none

    Squares list;
    t.nav.SetImages(&list);
    t.nav.SetFirstImageIndex(100);
    for (int b = nbFirst; b <= nbRefresh; ++b) {
        const QImage image = Shown(t.nav, TNavigateBtn(b));
        ASSERT_EQ(image.size(), QSize(20, 20)) << b;
        EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(100 + b, 0, 0)) << b;
    }
    t.nav.SetImages(nullptr);
    EXPECT_EQ(own(), before);
}

#include "test_dbnavigator.moc"

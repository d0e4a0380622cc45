// Every dialog of the toolkit that the program shows speaks Turkish while the interface is Turkish: no text of
// it is an English text that no translation answered (or answered with itself).
#include "app/startup/Startup.h"
#include "platform/report/ListReport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"

#include "support/HangGuard.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace {

QString Plain(QString text) {
    text.remove(u'&');
    return text.trimmed();
}

// Asked before the program's translators, it asks them itself and notes every English text that none of them
// answered, or that came back as it went in.
class HoleRecorder : public QTranslator {
public:
    HoleRecorder() {
        // The program's translators, the one installed last first, as the application asks them.
        const QList<QTranslator*> installed = QCoreApplication::instance()->findChildren<QTranslator*>();
        m_others = QList<QTranslator*>(installed.crbegin(), installed.crend());
        QCoreApplication::installTranslator(this);
    }
    ~HoleRecorder() override { QCoreApplication::removeTranslator(this); }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        if (!source || !*source) return QString();
        for (const QTranslator* t : m_others) {
            const QString answer = t->translate(context, source, disambiguation, n);
            if (answer.isNull()) continue;
            if (answer != QString::fromUtf8(source)) return answer;
            break;
        }
        std::lock_guard lock(m_mutex);
        m_holes.insert(Plain(QString::fromUtf8(source)), QString::fromLatin1(context));
        return QString();
    }
    bool isEmpty() const override { return false; }
    // The holes among the texts a window shows.
    QStringList HolesIn(const QStringList& texts) const {
        std::lock_guard lock(m_mutex);
        QStringList out;
        for (const QString& t : texts)
            if (m_holes.contains(Plain(t)) && !Acceptable(Plain(t)))
                out << m_holes.value(Plain(t)) + QStringLiteral(": ") + Plain(t);
        out.removeDuplicates();
        return out;
    }

private:
    // Texts that read the same in Turkish: units, symbols, numbers, names of scripts and paper sizes.
    static bool Acceptable(const QString& t) {
        static const QSet<QString> same{
            QStringLiteral("mm"),  QStringLiteral("pt"),          QStringLiteral("in"),
            QStringLiteral("..."), QStringLiteral("HTML:"),       QStringLiteral("CC"),
            QStringLiteral("DD"),  QStringLiteral("Cicero (CC)"), QStringLiteral("Didot (DD)"),
            QStringLiteral("%1%"), QStringLiteral("Devanagari"),  QStringLiteral("Thaana"),
            QStringLiteral("N'Ko")};
        if (same.contains(t)) return true;
        // pages on a sheet: "4 (2x2)"
        static const QRegularExpression pages(QStringLiteral("^\\d+ \\(\\d+x\\d+\\)$"));
        if (pages.match(t).hasMatch()) return true;
        for (QChar c : t)
            if (c.isLetter() && c.isLower()) return false;
        return true; // no lower-case letter: a symbol, a number or a code such as A4
    }
    QList<QTranslator*> m_others;
    mutable std::mutex m_mutex;
    mutable QHash<QString, QString> m_holes;
};

// Every text a window shows: its title, labels, buttons, boxes, tabs, lists, headings, actions and tips.
QStringList TextsOf(QWidget* window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets << window;
    for (QWidget* w : widgets) {
        if (!w->toolTip().isEmpty()) texts << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
        if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->placeholderText();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
                texts << m->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < std::min(m->rowCount(v->rootIndex()), 50); ++r)
                    texts << m->index(r, c, v->rootIndex()).data().toString();
            }
        }
        for (QAction* a : w->actions())
            texts << a->text() << a->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

struct DialogCase {
    const char* name;
    std::function<void()> open; // opens the dialog modally; returns once it has been closed
    // What to do with it before its texts are read (none: nothing).
    std::function<void(QWidget*)> prepare = {};
};

} // namespace

TEST(TurkishInterface, TheToolkitsDialogsThatTheProgramShowsHaveNoEnglishText) {
    ASSERT_TRUE(startup::TurkishInterface());
    HangGuard guard("Turkish dialogs", 300);
    TempProgramFolder folder;
    QDir().mkpath(folder.home() + QStringLiteral("Klasör"));
    HoleRecorder recorder;

    report::TQRListReport list;
    list.Title = QStringLiteral("Liste");
    list.Columns = {{QStringLiteral("KODU"), QStringLiteral("Kodu"), 6, true}};
    list.Rows = {{QStringLiteral("1")}};
    const report::TQRListReport::TPreviewFunc noPreviewSeam = report::TQRListReport::SetPreviewFunc({});
    vcl::TMessageBoxFunc noBoxSeam = vcl::SetMessageBoxFunc({});

    const auto file = [&](bool save) {
        vcl::TFileDialogRequest request;
        request.Save = save;
        request.InitialDir = folder.home();
        request.Filter = QStringLiteral("Metin Dosyaları (*.txt)|*.txt");
        QString name;
        vcl::PromptForFileName(request, name);
    };
    // The list of a file dialog is read in the background: its rows, with their kinds, are waited for.
    const auto listed = [](QWidget* dialog) {
        ProcessEventsUntil([dialog] {
            for (QAbstractItemView* v : dialog->findChildren<QAbstractItemView*>())
                if (v->isVisible() && v->model() && v->model()->rowCount(v->rootIndex()) > 0 &&
                    !v->model()->index(0, 2, v->rootIndex()).data().toString().isEmpty())
                    return true;
            return false;
        });
    };
    const DialogCase cases[] = {
        {"font",
         [] {
             QFont font(QStringLiteral("DejaVu Sans"));
             QColor color;
             vcl::SelectFont(font, color);
         }},
        {"colour",
         [] {
             QColor color(Qt::red);
             vcl::SelectColor(color);
         }},
        {"save", [&] { file(true); }, listed},
        {"open", [&] { file(false); }, listed},
        {"folder",
         [&] {
             QString dir = folder.home();
             vcl::SelectDirectory(QStringLiteral("Klasör Seçiniz"), QString(), dir);
         },
         listed},
        {"input",
         [] {
             QString value;
             vcl::InputQuery(QStringLiteral("Giriş"), QStringLiteral("Adı:"), value);
         }},
        {"message yes no cancel",
         [] { vcl::MessageBox(QStringLiteral("?"), QStringLiteral("Soru"), vcl::MB_YESNOCANCEL); }},
        {"message ok cancel", [] { vcl::MessageBox(QStringLiteral("?"), QStringLiteral("Soru"), vcl::MB_OKCANCEL); }},
        {"message abort retry ignore",
         [] { vcl::MessageBox(QStringLiteral("?"), QStringLiteral("Soru"), vcl::MB_ABORTRETRYIGNORE); }},
        {"message retry cancel",
         [] { vcl::MessageBox(QStringLiteral("?"), QStringLiteral("Soru"), vcl::MB_RETRYCANCEL); }},
        {"preview", [&] { list.PreviewModal(); }},
        {"print",
         [] {
             QPrinter printer;
             QPrintDialog dialog(&printer);
             dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                               QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintSelection);
             dialog.exec();
         }},
        {"page setup",
         [] {
             QPrinter printer;
             QPageSetupDialog dialog(&printer);
             dialog.exec();
         }},
    };
    QHash<QString, QStringList> shown;
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList holes;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            seen = true;
            if (c.prepare) c.prepare(dialog);
            shown[QString::fromLatin1(c.name)] = TextsOf(dialog);
            holes = recorder.HolesIn(TextsOf(dialog));
            // The pages of a tab widget each once in front, so that their texts have been asked for.
            for (QTabBar* tabs : dialog->findChildren<QTabBar*>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                    holes << recorder.HolesIn(TextsOf(dialog));
                }
            holes.removeDuplicates();
            dialog->close();
        });
        c.open();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(holes.isEmpty()) << holes.join(QStringLiteral("\n")).toStdString();
    }
    vcl::SetMessageBoxFunc(noBoxSeam);
    report::TQRListReport::SetPreviewFunc(noPreviewSeam);

    // The font dialog's effect reads in Turkish, and an italic style is told from an oblique one.
    QStringList font;
    for (const QString& t : shown.value(QStringLiteral("font")))
        font << Plain(t);
    EXPECT_TRUE(font.contains(QStringLiteral("Üstü çizili"))) << font.join(u'|').toStdString();
    EXPECT_NE(QCoreApplication::translate("QFontDatabase", "Italic"),
              QCoreApplication::translate("QFontDatabase", "Oblique"));
    QFont boldItalic(QStringLiteral("DejaVu Sans"), 10, QFont::Bold, true);
    EXPECT_EQ(QFontDatabase::styleString(boldItalic), QStringLiteral("Kalın İtalik"));
}

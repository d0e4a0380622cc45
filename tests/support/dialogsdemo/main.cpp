// After the program's start-up (Qt's Turkish with the texts the program supplies), shows the dialog named by the
// first argument: "font", "colour", "save", "open", "folder", "print", "pagesetup", "preview" or "message" (an
// information box with a long caption). The demo ends after the seconds of the second argument (default 6).
#include "app/startup/Startup.h"
#include "platform/report/ListReport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FontDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    startup::Startup();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("font");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;
    QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(0, &app, [mode] {
        if (mode == QLatin1String("font")) {
            // The family of the generic sans-serif font: its styles are named by the toolkit.
            QFont font(QStringLiteral("Sans Serif"), 10);
            QColor color;
            vcl::SelectFont(font, color);
        } else if (mode == QLatin1String("colour")) {
            QColor color(Qt::darkCyan);
            vcl::SelectColor(color);
        } else if (mode == QLatin1String("save") || mode == QLatin1String("open")) {
            vcl::TFileDialogRequest request;
            request.Save = mode == QLatin1String("save");
            request.InitialDir = QDir::rootPath();
            request.Filter = QStringLiteral("Metin Dosyaları (*.txt)|*.txt|Tüm Dosyalar (*.*)|*.*");
            QString name;
            vcl::PromptForFileName(request, name);
        } else if (mode == QLatin1String("folder")) {
            QString dir = QDir::rootPath();
            vcl::SelectDirectory(QStringLiteral("Download Klasörü Seçiniz"), QString(), dir);
        } else if (mode == QLatin1String("print")) {
            QPrinter printer;
            QPrintDialog dialog(&printer);
            dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                              QAbstractPrintDialog::PrintToFile);
            dialog.exec();
        } else if (mode == QLatin1String("pagesetup")) {
            QPrinter printer;
            QPageSetupDialog dialog(&printer);
            dialog.exec();
        } else if (mode == QLatin1String("preview")) {
            report::TQRListReport list;
            list.Title = QStringLiteral("Liste");
            list.Columns = {{QStringLiteral("KODU"), QStringLiteral("Kodu"), 6, true},
                            {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 5, false}};
            for (int i = 1; i <= 40; ++i)
                list.Rows << QStringList{QString::number(i), QStringLiteral("Not %1").arg(i)};
            list.PreviewModal();
        } else {
            vcl::MessageBox(QStringLiteral("İndirme işlemi tamamlandı."), QStringLiteral("MirletSetup - Bilgi"),
                            vcl::MB_OK | vcl::MB_ICONINFORMATION);
        }
        QCoreApplication::exit(0);
    });
    return app.exec();
}

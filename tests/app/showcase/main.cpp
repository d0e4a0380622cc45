// startup_showcase: the program's start-up, then one window whose texts follow the Turkish locale.
//   startup_showcase save|message|calendar|list
//     save: the save dialog; message: a Yes/No/Cancel message box; calendar: a calendar over a number and a
//     date; list: the dual-list dialog with city names in alphabetical order.

#include "app/startup/Startup.h"
#include "controls/RyDualListDialog.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    startup::Startup();
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("save");
    if (what == QLatin1String("save")) {
        vcl::TSaveDialog dialog;
        dialog.SetFilter(QStringLiteral("PNG Resmi (*.png)|*.png|Tüm Dosyalar (*.*)|*.*"));
        dialog.Execute();
        return 0;
    }
    if (what == QLatin1String("message")) {
        vcl::MessageBox(QStringLiteral("Grafik raporu silinecek.\r\nDevam etmek istiyor musunuz?"),
                        QStringLiteral("Soru"), vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
        return 0;
    }
    if (what == QLatin1String("list")) {
        controls::TRyDualListDialog dialog;
        dialog.FTitle = QStringLiteral("Şubeler");
        dialog.FLabel1Caption = QStringLiteral("Tüm şubeler");
        dialog.FLabel2Caption = QStringLiteral("Seçilenler");
        dialog.FList1 = {QStringLiteral("Eskişehir"), QStringLiteral("İzmir"),  QStringLiteral("Çorum"),
                         QStringLiteral("Iğdır"),     QStringLiteral("Adana"),  QStringLiteral("Ödemiş"),
                         QStringLiteral("Ordu"),      QStringLiteral("Şırnak"), QStringLiteral("Uşak")};
        dialog.Execute();
        return 0;
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const QLocale locale;
    layout->addWidget(new QLabel(locale.toString(9880.5, 'f', 2) + QStringLiteral("   ") +
                                 locale.toString(QDate(2024, 1, 15), QLocale::LongFormat)));
    auto* calendar = new QCalendarWidget;
    calendar->setSelectedDate(QDate(2024, 1, 15));
    layout->addWidget(calendar);
    window.show();
    return app.exec();
}

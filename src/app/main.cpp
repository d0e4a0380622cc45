#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Mirlet Kurulum"));
    w.setCentralWidget(new QLabel(QStringLiteral("Mirlet Kurulum")));
    w.resize(800, 600);
    w.show();
    return app.exec();
}

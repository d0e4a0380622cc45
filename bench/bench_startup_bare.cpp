// The yardstick of bench_startup: a bare Qt window with one label; once it has painted it writes "painted" to
// standard output and ends, as the program does with MIRLET_STARTUP_CHECK=paint.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

class Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (std::exchange(m_painted, true)) return;
        QTimer::singleShot(0, qApp, [] {
            std::printf("painted\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Label label(QStringLiteral("Mirlet Kurulum"));
    label.resize(739, 621);
    label.show();
    return app.exec();
}

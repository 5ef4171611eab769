// The yardstick for start-up: an empty Qt window, shown, then ended once idle.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(498, 500);
    w.show();
    QTimer::singleShot(0, &app, [] {
        QCoreApplication::processEvents();
        QApplication::exit(0);
    });
    return QApplication::exec();
}

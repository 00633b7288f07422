#include "updater/uFmUpdate.h"

#include <QApplication>

// The updater: takes no arguments, works on the folder it was started from.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFmUpdate window(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QObject::connect(
        &window, &TFmUpdate::programEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (!window.start())
        return 0;
    window.show();
    return app.exec();
}

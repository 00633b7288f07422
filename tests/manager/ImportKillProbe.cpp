// import-kill-probe LIBRARY FOLDER: imports FOLDER, with its sub-folders, into the catalog "K"
// of the library file LIBRARY through the image manager (as a dropped folder), and prints the
// number of rows the picture list holds after each committed batch, then "done". The folder
// import test kills it at a random moment.
#include "engine/uWallPaper.h"
#include "library/LibraryDatabase.h"
#include "manager/PictureListModel.h"
#include "manager/uFmImageManager.h"
#include "platform/desktop/HeadlessBackend.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/support/TestConfigLocations.h"
#include "ui_uFmImageManager.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: import-kill-probe LIBRARY FOLDER\n", stderr);
        return 2;
    }
    TempHome home;
    TConfig config(testConfigLocations(home));
    config.setDftCatalogID(QStringLiteral("K"));
    QSqlDatabase db = openLibraryDatabase(QString::fromLocal8Bit(argv[1]));
    QSqlQuery query(db);
    runStatement(query,
        QStringLiteral("INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
                       "SELECT 'K', 'Killed', 2, 1, -1, 0 WHERE NOT EXISTS (SELECT 1 FROM wpcatalog WHERE id = 'K')"));
    TLanguageObject language;
    TWallPaperEnvironment environment;
    environment.screens = [] {
        return QList<DesktopScreen> { { QStringLiteral("screen"), QRect(0, 0, 64, 48), QRect(0, 0, 64, 48), true } };
    };
    TWallPaper engine(QStringLiteral("Default Catalog"), QStringLiteral("My Photos"), db, config,
        std::make_unique<HeadlessBackend>(), environment);
    TFmImagesManger window(nullptr, config, language, engine.catalogs(), [](const QUrl&) {});
    window.show();

    QObject::connect(&window.pictures(), &QAbstractItemModel::rowsInserted, [&window] {
        std::printf("%d\n", window.pictures().rowCount());
        std::fflush(stdout);
    });
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])) });
    QWidget* viewport = window.ui().lbPicFile->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.scanning())
            return;
        std::puts("done");
        std::fflush(stdout);
        app.quit();
    });
    poll.start(10);
    return app.exec();
}

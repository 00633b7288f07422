#pragma once

#include "engine/uWallPaper.h"
#include "library/CatalogStore.h"
#include "platform/UserStore.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TestPictures.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

// A running main window (library, engine, settings) for the options windows, a global
// background picture in the program folder, and helpers that read back what was written.
class OptionsTest : public ::testing::Test {
protected:
    OptionsTest()
    {
        testpictures::write(globalBackground(), testpictures::solid({ 24, 24 }, Qt::green), "jpeg");
        fixture.start();
        engine().waitForIdle(); // the change at start is through before anything is compared
        MessageBoxes::clearHistory();
    }

    TFmMain& main() { return *fixture.main; }
    TWallPaper& engine() { return *main().wallPaper(); }
    CatalogStore store() { return CatalogStore(main().connection()); }
    TConfig& config() { return fixture.config(); }

    QString globalBackground() const { return fixture.home.appPath() + "images/fill_in_blank_space.jpg"; }
    QString settingsFile() const { return fixture.home.appDataPath() + "Wallpaper.ini"; }
    QString libraryFile() const { return fixture.home.appDataPath() + "tessaly.sdb"; }
    QString autostartFile() const { return fixture.home.configHome() + "/autostart/mirevo.desktop"; }

    // Every file the options could write: settings, library, per-user store, autostart entry,
    // once the changes asked for are made.
    QMap<QString, QByteArray> writtenFiles()
    {
        engine().waitForIdle();
        QMap<QString, QByteArray> files;
        for (const QString& folder : { fixture.home.appDataPath(), fixture.home.configHome() + "/autostart" }) {
            for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
                files.insert(file.filePath(), TempHome::readFile(file.filePath()));
        }
        return files;
    }

    // The desktop's record of the last application, cleared so a new one shows.
    void forgetAppliedWallpaper()
    {
        config().userStore().writeStrings(UserStore::kDesktopKey, { { QStringLiteral("Wallpaper"), QString() } });
    }

    QStringList catalogRow(const QString& id)
    {
        QSqlQuery query(main().connection());
        query.prepare("SELECT wpposition, wpsize, usebkgimg, useownopt FROM wpcatalog WHERE id = ?");
        query.addBindValue(id);
        EXPECT_TRUE(query.exec());
        QStringList row;
        if (query.next()) {
            for (int column = 0; column < 4; ++column)
                row.append(query.value(column).toString());
        }
        return row;
    }

    MainWindowFixture fixture;
};

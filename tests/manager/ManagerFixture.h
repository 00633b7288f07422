#pragma once

#include "engine/uWallPaper.h"
#include "library/CatalogStore.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TestPictures.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

// A running main window (library, engine, settings) for the library windows to work with,
// file choosers answered by the test, and a few helpers to read the library back.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest()
    {
        FileDialogs::setShowing(false);
        FileDialogs::clearHistory();
        fixture.start();
    }
    ~ManagerTest() override { FileDialogs::clearHistory(); }

    TFmMain& main() { return *fixture.main; }
    TWallPaper& engine() { return *main().wallPaper(); }
    CatalogStore store() { return CatalogStore(main().connection()); }
    TConfig& config() { return fixture.config(); }

    // A real picture in the temporary home.
    // A real picture in the temporary home, each name its own file.
    QString picture(const QString& name, QSize size = QSize(64, 48))
    {
        return testpictures::write(fixture.home.root() + QStringLiteral("/pictures/") + name,
            testpictures::labelled(testpictures::solid(size, Qt::darkCyan), name),
            name.endsWith(QStringLiteral(".png")) ? "png" : "jpeg");
    }

    QString catalogNamed(const QString& name)
    {
        for (const CatalogEntry& catalog : store().catalogs()) {
            if (catalog.name == name)
                return catalog.id;
        }
        return {};
    }

    // The texts of the message boxes shown so far, in order (input prompts left out).
    static QStringList shownTexts()
    {
        QStringList texts;
        for (const MessageBoxes::Shown& shown : MessageBoxes::history()) {
            if (shown.icon != QMessageBox::NoIcon)
                texts.append(shown.text);
        }
        return texts;
    }

    MainWindowFixture fixture;
};

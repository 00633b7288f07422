#pragma once

#include "engine/uWallPaper.h"
#include "platform/desktop/HeadlessBackend.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/TestPictures.h"

#include <QFileInfo>

// A temporary user with a real library, real picture files, the recording desktop backend
// and a small screen, plus the engine's two events counted.
class EngineFixture : public LibraryFixture {
protected:
    static constexpr int kCentre = 0;
    static constexpr int kTile = 1;
    static constexpr int kStretch = 2;

    // A catalog with its own options and `count` small PNG pictures named 0.png, 1.png, ...
    QStringList catalogWithPictures(
        const QString& id, int count, int position = kStretch, int size = 1, bool useBackground = true)
    {
        addCatalog(id, id, position, size, useBackground ? -1 : 0, -1);
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(testpictures::write(pictureFolder() + id + QStringLiteral("/%1.png").arg(i),
                testpictures::solid({ 8, 8 }, Qt::red), "png"));
        addPictures(id, paths);
        return paths;
    }

    QString pictureFolder() const { return home.root() + QStringLiteral("/pictures/"); }

    // The engine on catalog `id` at position `index`, handing over to `desktop` (the
    // recording backend when none is given).
    TWallPaper& engine(const QString& id, int index, std::unique_ptr<DesktopBackend> desktop = nullptr)
    {
        config.setDftCatalogID(id);
        config.setCurrentIndex(index);
        TWallPaperEnvironment environment;
        environment.screens = [this] {
            return screenLayout.isEmpty() ? QList<DesktopScreen> { DesktopScreen {
                       QStringLiteral("screen"), QRect(QPoint(0, 0), screen), QRect(QPoint(0, 0), screen), true } }
                                          : screenLayout;
        };
        environment.legacyOs = legacyOs;
        // One engine at a time, as in the program: closing one closes the library's connection.
        m_engine.reset();
        m_engine = std::make_unique<TWallPaper>(QStringLiteral("Default Catalog"), QStringLiteral("My Photos"), db(),
            config, desktop ? std::move(desktop) : std::make_unique<HeadlessBackend>(), environment);
        m_engine->setOnShowHintInfo([this](const QString& text) { hints.append(text); });
        m_engine->setOnChangeWallpaper([this](TWallPaper* sender) {
            EXPECT_EQ(sender, m_engine.get());
            ++changes;
        });
        return *m_engine;
    }

    // Returns once the engine's changes are made and told.
    void waitForChanges() { m_engine->waitForIdle(); }
    // Closes the engine as the program does when it ends.
    void closeEngine() { m_engine.reset(); }

    // The path the desktop was last given, as recorded in the per-user store.
    QString applied()
    {
        return config.userStore().readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")).value_or(QString());
    }
    QString composedPath() const { return home.appPath() + QStringLiteral("Wallpaper.bmp"); }
    std::optional<QString> style(const char* name)
    {
        return config.userStore().readString(UserStore::kDesktopKey, QString::fromLatin1(name));
    }

    QSize screen { 64, 48 };
    // Several screens, the primary first; empty: one screen of `screen` size.
    QList<DesktopScreen> screenLayout;
    bool legacyOs = false;
    QStringList hints;
    int changes = 0;

private:
    std::unique_ptr<TWallPaper> m_engine;
};

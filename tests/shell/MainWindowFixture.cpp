/*
 * Builds the surroundings a main-window test runs in and takes them down again. The constructor
 * lays out the pictures and fills the services with recorders, config() makes the settings on
 * first use, and start() builds the window from both. appliedWallpaper() lets pending changes
 * finish before it reads the store.
 */
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TestConfigLocations.h"

#include "engine/uWallPaper.h"
#include "platform/UserStore.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QImage>

MainWindowFixture::MainWindowFixture()
{
    qputenv("MIREVO_DESKTOP", "headless");
    QDir().mkpath(home.appPath() + QStringLiteral("wallpaper"));
    for (int i = 1; i <= 5; ++i) {
        // Not square and not symmetric, so every rotation and flip shows.
        QImage picture(60 + i * 4, 40, QImage::Format_RGB32);
        // Hues 60, 120, 180, 240 and 300 give five pictures that cannot be mistaken for each
        // other.
        picture.fill(QColor::fromHsv(i * 60, 200, 200));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixel(x, y, qRgb(10, 10, 10));
        picture.save(samplePicture(i), "JPEG");
    }
    services.openUrl = [this](const QUrl& url) { openedUrls.append(url); };
    services.openFolder = [this](const QString& folder) { openedFolders.append(folder); };
    services.showFileInFolder = [this](const QString& file) { shownFiles.append(file); };
    services.fetchAds = false;
    MessageBoxes::setShowing(false);
    MessageBoxes::clearHistory();
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first: services and the recording lists are declared after main, so plain
    // member destruction would take them away before it.
    stop();
    MessageBoxes::clearHistory();
}

TConfigLocations MainWindowFixture::locations() const
{
    return testConfigLocations(home);
}

TConfig& MainWindowFixture::config()
{
    // Made once and kept across stop(), so a second start() works with the same settings object.
    if (!settings)
        settings = std::make_unique<TConfig>(locations());
    return *settings;
}

TFmMain& MainWindowFixture::start(bool trayAvailable)
{
    services.trayAvailable = trayAvailable;
    main = std::make_unique<TFmMain>(config(), language, services);
    return *main;
}

void MainWindowFixture::stop()
{
    main.reset();
}

QString MainWindowFixture::samplePicture(int number) const
{
    return home.appPath() + QStringLiteral("wallpaper/%1.jpg").arg(number);
}

QString MainWindowFixture::appliedWallpaper()
{
    if (main && main->wallPaper())
        main->wallPaper()->waitForIdle();
    return config().userStore().readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")).value_or(QString());
}

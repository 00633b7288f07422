#include "platform/UserStore.h"
#include "platform/desktop/DesktopBackendFactory.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

TEST(FileBackend, RecordsThePathAndSucceeds)
{
    TempHome home;
    QDir().mkpath(home.appDataPath());
    UserStore store(home.appDataPath());
    auto backend = createDesktopBackend(DesktopKind::File, store);
    ASSERT_EQ(backend->name(), QStringLiteral("file"));
    QStringList hints;
    backend->setHintSink([&](const QString& text) { hints << text; });

    const QString picture = home.appPath() + QStringLiteral("Wallpaper.bmp");
    EXPECT_TRUE(backend->apply(picture, 0));
    EXPECT_EQ(store.readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")), picture);
    EXPECT_TRUE(hints.isEmpty());

    EXPECT_TRUE(backend->apply(QStringLiteral("/pictures/b.jpg"), 2));
    EXPECT_EQ(store.readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")), QStringLiteral("/pictures/b.jpg"));
    // The value lives in the store file under the desktop section, as the registry holds it.
    EXPECT_TRUE(TempHome::readFile(store.fileName()).contains("[Control Panel\\Desktop]"));
}

TEST(FileBackend, IsWhatTheOverrideFileGives)
{
    TempHome home;
    UserStore store(home.appDataPath());
    const QByteArray savedOverride = qgetenv("MIREVO_DESKTOP");
    qputenv("MIREVO_DESKTOP", "file");
    auto backend = createDesktopBackend(store);
    if (savedOverride.isNull())
        qunsetenv("MIREVO_DESKTOP");
    else
        qputenv("MIREVO_DESKTOP", savedOverride);
    EXPECT_EQ(backend->name(), QStringLiteral("file"));
}

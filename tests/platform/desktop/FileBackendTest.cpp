/*
 * Checks the backend that reports success without changing anything, reached once by its kind and
 * once through the MIREVO_DESKTOP override.
 */
#include "platform/desktop/DesktopBackendFactory.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFileInfo>

TEST(FileBackend, SucceedsAndTouchesNothing)
{
    TempHome home;
    auto backend = createDesktopBackend(DesktopKind::File);
    ASSERT_EQ(backend->name(), QStringLiteral("file"));
    QStringList hints;
    backend->setHintSink([&](const QString& text) { hints << text; });

    EXPECT_TRUE(backend->apply(home.appPath() + QStringLiteral("Wallpaper.bmp"), WallpaperPosition::Centre));
    // The test creates neither of these pictures, so success cannot depend on reading them.
    EXPECT_TRUE(backend->apply(QStringLiteral("/pictures/b.jpg"), wallpaperPositionFromCode(7)));
    EXPECT_TRUE(hints.isEmpty());
    // Recording what was applied is the engine's business, not the desktop's.
    EXPECT_FALSE(QFileInfo::exists(home.appDataPath() + QStringLiteral("registry.ini")));
}

TEST(FileBackend, IsWhatTheOverrideFileGives)
{
    TempHome home;
    const QByteArray savedOverride = qgetenv("MIREVO_DESKTOP");
    qputenv("MIREVO_DESKTOP", "file");
    auto backend = createDesktopBackend();
    // Restored before the expectation, so later tests in this process find the variable as it was.
    // A null array means unset, while an empty one means set to nothing.
    if (savedOverride.isNull())
        qunsetenv("MIREVO_DESKTOP");
    else
        qputenv("MIREVO_DESKTOP", savedOverride);
    EXPECT_EQ(backend->name(), QStringLiteral("file"));
}

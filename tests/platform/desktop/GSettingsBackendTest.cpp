/*
 * Applies wallpapers through GSettingsBackend with the installed gsettings program and compares
 * the stored keys with what was asked for. The fixture redirects the settings storage, writes a
 * source picture and collects the backend's hints. The keys are expected to hold a numbered copy
 * in a cache folder, not the source path, and the number rises with each successful apply. The
 * order of the apply calls inside a test therefore fixes the names it expects.
 */
#include "platform/desktop/GSettingsBackend.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// The real gsettings, writing to a keyfile under the temporary home's config folder, so each
// value is read back by a new gsettings process.
namespace {

class GSettingsBackends : public ::testing::Test {
protected:
    // `home` is constructed before this body runs, so the folders made here already lie in the
    // temporary home. The environment variable has to be set before a gsettings process starts,
    // since a child takes over its parent's environment.
    GSettingsBackends()
    {
        QDir().mkpath(home.appDataPath());
        m_savedBackend = qgetenv("GSETTINGS_BACKEND");
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // The space and the quote in this path would show up a step that passes it on unquoted.
        picture = writePicture(home.root() + QStringLiteral("/my pictures/it's here.jpg"), 64, 48, Qt::darkRed);
    }
    ~GSettingsBackends() override
    {
        // Null means the variable was not set before, so it is removed again and not left behind
        // as an empty value.
        if (m_savedBackend.isNull())
            qunsetenv("GSETTINGS_BACKEND");
        else
            qputenv("GSETTINGS_BACKEND", m_savedBackend);
    }

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, yet the destructor still runs and puts
        // the environment back.
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_SKIP() << "gsettings is not installed (libglib2.0-bin)";
    }

    // Compares whole lines of the listing, so a schema whose name merely begins with the wanted
    // one does not count. If gsettings cannot be started the output is empty and the answer is
    // false.
    static bool hasSchema(const QString& schema)
    {
        QProcess process;
        process.start(QStringLiteral("gsettings"), { QStringLiteral("list-schemas") });
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')).contains(schema);
    }

    // Returns the value as gsettings prints it, quotes included, without the trailing newline. An
    // unknown schema or key prints its message to standard error, which is not read here, so the
    // result is an empty string.
    static QString get(const QString& schema, const QString& key)
    {
        QProcess process;
        process.start(QStringLiteral("gsettings"), { QStringLiteral("get"), schema, key });
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The sink writes into the fixture's `hints`, so the backend must not be used after the
    // fixture is gone.
    std::unique_ptr<GSettingsBackend> make(const GSettingsWallpaperKeys& keys)
    {
        auto backend = std::make_unique<GSettingsBackend>(keys);
        backend->setHintSink([this](const QString& text) { hints << text; });
        return backend;
    }

    // The path expected for the copy made by the given successful apply, counted from 1. The
    // extension is fixed to that of the fixture's picture, so this does not fit a test that hands
    // over another format.
    QString copy(int number) const
    {
        return home.home() + QStringLiteral("/.cache/Quorly/Wallpaper Tessaly/desktop/wallpaper-")
            + QString::number(number) + QStringLiteral(".jpg");
    }
    // gsettings prints a string in single quotes with the quote escaped.
    static QString printed(QString text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }
    // Spaces are the one thing escaped here: "Wallpaper Tessaly" becomes "Wallpaper%20Tessaly".
    // The temporary home's own path must therefore hold nothing else that a file URI would escape.
    QString uriOf(int number) const
    {
        return QStringLiteral("file://") + QString(copy(number)).replace(QLatin1Char(' '), QStringLiteral("%20"));
    }

    TempHome home;
    QString picture;
    QStringList hints;

private:
    QByteArray m_savedBackend;
};

} // namespace

TEST_F(GSettingsBackends, GnomeTakesTheUriForLightAndDarkAndTheOption)
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    auto backend = make(GSettingsBackend::kGnome);
    // Fatal, since the comparisons after a failed apply would say nothing about the backend; the
    // collected hints give the reason.
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre)) << hints.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri")), printed(uriOf(1)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri-dark")), printed(uriOf(1)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'centered'"));
    // The keyfile really lives in the temporary home.
    EXPECT_TRUE(
        TempHome::readFile(home.configHome() + QStringLiteral("/glib-2.0/settings/keyfile")).contains("picture-uri"));

    // The same source picture is applied again and still gets a new copy, number 2, so the stored
    // URI changes although the source path did not.
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile));
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri")), printed(uriOf(2)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'wallpaper'"));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Stretch));
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri-dark")), printed(uriOf(3)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'stretched'"));

    // Another code changes the picture and leaves the user's option alone.
    ASSERT_TRUE(backend->apply(picture, wallpaperPositionFromCode(5)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri")), printed(uriOf(4)));
    // Still the value that the Stretch call above stored.
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'stretched'"));
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(GSettingsBackends, AnOlderSchemaWithoutTheDarkKeyIsFine)
{
    GSettingsWallpaperKeys keys = GSettingsBackend::kGnome;
    // The change is made to a copy of kGnome. The installed schema has no key of this name, so the
    // dark variant cannot be set; apply must still succeed and stay silent about it.
    keys.darkPictureKey = QStringLiteral("picture-uri-of-a-later-release");
    auto backend = make(keys);
    EXPECT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(get(keys.schema, QStringLiteral("picture-uri")), printed(uriOf(1)));
    EXPECT_TRUE(hints.isEmpty()) << hints.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GSettingsBackends, CinnamonTakesTheUri)
{
    const QString schema = QStringLiteral("org.cinnamon.desktop.background");
    // Asked for in this test and not in SetUp, because the GNOME tests do not need this schema.
    if (!hasSchema(schema))
        GTEST_SKIP() << "cinnamon-desktop-data is not installed";
    auto backend = make(GSettingsBackend::kCinnamon);
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile)) << hints.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri")), printed(uriOf(1)));
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'wallpaper'"));
}

TEST_F(GSettingsBackends, MateTakesAPlainPath)
{
    const QString schema = QStringLiteral("org.mate.background");
    if (!hasSchema(schema))
        GTEST_SKIP() << "mate-desktop-common is not installed";
    // A folder with a quote in its name reaches gsettings as that name, not as GVariant text.
    const QString quotedPicture = writePicture(home.root() + QStringLiteral("/it's/b.jpg"), 8, 8, Qt::yellow);
    // The quote has to be in the cache folder's name, because the stored path is that of the copy
    // and not of the source picture.
    const QString cache = home.root() + QStringLiteral("/cache's");
    // Built by hand because make() offers no way to choose the hand-over folder.
    auto backend
        = std::make_unique<GSettingsBackend>(GSettingsBackend::kMate, CommandRunner(), WallpaperHandoff(cache));
    backend->setHintSink([this](const QString& text) { hints << text; });
    ASSERT_TRUE(backend->apply(quotedPicture, WallpaperPosition::Stretch))
        << hints.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(schema, QStringLiteral("picture-filename")),
        QLatin1Char('"') + cache + QStringLiteral("/wallpaper-1.jpg\""));
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'stretched'"));
}

TEST_F(GSettingsBackends, TheGVariantTextOfAString)
{
    EXPECT_EQ(GSettingsBackend::gvariantString(QStringLiteral("/a/b.png")), QStringLiteral("'/a/b.png'"));
    // Both the quote and the backslash get a backslash before them: /a'b\c becomes '/a\'b\\c'.
    EXPECT_EQ(GSettingsBackend::gvariantString(QStringLiteral("/a'b\\c")), QStringLiteral("'/a\\'b\\\\c'"));
}

TEST_F(GSettingsBackends, AMissingSchemaGivesGsettingsOwnWords)
{
    GSettingsWallpaperKeys keys = GSettingsBackend::kGnome;
    keys.schema = QStringLiteral("org.example.no.such.schema");
    auto backend = make(keys);
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    // Fatal, because hints[0] is read next. One hint is expected although the backend has several
    // keys to write, so a failure must not be reported once per key.
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].startsWith(QStringLiteral("Cannot set the wallpaper: gsettings failed: No such schema")))
        << hints[0].toStdString();
}

TEST_F(GSettingsBackends, WithoutGsettingsTheHintSaysSo)
{
    const QString emptyFolder = home.root() + QStringLiteral("/no-tools");
    QDir().mkpath(emptyFolder);
    // The runner's search path is one empty folder, so gsettings is not found even though SetUp
    // has made sure that it is installed.
    GSettingsBackend backend(GSettingsBackend::kGnome, CommandRunner({ emptyFolder }));
    backend.setHintSink([this](const QString& text) { hints << text; });
    EXPECT_FALSE(backend.apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints, QStringList { QStringLiteral("Cannot set the wallpaper: gsettings is not installed.") });
}

namespace {

// The one rectangle fills both of DesktopScreen's rectangles, and its flag is true just for the
// screen named LEFT. The position is Stretch, with pictures made at the size of their screen, so
// no scaling blurs the colours.
ScreenWallpaper screenOf(const QString& name, const QRect& place, const QString& path)
{
    return ScreenWallpaper { DesktopScreen { name, place, place, name == QStringLiteral("LEFT") }, path,
        WallpaperPosition::Stretch, true };
}

} // namespace

// Screens with different pictures: one canvas of the whole virtual desktop, each screen's
// picture at its place and black where no screen is, spanned over the screens.
TEST_F(GSettingsBackends, GnomeSpansOneCanvasOverScreensWithDifferentPictures)
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString left = writePicture(home.appPath() + QStringLiteral("Wallpaper.bmp"), 48, 27, Qt::darkRed);
    const QString right = writePicture(home.appPath() + QStringLiteral("Wallpaper-RIGHT.bmp"), 27, 48, Qt::darkGreen);
    DesktopWallpaper wallpaper;
    // LEFT is 48 x 27 at the origin and RIGHT is 27 x 48 beside it from x = 48. Together they span
    // 75 x 48, and rows 27 to 47 under LEFT belong to no screen.
    wallpaper.screens << screenOf(QStringLiteral("LEFT"), QRect(0, 0, 48, 27), left)
                      << screenOf(QStringLiteral("RIGHT"), QRect(48, 0, 27, 48), right);
    auto backend = make(GSettingsBackend::kGnome);
    ASSERT_TRUE(backend->applyWallpaper(wallpaper)) << hints.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'spanned'"));
    QString uri = get(schema, QStringLiteral("picture-uri"));
    ASSERT_TRUE(uri.startsWith(QStringLiteral("'file://"))) << uri.toStdString();
    // Drops the quotes that gsettings prints around the value; toLocalFile() then turns the URI
    // back into a path, with its escapes decoded.
    const QImage canvas(QUrl(uri.mid(1).chopped(1)).toLocalFile());
    ASSERT_EQ(canvas.size(), QSize(75, 48)) << "the virtual desktop";
    // The middle of LEFT; the next sample is the middle of RIGHT, 48 + 13 = 61 across. The colours
    // are compared exactly, so the canvas must be stored without loss, as the BMP sources are.
    EXPECT_EQ(canvas.pixelColor(24, 13), QColor(Qt::darkRed));
    EXPECT_EQ(canvas.pixelColor(61, 24), QColor(Qt::darkGreen));
    EXPECT_EQ(canvas.pixelColor(24, 40), QColor(Qt::black)) << "below the landscape screen";
    EXPECT_EQ(get(schema, QStringLiteral("picture-uri-dark")), get(schema, QStringLiteral("picture-uri")));

    // Every screen the same picture at the same size: the plain picture, as on one screen.
    const QString same = writePicture(home.root() + QStringLiteral("/same.jpg"), 48, 27, Qt::darkBlue);
    // The same backend goes on from the spanned state, so this also shows that 'spanned' gives way
    // to the ordinary option.
    wallpaper.screens.clear();
    for (const QString& name : { QStringLiteral("LEFT"), QStringLiteral("RIGHT") })
        wallpaper.screens << ScreenWallpaper { DesktopScreen { name, {}, {}, false }, same, WallpaperPosition::Centre,
            false };
    ASSERT_TRUE(backend->applyWallpaper(wallpaper)) << hints.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(schema, QStringLiteral("picture-options")), QStringLiteral("'centered'"));
    uri = get(schema, QStringLiteral("picture-uri"));
    // 48 x 27 is the picture's own size; a canvas would have had another.
    EXPECT_EQ(QImage(QUrl(uri.mid(1).chopped(1)).toLocalFile()).size(), QSize(48, 27));
    EXPECT_TRUE(hints.isEmpty()) << hints.join(QLatin1Char('\n')).toStdString();
}

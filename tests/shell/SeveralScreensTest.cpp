// The built Mirevo on a real X server with two monitors (a landscape one and a portrait one
// beside it, made with xrandr --setmonitor): what the root window shows under each monitor,
// the three ways of using several screens, a monitor unplugged, and one screen moved on.
#include "platform/desktop/ScreenPicture.h"
#include "tests/shell/MirevoProcessTest.h"
#include "tests/support/XRootProbe.h"

#include <QImage>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using namespace mirevoprocess;

const QRect kLeft(0, 0, 384, 216);
const QRect kRight(384, 0, 216, 384);

class SeveralScreens : public MirevoProcessTest {
protected:
    void SetUp() override
    {
        MirevoProcessTest::SetUp();
        if (!canTypeIntoWindows() || QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            GTEST_SKIP() << "Xvfb and xrandr are needed for several screens";
        environment.insert(QStringLiteral("MIREVO_DESKTOP"), QStringLiteral("x11"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        startServer(QSize(600, 384), kLeft, kRight);
    }

    // A new X server of that size with the monitors LEFT (primary) and RIGHT at those places.
    void startServer(QSize size, const QRect& left, const QRect& right)
    {
        server.reset();
        server = std::make_unique<XvfbServer>(size);
        ASSERT_FALSE(server->display().isEmpty()) << "Xvfb did not start";
        // Qt reports one screen for each monitor, named after it.
        const auto place = [](const QRect& r) {
            return QStringLiteral("%1/300x%2/300+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
        };
        ASSERT_TRUE(
            xrandr({ QStringLiteral("--setmonitor"), QStringLiteral("*LEFT"), place(left), QStringLiteral("screen") }));
        ASSERT_TRUE(
            xrandr({ QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"), place(right), QStringLiteral("none") }));
        environment.insert(QStringLiteral("DISPLAY"), server->display());
    }

    bool xrandr(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment with = QProcessEnvironment::systemEnvironment();
        with.insert(QStringLiteral("DISPLAY"), server->display());
        tool.setProcessEnvironment(with);
        tool.start(QStringLiteral("xrandr"), arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    // Starts the instance with the setting "Several screens" at `mode`.
    bool startWithMode(int mode)
    {
        TempHome::writeFile(home.appDataPath() + QStringLiteral("Wallpaper.ini"),
            "[System]\nAdServer=" + ads.baseUrl().toUtf8()
                + "\nPicChangeInterval=60\nSeveralScreens=" + QByteArray::number(mode) + "\n");
        return startInstance();
    }
    void stopInstance()
    {
        instance.terminate();
        instance.waitForFinished(10000);
    }

    QString composed(const QString& name = QString()) const
    {
        return home.appPath()
            + (name.isEmpty() ? QStringLiteral("Wallpaper.bmp") : QStringLiteral("Wallpaper-%1.bmp").arg(name));
    }
    // A bitmap as the root shows it: untouched (transparent) pixels are black there.
    static QImage opaque(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }
    // The root's background, as the desktop shows it where no window covers it (the
    // program's controller window stands on the primary monitor).
    QImage root() const
    {
        const XProbe probe(server->display());
        const std::optional<xcb_pixmap_t> pixmap = probe.pixmapAtom("_XROOTPMAP_ID");
        return pixmap ? probe.pixels(*pixmap) : QImage();
    }
    std::optional<xcb_pixmap_t> rootPixmap() const { return XProbe(server->display()).pixmapAtom("_XROOTPMAP_ID"); }

    // A portrait picture put into the catalog in use by another program, as a library of an
    // older version holds it: its size is not known yet.
    QString addPortraitPictureBehindTheProgram()
    {
        const QString portrait = home.root() + QStringLiteral("/tall.png");
        QImage tall(90, 160, QImage::Format_RGB32);
        tall.fill(QColor(200, 30, 90));
        tall.save(portrait);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-write"));
            db.setDatabaseName(home.appDataPath() + QStringLiteral("tessaly.sdb"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                                                  "SELECT catalogid, '%1', -1, -1 FROM wallpapers LIMIT 1")
                                       .arg(portrait)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-write"));
        return portrait;
    }

    std::unique_ptr<XvfbServer> server;
};

// Each way of using the two screens: the root window under each monitor shows exactly that
// monitor's own composition, or its part of the one picture across both.
TEST_F(SeveralScreens, TheRootShowsEachMonitorsOwnComposition)
{
    ASSERT_TRUE(startWithMode(0));
    ASSERT_TRUE(waitFor([&] { return !appliedWallpaper().isEmpty(); }, 10000));
    stopInstance();
    const QString portrait = addPortraitPictureBehindTheProgram();

    for (const int mode : { 0, 1, 2 }) {
        SCOPED_TRACE(mode);
        QFile::remove(composed());
        ASSERT_TRUE(startWithMode(mode));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(composed()) && rootPixmap().has_value(); }, 10000));
        // Settled: the desktop shows what the program applied.
        ASSERT_TRUE(waitFor([&] { return appliedWallpaper() == composed(); }, 10000))
            << appliedWallpaper().toStdString();
        const QMap<QString, QString> shown = status();
        const QImage pixels = root();
        ASSERT_EQ(pixels.size(), QSize(600, 384));
        if (mode == 2) {
            EXPECT_EQ(shown.value(QStringLiteral("screens")), QStringLiteral("one picture across all screens"));
            const QImage canvas = opaque(composed());
            ASSERT_EQ(canvas.size(), QSize(600, 384)) << "the box around both monitors";
            EXPECT_EQ(pixels.copy(kLeft), canvas.copy(kLeft));
            EXPECT_EQ(pixels.copy(kRight), canvas.copy(kRight));
        } else {
            const QImage left = opaque(composed());
            const QImage right = opaque(composed(QStringLiteral("RIGHT")));
            ASSERT_EQ(left.size(), kLeft.size());
            ASSERT_EQ(right.size(), kRight.size()) << "the portrait monitor gets a portrait composition";
            EXPECT_EQ(pixels.copy(kLeft), left);
            EXPECT_EQ(pixels.copy(kRight), right);
            if (mode == 0) {
                EXPECT_EQ(shown.value(QStringLiteral("screen LEFT")), shown.value(QStringLiteral("screen RIGHT")));
            } else {
                // The portrait monitor takes the catalog's one portrait picture, the other
                // monitor a landscape one.
                EXPECT_EQ(shown.value(QStringLiteral("screen RIGHT")), portrait);
                EXPECT_NE(shown.value(QStringLiteral("screen LEFT")), portrait);
                EXPECT_EQ(right.pixelColor(108, 192), QColor(200, 30, 90));
            }
        }
        EXPECT_EQ(shown.value(QStringLiteral("read-back")), QStringLiteral("yes"));
        stopInstance();
    }
}

// HiDPI: the compositions are in physical pixels whatever Qt's scale, whole or fractional, and
// a 4K monitor gets a 4K bitmap.
TEST_F(SeveralScreens, CompositionsAreInPhysicalPixelsAtEveryScale)
{
    struct Case {
        const char* scale;
        QSize root;
        QRect left;
        QRect right;
    };
    const Case cases[] = {
        { "2", QSize(600, 384), kLeft, kRight },
        { "1.5", QSize(600, 384), kLeft, kRight },
        { "1.25", QSize(600, 384), QRect(0, 0, 382, 215), QRect(382, 0, 215, 383) },
        { "2", QSize(4920, 2160), QRect(0, 0, 3840, 2160), QRect(3840, 0, 1080, 1920) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " on " + std::to_string(c.root.width()));
        startServer(c.root, c.left, c.right);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(c.scale));
        QFile::remove(composed());
        ASSERT_TRUE(startWithMode(1));
        ASSERT_TRUE(waitFor([&] { return appliedWallpaper() == composed() && rootPixmap(); }, 20000));
        const QImage left = opaque(composed());
        const QImage right = opaque(composed(QStringLiteral("RIGHT")));
        EXPECT_EQ(left.size(), c.left.size());
        EXPECT_EQ(right.size(), c.right.size());
        const QImage pixels = root();
        EXPECT_EQ(pixels.copy(c.left), left);
        EXPECT_EQ(pixels.copy(c.right), right);
        stopInstance();
    }
}

// A monitor unplugged: one new composition within 2 s, for the screen that is left, without
// moving the catalog's position; the gone monitor's bitmap goes.
TEST_F(SeveralScreens, AnUnpluggedMonitorLeadsToOneNewCompositionWithinTwoSeconds)
{
    ASSERT_TRUE(startWithMode(1));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(composed(QStringLiteral("RIGHT"))) && rootPixmap(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return appliedWallpaper() == composed(); }, 10000));
    const QString position = status().value(QStringLiteral("path"));
    const std::optional<xcb_pixmap_t> before = rootPixmap();

    ASSERT_TRUE(xrandr({ QStringLiteral("--delmonitor"), QStringLiteral("RIGHT") }));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return rootPixmap() != before; }, 5000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(composed(QStringLiteral("RIGHT"))); }, 2000));
    const QMap<QString, QString> shown = status();
    EXPECT_EQ(shown.value(QStringLiteral("path")), position);
    EXPECT_FALSE(shown.contains(QStringLiteral("screen RIGHT")));
    // The one screen left shows the current picture as a single screen does (the composed
    // bitmap, or the picture itself stretched, the default position); where the other was is
    // black.
    const auto expected = [this] {
        const QString applied = appliedWallpaper();
        return applied == composed() ? opaque(composed())
                                     : composeScreenPicture(applied, kLeft.size(), WallpaperPosition::Stretch)
                                           .convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(waitFor([&] { return root().copy(kLeft) == expected(); }, 2000)) << appliedWallpaper().toStdString();
    EXPECT_EQ(root().pixelColor(kRight.center()), QColor(Qt::black));
    // Nothing more follows.
    const std::optional<xcb_pixmap_t> after = rootPixmap();
    QTest::qWait(1500);
    EXPECT_EQ(rootPixmap(), after);
}

// "--next --screen NAME" moves that one screen on; the other keeps its picture. A name no
// screen has changes nothing.
TEST_F(SeveralScreens, NextOnOneScreenMovesOnlyThatScreen)
{
    ASSERT_TRUE(startWithMode(1));
    ASSERT_TRUE(waitFor([&] { return appliedWallpaper() == composed(); }, 10000));
    const QMap<QString, QString> before = status();
    ASSERT_NE(before.value(QStringLiteral("screen LEFT")), before.value(QStringLiteral("screen RIGHT")));

    EXPECT_EQ(run({ QStringLiteral("--next"), QStringLiteral("--screen"), QStringLiteral("RIGHT") }).exitCode, 0);
    QMap<QString, QString> after;
    ASSERT_TRUE(waitFor(
        [&] {
            after = status();
            return after.value(QStringLiteral("screen RIGHT")) != before.value(QStringLiteral("screen RIGHT"));
        },
        5000));
    EXPECT_EQ(after.value(QStringLiteral("screen LEFT")), before.value(QStringLiteral("screen LEFT")));
    EXPECT_NE(after.value(QStringLiteral("screen RIGHT")), after.value(QStringLiteral("screen LEFT")));

    EXPECT_EQ(run({ QStringLiteral("--next"), QStringLiteral("--screen"), QStringLiteral("NOWHERE") }).exitCode, 0);
    QTest::qWait(500);
    const QMap<QString, QString> unchanged = status();
    for (const QString& key : { QStringLiteral("path"), QStringLiteral("screen LEFT"), QStringLiteral("screen RIGHT") })
        EXPECT_EQ(unchanged.value(key), after.value(key)) << key.toStdString();
}

} // namespace

/*
 * Checks which xfce4-desktop properties XfceBackend sets when it applies one picture to the whole
 * desktop or separate pictures to separate monitors. The fixture starts the bus and points
 * DBUS_SESSION_BUS_ADDRESS of the test process at it, so processes started later inherit that
 * address. A test seeds last-image properties, builds a backend with a given monitor list, applies
 * a picture and reads the properties back. Hints the backend reports are gathered in one list,
 * which is also printed when applying fails.
 */
#include "platform/desktop/XfceBackend.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

// The real xfconfd, started by a private session bus of the test's own and keeping its channel
// under the temporary home: what the backend set is read back by new xfconf-query processes.
namespace {

const QString kChannel = QStringLiteral("xfce4-desktop");

// The monitor name is joined to "monitor" with no slash between: "Virtual-1/workspace0" gives
// /backdrop/screen0/monitorVirtual-1/workspace0/last-image, and "0/workspace0" gives the path
// under monitor0.
QString lastImage(const QString& monitorAndWorkspace)
{
    return QStringLiteral("/backdrop/screen0/monitor") + monitorAndWorkspace + QStringLiteral("/last-image");
}

// Takes the same place text as lastImage. The tests expect "1" for a centred picture, "2" for a
// tiled one and "3" for a stretched one.
QString imageStyle(const QString& monitorAndWorkspace)
{
    return QStringLiteral("/backdrop/screen0/monitor") + monitorAndWorkspace + QStringLiteral("/image-style");
}

// Googletest builds a new fixture for each test, so a test starts with its own home, bus and empty
// hint list. Cases looped over inside one test share them.
class XfceOnXfconfd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp here, before a daemon runs or an address is saved. TearDown is
        // still called after it and has to cope with that.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xfconf-query")).isEmpty())
            GTEST_SKIP() << "dbus-daemon or xfconf-query is not installed (dbus, xfconf)";
        QDir().mkpath(home.appDataPath());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xfconfd, started by the bus, keeps the channel where the bus tells it.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configHome());
        // The environment must be set before start(), since a running process keeps the one it was
        // given.
        m_daemon.setProcessEnvironment(environment);
        // With --nofork the daemon stays the direct child, so state() and terminate() act on the
        // bus itself. With --print-address it writes its address as a line on standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        QElapsedTimer clock;
        clock.start();
        QByteArray address;
        // The address may arrive in pieces, so output is gathered until its newline is there. The
        // loop gives up after 10 seconds, or sooner if the daemon has exited.
        while (!address.contains('\n') && clock.elapsed() < 10000 && m_daemon.state() != QProcess::NotRunning) {
            m_daemon.waitForReadyRead(100);
            address += m_daemon.readAllStandardOutput();
        }
        ASSERT_TRUE(address.contains('\n')) << "the private bus did not start";
        // The old address has to be read before the next line overwrites it. TearDown puts it
        // back.
        m_savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        picture = writePicture(home.root() + QStringLiteral("/pictures/beach.jpg"), 64, 48, Qt::darkCyan);
    }

    void TearDown() override
    {
        // After a skip or a failed start no address was saved. Going on would replace the caller's
        // bus address with an empty one.
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress);
        // xfconfd leaves with the bus.
        m_daemon.terminate();
        // terminate() only asks the daemon to leave, so it is killed if it is still there after 3
        // seconds.
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
    }

    // Runs one xfconf-query on the channel and waits for it. The output is trimmed so that a value
    // can be compared without its final newline.
    static QString query(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xfconf-query"), QStringList { QStringLiteral("-c"), kChannel } + arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString get(const QString& property) { return query({ QStringLiteral("-p"), property }); }
    static void create(const QString& property, const QString& value)
    {
        // The property does not exist yet, so -n asks for it to be created, and a new property
        // needs its type named.
        query({ QStringLiteral("-p"), property, QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
            QStringLiteral("-s"), value });
    }

    // The monitors are given, so that the display the tests run on does not matter.
    std::unique_ptr<XfceBackend> make(const QStringList& monitors = {})
    {
        // The monitor list is captured by value because the backend calls the function after
        // make() has returned.
        auto backend = std::make_unique<XfceBackend>(
            CommandRunner(), WallpaperHandoff(QString(), 5000), [monitors] { return monitors; });
        // The sink holds the fixture's this pointer, so a backend must not outlive its test. Each
        // test keeps it in a local variable.
        backend->setHintSink([this](const QString& text) { hints << text; });
        return backend;
    }
    // Path of a picture copy under the temporary home: copy(1, "jpg") ends in
    // desktop/wallpaper-1.jpg.
    QString copy(int number, const QString& suffix) const
    {
        return home.home() + QStringLiteral("/.cache/Quorly/Wallpaper Tessaly/desktop/wallpaper-")
            + QString::number(number) + QLatin1Char('.') + suffix;
    }

    // Declared first and so destroyed last, after m_daemon, whose bus and services use folders
    // below it.
    TempHome home;
    QString picture;
    QStringList hints;

private:
    QProcess m_daemon;
    QByteArray m_savedAddress;
};

TEST_F(XfceOnXfconfd, EveryMonitorAndWorkspaceGetsThePictureAndItsStyle)
{
    // Two workspaces of one monitor and one of another. No monitors are reported in this test, so
    // these places can only be found in the channel.
    const QStringList held { QStringLiteral("Virtual-1/workspace0"), QStringLiteral("Virtual-1/workspace1"),
        QStringLiteral("HDMI-1/workspace0") };
    for (const QString& place : held)
        create(lastImage(place), QStringLiteral("/old.jpg"));
    auto backend = make();
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile)) << hints.join(QLatin1Char('\n')).toStdString();

    // The properties must name the backend's numbered copy, not the picture that was passed in.
    const QString sent = copy(1, QStringLiteral("jpg"));
    for (const QString& place : held) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(get(lastImage(place)), sent);
        EXPECT_EQ(get(imageStyle(place)), QStringLiteral("2"));
    }
    // Equal bytes show that the picture was copied as it is, not encoded again.
    EXPECT_EQ(TempHome::readFile(sent), TempHome::readFile(picture));
    EXPECT_TRUE(hints.isEmpty()) << hints.join(QLatin1Char('\n')).toStdString();
}

// xfdesktop reads the picture of a monitor under its connector name: a monitor RandR reports
// gets its first workspace's picture even when the channel holds nothing for it yet, and an
// empty channel gets monitor0 too, which older versions read.
TEST_F(XfceOnXfconfd, TheMonitorsRandrReportsAndTheFirstMonitorOfAnEmptyChannelAreSet)
{
    struct Case {
        const char* name;
        QStringList held;
        QStringList monitors;
        QStringList expected;
    };
    // In the last case Virtual-1 keeps both its workspaces, while DP-2, unknown to the channel,
    // gets workspace0 only. The channel is not empty there, so monitor0 must not appear.
    const std::vector<Case> cases {
        { "an empty channel", {}, {}, { QStringLiteral("0/workspace0") } },
        { "before xfdesktop ever ran", {}, { QStringLiteral("Virtual-1") },
            { QStringLiteral("Virtual-1/workspace0"), QStringLiteral("0/workspace0") } },
        { "a monitor plugged in later",
            { QStringLiteral("Virtual-1/workspace0"), QStringLiteral("Virtual-1/workspace1") },
            { QStringLiteral("Virtual-1"), QStringLiteral("DP-2") },
            { QStringLiteral("Virtual-1/workspace0"), QStringLiteral("Virtual-1/workspace1"),
                QStringLiteral("DP-2/workspace0") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one channel, so the whole /backdrop tree is removed first. Otherwise a
        // picture left by the previous case would count as held.
        query({ QStringLiteral("-p"), QStringLiteral("/backdrop"), QStringLiteral("-r"), QStringLiteral("-R") });
        for (const QString& place : c.held)
            create(lastImage(place), QStringLiteral("/old.jpg"));
        auto backend = make(c.monitors);
        ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Stretch)) << hints.join(QLatin1Char('\n')).toStdString();
        QStringList pictures;
        // Lists the whole channel instead of asking for the expected names, so that a property set
        // by mistake is found too. Style properties are passed over.
        for (const QString& line : query({ QStringLiteral("-l") }).split(QLatin1Char('\n'))) {
            if (line.endsWith(QStringLiteral("/last-image")))
                pictures << line;
        }
        QStringList expected;
        for (const QString& place : c.expected)
            expected << lastImage(place);
        pictures.sort();
        expected.sort();
        EXPECT_EQ(pictures, expected);
        EXPECT_EQ(get(imageStyle(c.expected.first())), QStringLiteral("3"));
    }
}

// Screens showing different pictures: each monitor's property holds a file with that
// monitor's own picture, shown as it is.
TEST_F(XfceOnXfconfd, EachMonitorGetsItsOwnFile)
{
    // The two pictures differ in colour and in shape, so a mix-up between the monitors shows in
    // both checks below.
    const QString left = writePicture(home.appPath() + QStringLiteral("Wallpaper.bmp"), 48, 27, Qt::darkRed);
    const QString right = writePicture(home.appPath() + QStringLiteral("Wallpaper-RIGHT.bmp"), 27, 48, Qt::darkGreen);
    DesktopWallpaper wallpaper;
    wallpaper.screens << ScreenWallpaper { DesktopScreen {
                                               QStringLiteral("LEFT"), QRect(0, 0, 48, 27), QRect(0, 0, 48, 27), true },
        left, WallpaperPosition::Stretch, true }
                      << ScreenWallpaper { DesktopScreen { QStringLiteral("RIGHT"), QRect(48, 0, 27, 48),
                                               QRect(48, 0, 27, 48), false },
                             right, WallpaperPosition::Stretch, true };
    // LEFT is known to the channel by workspace1 only and is also reported as a monitor, so both
    // its workspace0 and its workspace1 are expected to be set.
    create(lastImage(QStringLiteral("LEFT/workspace1")), QStringLiteral("/old.jpg"));
    auto backend = make({ QStringLiteral("LEFT"), QStringLiteral("RIGHT") });
    ASSERT_TRUE(backend->applyWallpaper(wallpaper)) << hints.join(QLatin1Char('\n')).toStdString();

    const struct {
        QString place;
        QColor colour;
        QSize size;
    } expected[] = {
        { QStringLiteral("LEFT/workspace0"), Qt::darkRed, QSize(48, 27) },
        { QStringLiteral("LEFT/workspace1"), Qt::darkRed, QSize(48, 27) },
        { QStringLiteral("RIGHT/workspace0"), Qt::darkGreen, QSize(27, 48) },
    };
    for (const auto& monitor : expected) {
        SCOPED_TRACE(monitor.place.toStdString());
        // Loads the file the property names. If it cannot be read the image is null with size 0x0,
        // and the size assertion ends the test before a pixel is read.
        const QImage shown(get(lastImage(monitor.place)));
        ASSERT_EQ(shown.size(), monitor.size);
        // The middle pixel is compared: (24, 13) for the 48x27 picture and (13, 24) for the 27x48
        // one.
        EXPECT_EQ(shown.pixelColor(monitor.size.width() / 2, monitor.size.height() / 2), monitor.colour);
        // A bitmap made for the monitor is shown centred, at its own size.
        EXPECT_EQ(get(imageStyle(monitor.place)), QStringLiteral("1"));
    }
    EXPECT_NE(get(lastImage(QStringLiteral("LEFT/workspace0"))), get(lastImage(QStringLiteral("RIGHT/workspace0"))));
    EXPECT_TRUE(hints.isEmpty()) << hints.join(QLatin1Char('\n')).toStdString();
}

} // namespace

/*
 * Checks the exact D-Bus messages that the Plasma and portal backends send, and the hints they
 * give when a call is refused or no service is there. SetUp starts a bus daemon and connects to
 * the address it prints. A test then starts the recorder if it needs one, waits until it is ready,
 * applies a picture and reads the recorded calls back as JSON. The recorder writes a call down
 * before it answers, so the record can be read as soon as the backend has its reply.
 */
#include "platform/desktop/KdeBackend.h"
#include "platform/desktop/PortalBackend.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// Plasma and the portal on a private session bus of the test's own, with a small service
// (the recorder program) standing in for plasmashell or the portal and recording each call.
namespace {

// Waits for a first line on the process's output.
QByteArray firstLine(QProcess& process)
{
    QByteArray text;
    if (!process.waitForStarted(5000))
        return text;
    QElapsedTimer clock;
    clock.start();
    // Output can arrive in pieces, so it is gathered in steps of up to 100 ms until a line is
    // complete. The loop also ends after ten seconds or when the process exits, so a program that
    // fails at start does not hang the test.
    while (!text.contains('\n') && clock.elapsed() < 10000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        text += process.readAllStandardOutput();
    }
    // Without a line end indexOf gives -1, and left(-1) of a byte array is empty. An unfinished
    // line therefore counts as no answer, which the callers treat as a failed start.
    return text.left(text.indexOf('\n')).trimmed();
}

// Asks politely first and kills after three seconds. The last wait lets QProcess notice the end,
// as it must not be destroyed while its program still runs. A process that was never started is
// left alone.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

class DBusBackends : public ::testing::Test {
protected:
    // Done here and not in a constructor, because the skip and the fatal assertions work by
    // returning from the function, and GoogleTest then leaves out the test body.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // With --nofork the daemon stays a direct child that stop() can end, and --print-address
        // puts the address on its output, where firstLine() picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        m_address = QString::fromUtf8(firstLine(m_daemon));
        ASSERT_FALSE(m_address.isEmpty()) << "the private bus did not start";
        // Held by pointer because the connection can be made only once the address is known. Qt
        // keeps connections by name, hence a name for each test: a reused one could return an
        // earlier test's connection to a bus that is gone.
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, connectionName()));
        ASSERT_TRUE(m_bus->isConnected());
        QDir().mkpath(home.appDataPath());
        picture = writePicture(home.root() + QStringLiteral("/pictures/lake.jpg"), 32, 24, Qt::darkBlue);
    }

    // GoogleTest calls this even when SetUp skipped or failed, so each step has to cope with a bus
    // or a process that never started. The connection is closed first and the daemon stopped last,
    // so neither the test nor the recorder loses its bus while still using it.
    void TearDown() override
    {
        m_bus.reset();
        QDBusConnection::disconnectFromBus(connectionName());
        stop(m_service);
        stop(m_daemon);
    }

    // Depends on the running test alone, so SetUp and TearDown arrive at the same name without
    // storing it.
    static QString connectionName()
    {
        return QStringLiteral("desktop-test-")
            + QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Starts the stand-in service; with an error name it refuses every call so.
    void startService(const QString& service, const QString& path, const QStringList& error = {})
    {
        // The recorder opens the session bus from its environment. The address is set for that
        // child alone; this process keeps its own and reaches the private bus through m_bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_service.setProcessEnvironment(environment);
        // Errors go straight to the test's own output, while standard output stays readable for
        // the ready line.
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The error list is either empty or a name and a message, because the recorder accepts
        // three or five arguments and exits on any other number.
        m_service.start(QStringLiteral(DBUS_RECORDER), QStringList { service, path, recordFile() } + error);
        // Without this wait a backend could call before the service name is taken. A failure here
        // leaves just this helper, so the test body goes on.
        ASSERT_EQ(firstLine(m_service), QByteArray("ready"));
    }

    QString recordFile() const { return home.root() + QStringLiteral("/calls.jsonl"); }
    std::vector<QJsonObject> calls() const
    {
        std::vector<QJsonObject> result;
        for (const QByteArray& line : TempHome::readFile(recordFile()).split('\n')) {
            // Each record ends with a line end, so splitting leaves an empty piece at the end,
            // which is not a call.
            if (!line.isEmpty())
                result.push_back(QJsonDocument::fromJson(line).object());
        }
        return result;
    }

    template <typename Backend> std::unique_ptr<Backend> make(const QString& cacheFolder = QString())
    {
        auto backend = std::make_unique<Backend>(*m_bus, WallpaperHandoff(cacheFolder));
        backend->setHintSink([this](const QString& text) { hints << text; });
        return backend;
    }

    // The expected address is percent-encoded, so the space in the folder name appears as %20. The
    // suffix is fixed because the pictures applied in these tests are JPEG files.
    QString copyUri(int number) const
    {
        return QStringLiteral("file://") + home.home()
            + QStringLiteral("/.cache/Quorly/Wallpaper%20Tessaly/desktop/wallpaper-") + QString::number(number)
            + QStringLiteral(".jpg");
    }

    TempHome home;
    QString picture;
    QStringList hints;

private:
    QProcess m_daemon;
    QProcess m_service;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_bus;
};

// Expects the address already quoted and escaped. The fill mode is a whole line with its
// indentation and line end, or empty when no mode is to be written. The text is compared exactly,
// white space included.
QString plasmaScript(const QString& quotedUri, const QString& fillModeLine)
{
    return QStringLiteral("var allDesktops = desktops();\n"
                          "for (var i = 0; i < allDesktops.length; i++) {\n"
                          "    var d = allDesktops[i];\n"
                          "    d.wallpaperPlugin = 'org.kde.image';\n"
                          "    d.currentConfigGroup = Array('Wallpaper', 'org.kde.image', 'General');\n"
                          "    d.writeConfig('Image', ")
        + quotedUri + QStringLiteral(");\n") + fillModeLine + QStringLiteral("}\n");
}

// Has the shape of one line of the recorder's file. The signature s stands for a single string
// argument, the script.
QJsonObject plasmaCall(const QString& script)
{
    return QJsonObject { { QStringLiteral("interface"), QStringLiteral("org.kde.PlasmaShell") },
        { QStringLiteral("member"), QStringLiteral("evaluateScript") },
        { QStringLiteral("signature"), QStringLiteral("s") }, { QStringLiteral("arguments"), QJsonArray { script } } };
}

} // namespace

TEST_F(DBusBackends, PlasmaRunsAScriptOverEveryDesktop)
{
    startService(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"));
    auto backend = make<KdeBackend>();
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre)) << hints.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Stretch));
    // Code 9 has no fill mode, so the script expected for it has no FillMode line and leaves
    // Plasma's own setting as it is.
    ASSERT_TRUE(backend->apply(picture, wallpaperPositionFromCode(9)));
    const auto quoted = [](const QString& uri) { return QLatin1Char('\'') + uri + QLatin1Char('\''); };
    // The modes follow the order of the calls above: Centre writes 6, Tile 3 and Stretch 0.
    const std::vector<QJsonObject> expected {
        plasmaCall(plasmaScript(quoted(copyUri(1)), QStringLiteral("    d.writeConfig('FillMode', 6);\n"))),
        plasmaCall(plasmaScript(quoted(copyUri(2)), QStringLiteral("    d.writeConfig('FillMode', 3);\n"))),
        plasmaCall(plasmaScript(quoted(copyUri(3)), QStringLiteral("    d.writeConfig('FillMode', 0);\n"))),
        plasmaCall(plasmaScript(quoted(copyUri(4)), QString())),
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(hints.isEmpty());
}

// Screens with different pictures: one script in which each desktop takes the picture of the
// screen it is on (by the screens' places in Plasma's own coordinates), shown as it is.
TEST_F(DBusBackends, PlasmaGivesEachScreensDesktopItsOwnPicture)
{
    startService(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"));
    const QString left = writePicture(home.root() + QStringLiteral("/left.jpg"), 48, 27, Qt::darkRed);
    const QString right = writePicture(home.root() + QStringLiteral("/right.jpg"), 27, 48, Qt::darkGreen);
    DesktopWallpaper wallpaper;
    // Scale 2: the physical places are twice the logical ones, which the script uses.
    wallpaper.screens << ScreenWallpaper { DesktopScreen {
                                               QStringLiteral("DP-1"), QRect(0, 0, 96, 54), QRect(0, 0, 48, 27), true },
        left, WallpaperPosition::Centre, true }
                      << ScreenWallpaper { DesktopScreen { QStringLiteral("DP-2"), QRect(96, 0, 54, 96),
                                               QRect(96, 0, 27, 48), false },
                             right, WallpaperPosition::Centre, true };
    auto backend = make<KdeBackend>();
    ASSERT_TRUE(backend->applyWallpaper(wallpaper)) << hints.join(QLatin1Char('\n')).toStdString();
    // The expected script comes from the backend's own generator, so this comparison proves which
    // rectangles, addresses and modes are passed to it, not how the text looks. The checks below
    // pin the text itself. Centre goes in and Stretch comes out, since each picture already has
    // the shape of its screen.
    const QString script = KdeBackend::script({ { QRect(0, 0, 48, 27), copyUri(1), WallpaperPosition::Stretch },
        { QRect(96, 0, 27, 48), copyUri(2), WallpaperPosition::Stretch } });
    EXPECT_EQ(calls(), std::vector<QJsonObject> { plasmaCall(script) });
    EXPECT_TRUE(script.contains(
        QStringLiteral("{ x: 96, y: 0, width: 27, height: 48, image: '") + copyUri(2) + QStringLiteral("', mode: 0 }")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("var g = screenGeometry(d.screen);"))) << script.toStdString();
    // The address has to be turned back into a path first, because the file on disk has a space
    // where the address has %20.
    EXPECT_EQ(QImage(QUrl(copyUri(2)).toLocalFile()).size(), QSize(27, 48)) << "the portrait screen's own picture";
}

TEST_F(DBusBackends, PlasmaScriptQuotesThePath)
{
    startService(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"));
    // A cache folder with a quote in its name: the quote stays in the URI and is escaped.
    const QString cache = home.root() + QStringLiteral("/Bob's cache");
    auto backend = make<KdeBackend>(cache);
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    // Bob's cache becomes Bob\'s%20cache: the space is encoded for the address, while the quote is
    // left by that step and needs a backslash for the script. Unescaped, it would end the script's
    // string early.
    const QString uri = QStringLiteral("file://") + home.root() + QStringLiteral("/Bob\\'s%20cache/wallpaper-1.jpg");
    EXPECT_EQ(calls(),
        std::vector<QJsonObject> { plasmaCall(plasmaScript(
            QLatin1Char('\'') + uri + QLatin1Char('\''), QStringLiteral("    d.writeConfig('FillMode', 6);\n"))) });

    // Covers characters an encoded address would hardly contain. The backslash, both kinds of
    // quote and the line end each get a backslash, and a raw line end would break the script's
    // string literal.
    EXPECT_TRUE(KdeBackend::script(QStringLiteral("a\\b'c\"d\ne"), WallpaperPosition::Centre)
                    .contains(QStringLiteral("d.writeConfig('Image', 'a\\\\b\\'c\\\"d\\ne');")));
}

TEST_F(DBusBackends, PlasmaRefusingGivesItsReason)
{
    // The hint carries the error's message and not its name, so just the words about the locked
    // widgets are expected.
    startService(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
        { QStringLiteral("org.kde.plasmashell.Error"), QStringLiteral("Widgets are locked") });
    auto backend = make<KdeBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints,
        QStringList {
            QStringLiteral("Cannot set the wallpaper: Plasma did not take the picture: Widgets are locked") });
}

TEST_F(DBusBackends, NoPlasmaOnTheBus)
{
    auto backend = make<KdeBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    // Fatal, because the lines below read the first hint and must not do so on an empty list.
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].startsWith(QStringLiteral("Cannot set the wallpaper: Plasma did not take the picture: ")))
        << hints[0].toStdString();
    // With no service started, the bus itself answers with an error. Its wording belongs to the
    // bus, so the test looks just for the name of the absent service.
    EXPECT_TRUE(hints[0].contains(QStringLiteral("org.kde.plasmashell"))) << hints[0].toStdString();
}

TEST_F(DBusBackends, ThePortalGetsTheUriWithoutPreview)
{
    startService(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"));
    auto backend = make<PortalBackend>();
    // Tile is passed, but the portal's call has no field for a position, so nothing of it shows up
    // in the expected message.
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile)) << hints.join(QLatin1Char('\n')).toStdString();
    // The signature means two strings and a map of options: an empty parent window, the picture's
    // address, and the options that turn the preview off and choose the background.
    const QJsonObject expected { { QStringLiteral("interface"), QStringLiteral("org.freedesktop.portal.Wallpaper") },
        { QStringLiteral("member"), QStringLiteral("SetWallpaperURI") },
        { QStringLiteral("signature"), QStringLiteral("ssa{sv}") },
        { QStringLiteral("arguments"),
            QJsonArray { QString(), copyUri(1),
                QJsonObject { { QStringLiteral("show-preview"), false },
                    { QStringLiteral("set-on"), QStringLiteral("background") } } } } };
    EXPECT_EQ(calls(), std::vector<QJsonObject> { expected });
}

TEST_F(DBusBackends, ThePortalRefusingGivesItsReason)
{
    // The service exists on the bus and refuses the method, so the hint is built from the error
    // reply and names the portal instead of Plasma.
    startService(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        { QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("No such interface") });
    auto backend = make<PortalBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints,
        QStringList { QStringLiteral(
            "Cannot set the wallpaper: the desktop portal did not take the picture: No such interface") });
}

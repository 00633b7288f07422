// The built Mirevo, started as a user would start it: a temporary home, the "file" desktop
// (the applied picture is only recorded) and no tray (offscreen).
#include "platform/UserStore.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstancePaths.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

const QString kProduct = QStringLiteral("Quorly Wallpaper Tessaly");

class MirevoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString bin = qEnvironmentVariable("MIREVO_BIN_DIR") + QLatin1Char('/');
        // A program folder of its own: the program writes its composed picture there.
        ASSERT_TRUE(QFile::copy(bin + QStringLiteral("Mirevo"), home.appPath() + QStringLiteral("Mirevo")));
        for (const QString& folder : { QStringLiteral("wallpaper"), QStringLiteral("languages") }) {
            QDir().mkpath(home.appPath() + folder);
            for (const QString& name : QDir(bin + folder).entryList(QDir::Files))
                QFile::copy(bin + folder + QLatin1Char('/') + name, home.appPath() + folder + QLatin1Char('/') + name);
        }
        // The ad feed is asked here, never outside this machine; one change a minute.
        TempHome::writeFile(home.appDataPath() + QStringLiteral("Wallpaper.ini"),
            "[System]\nAdServer=" + ads.baseUrl().toUtf8() + "\nPicChangeInterval=1\n");
        ads.setBody(QStringLiteral("/getad.php"),
            "<ads><aditem><adtext>Local ad</adtext><adurl>https://ads.example/</adurl></aditem></ads>");

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MIREVO_DESKTOP"), QStringLiteral("file"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void TearDown() override
    {
        if (instance.state() != QProcess::NotRunning) {
            instance.terminate();
            if (!instance.waitForFinished(5000))
                instance.kill();
            instance.waitForFinished(5000);
        }
    }

    QString program() const { return home.appPath() + QStringLiteral("Mirevo"); }

    InstanceClient client() const
    {
        const InstancePaths paths = InstancePaths::forUser(kProduct, home.appDataPath() + QStringLiteral("instance"));
        return InstanceClient(paths.socketFile, QStringLiteral("Mirevo"));
    }

    // Starts the instance and waits until it takes messages.
    bool startInstance()
    {
        instance.setProcessEnvironment(environment);
        instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        instance.start(program(), {});
        if (!instance.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (client().sendMessage(1026))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Runs a second process to its end; its run time in milliseconds, or nothing when it hung.
    std::optional<qint64> runSecond(const QStringList& arguments)
    {
        QProcess second;
        second.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        second.start(program(), arguments);
        if (!second.waitForFinished(10000)) {
            second.kill();
            second.waitForFinished();
            return std::nullopt;
        }
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        return clock.elapsed();
    }

    // The picture paths of every catalog, in the library's order.
    QStringList libraryPictures() const
    {
        QStringList paths;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-read"));
            db.setDatabaseName(home.appDataPath() + QStringLiteral("tessaly.sdb"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT wpfile FROM wallpapers ORDER BY rowid"), db);
                while (query.next())
                    paths.append(query.value(0).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-read"));
        return paths;
    }

    UserStore store() const { return UserStore(home.appDataPath()); }
    QString appliedWallpaper() const
    {
        return store().readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")).value_or(QString());
    }
    std::optional<int> runTimes() const
    {
        return store().readInteger(UserStore::kProductKey, QStringLiteral("RunTimes"));
    }

    // Waits, taking events (the ad server runs on them), until `done` holds.
    bool waitFor(const std::function<bool()>& done, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    TempHome home;
    HttpTestServer ads;
    QProcessEnvironment environment;
    QProcess instance;
};

TEST_F(MirevoEndToEnd, StartsForwardsStaysSingleAndReloadsOnRequest)
{
    ASSERT_TRUE(startInstance());

    // The change at start applies the second sample picture; the start is counted.
    ASSERT_TRUE(waitFor([&] { return !appliedWallpaper().isEmpty(); }, 10000));
    EXPECT_EQ(appliedWallpaper(), home.appPath() + QStringLiteral("wallpaper/2.jpg"));
    EXPECT_TRUE(waitFor([&] { return runTimes() == 1; }, 10000));

    // The ad feed was asked once, from here, with the product and its version.
    ASSERT_TRUE(waitFor([&] { return !ads.requests().isEmpty(); }, 10000));
    EXPECT_TRUE(ads.requests().first().contains("&app=Quorly+Wallpaper+Tessaly&appver="))
        << ads.requests().first().toStdString();

    // A second start without arguments ends at once and changes nothing.
    const std::optional<qint64> plain = runSecond({});
    ASSERT_TRUE(plain.has_value());
    EXPECT_LT(*plain, 1000);
    EXPECT_EQ(appliedWallpaper(), home.appPath() + QStringLiteral("wallpaper/2.jpg"));
    EXPECT_EQ(runTimes(), 1);

    // "-addfile" from a second process hands the path over and ends within a second.
    const QString picture = home.appPath() + QStringLiteral("wallpaper/5.jpg");
    const std::optional<qint64> forwarding = runSecond({ QStringLiteral("-addfile"), picture });
    ASSERT_TRUE(forwarding.has_value());
    EXPECT_LT(*forwarding, 1000);
    EXPECT_EQ(instance.state(), QProcess::Running);
    EXPECT_TRUE(client().forwardPath(picture)); // the instance still takes paths

    // Message 1025 from another process: the current catalog's list is reloaded. The
    // catalog now holds one new picture only, so the next automatic change can only show it
    // when the list was reloaded (the old list would give 3.jpg).
    const QString fresh = home.appPath() + QStringLiteral("wallpaper/fresh.jpg");
    ASSERT_TRUE(QFile::copy(home.appPath() + QStringLiteral("wallpaper/4.jpg"), fresh));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
        db.setDatabaseName(home.appDataPath() + QStringLiteral("tessaly.sdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT catalogid FROM wallpapers WHERE wpfile LIKE '%/2.jpg'")));
        ASSERT_TRUE(query.next());
        const QString catalog = query.value(0).toString();
        query.prepare(QStringLiteral("DELETE FROM wallpapers WHERE catalogid = ?"));
        query.addBindValue(catalog);
        ASSERT_TRUE(query.exec());
        query.prepare(QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                                     "VALUES (?, ?, -1, -1)"));
        query.addBindValue(catalog);
        query.addBindValue(fresh);
        ASSERT_TRUE(query.exec());
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
    ASSERT_TRUE(client().sendMessage(1025));
    ASSERT_TRUE(
        waitFor([&] { return appliedWallpaper() != home.appPath() + QStringLiteral("wallpaper/2.jpg"); }, 90000));
    EXPECT_EQ(appliedWallpaper(), fresh);
    EXPECT_EQ(instance.state(), QProcess::Running);
}

TEST_F(MirevoEndToEnd, EveryStartIsCounted)
{
    for (int start = 1; start <= 2; ++start) {
        ASSERT_TRUE(startInstance());
        EXPECT_TRUE(waitFor([&] { return runTimes() == start; }, 10000)) << start;
        instance.terminate();
        ASSERT_TRUE(instance.waitForFinished(5000));
    }
}

// xdotool's answer, one line per window; empty when it found none.
QStringList xdotool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The same program on a real X server, where a person sees its windows and types into them.
TEST_F(MirevoEndToEnd, PicturesFromTheFileManagerGatherInOneDialogAndEnterAddsTheNewOnes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed to type into the program's windows";
    XvfbServer server(QSize(1024, 768));
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    ASSERT_TRUE(startInstance());
    QStringList before;
    ASSERT_TRUE(waitFor([&] { return (before = libraryPictures()).size() == 5; }, 10000));

    const QString inCatalog = home.appPath() + QStringLiteral("wallpaper/3.jpg");
    QStringList fresh;
    for (const QString& name : { QStringLiteral("beach.jpg"), QStringLiteral("Beach.jpg") }) {
        fresh.append(home.root() + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(home.appPath() + QStringLiteral("wallpaper/1.jpg"), fresh.last()));
    }
    for (const QString& path : QStringList { inCatalog, fresh[0], fresh[1] })
        ASSERT_TRUE(runSecond({ QStringLiteral("-addfile"), path }).has_value());

    const QStringList findDialog = { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Add File") };
    QStringList dialogs;
    ASSERT_TRUE(waitFor([&] { return !(dialogs = xdotool(server.display(), findDialog)).isEmpty(); }, 10000));
    QTest::qWait(500); // all three paths have arrived by now
    EXPECT_EQ(xdotool(server.display(), findDialog), dialogs) << "one dialog for all three paths";
    const QStringList findWindows = { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--class"), QStringLiteral("Mirevo") };
    const qsizetype windowsBefore = xdotool(server.display(), findWindows).size();

    xdotool(server.display(), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogs.first() });
    xdotool(server.display(), { QStringLiteral("key"), QStringLiteral("Return") });

    // The two new pictures join the catalog in use, the one it held is not added again, and
    // the confirmation box comes up.
    ASSERT_TRUE(waitFor([&] { return libraryPictures().size() == 7; }, 10000))
        << libraryPictures().join('\n').toStdString();
    EXPECT_EQ(libraryPictures(), before + fresh);
    EXPECT_TRUE(waitFor([&] { return xdotool(server.display(), findWindows).size() > windowsBefore; }, 10000))
        << "no confirmation was shown";
}

} // namespace

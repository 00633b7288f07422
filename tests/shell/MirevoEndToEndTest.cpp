// The built Mirevo end to end: start, forwarding, single instance, messages.
#include "tests/shell/MirevoProcessTest.h"

namespace {

using namespace mirevoprocess;

class MirevoEndToEnd : public MirevoProcessTest { };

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

// The same program on a real X server, where a person sees its windows and types into them.
TEST_F(MirevoEndToEnd, PicturesFromTheFileManagerGatherInOneDialogAndEnterAddsTheNewOnes)
{
    if (!canTypeIntoWindows())
        GTEST_SKIP() << "Xvfb and xdotool are needed to type into the program's windows";
    XvfbServer server(QSize(1024, 768));
    const QStringList before = startInstanceOn(server);
    ASSERT_EQ(before.size(), 5) << "the instance did not start on Xvfb";

    const QString inCatalog = home.appPath() + QStringLiteral("wallpaper/3.jpg");
    QStringList fresh;
    for (const QString& name : { QStringLiteral("beach.jpg"), QStringLiteral("Beach.jpg") })
        fresh.append(ownPictureFrom(home.appPath() + QStringLiteral("wallpaper/1.jpg"), name));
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

// A release the server marks necessary: the person is told in the "Hint" box, the updater
// starts with the release named, and the program ends the normal way, as "Exit" ends it:
// exit code 0, the socket gone, and the next start is the instance again.
TEST_F(MirevoEndToEnd, ANecessaryReleaseStartsTheUpdaterAndEndsTheProgramNormally)
{
    if (!canTypeIntoWindows())
        GTEST_SKIP() << "Xvfb and xdotool are needed to answer the box";
    // A check library that answers "newer, necessary" without naming the release, and an
    // updater that writes down the arguments it was started with.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libcheck_result_library.so"),
        home.appPath() + QStringLiteral("libupdate.so")));
    environment.insert(QStringLiteral("MIREVO_TEST_CHECK_RESULT"), QStringLiteral("3"));
    const QString updater = home.appPath() + QStringLiteral("update");
    TempHome::writeFile(updater, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.started\"\n");
    ASSERT_TRUE(QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    XvfbServer server(QSize(1024, 768));
    ASSERT_EQ(startInstanceOn(server).size(), 5) << "the instance did not start on Xvfb";
    const QStringList findHint = { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
        QStringLiteral("^Hint$") };
    QStringList boxes;
    ASSERT_TRUE(waitFor([&] { return !(boxes = xdotool(server.display(), findHint)).isEmpty(); }, 20000));
    EXPECT_EQ(instance.state(), QProcess::Running) << "nothing ends before the person has read the box";
    xdotool(server.display(), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes.first() });
    xdotool(server.display(), { QStringLiteral("key"), QStringLiteral("Return") });

    ASSERT_TRUE(instance.waitForFinished(10000));
    EXPECT_EQ(instance.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance.exitCode(), 0);
    const InstancePaths paths = InstancePaths::forUser(kProduct, home.appDataPath() + QStringLiteral("instance"));
    EXPECT_FALSE(QFile::exists(paths.socketFile)) << "the socket goes with a normal end";
    ASSERT_TRUE(waitFor([&] { return QFile::exists(updater + QStringLiteral(".started")); }, 10000));
    EXPECT_EQ(TempHome::readFile(updater + QStringLiteral(".started")), "-necessary\n0\n");

    environment.remove(QStringLiteral("MIREVO_TEST_CHECK_RESULT"));
    QFile::remove(home.appPath() + QStringLiteral("libupdate.so"));
    EXPECT_TRUE(startInstance()) << "the lock was given back";
}

} // namespace

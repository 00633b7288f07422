#pragma once

// The built Mirevo, started as a user would start it: a temporary home, the headless desktop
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
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <optional>

#include <csignal>

namespace mirevoprocess {

inline const QString kProduct = QStringLiteral("Quorly Wallpaper Tessaly");

class MirevoProcessTest : public ::testing::Test {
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
        environment.insert(QStringLiteral("MIREVO_DESKTOP"), QStringLiteral("headless"));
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
        // An instance a verb started on its own belongs to no QProcess of ours.
        for (const qint64 pid : runningCopies())
            ::kill(pid_t(pid), SIGTERM);
        waitFor([&] { return runningCopies().isEmpty(); }, 5000);
        for (const qint64 pid : runningCopies())
            ::kill(pid_t(pid), SIGKILL);
    }

    // The processes that run this test's copy of the program.
    QList<qint64> runningCopies() const
    {
        QList<qint64> pids;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program())
                pids.append(pid);
        }
        return pids;
    }

    QString program() const { return home.appPath() + QStringLiteral("Mirevo"); }

    // A picture of its own at `name` in the home, made from the sample picture `from`: its
    // name follows the picture's end, which readers pass over, so that it is no copy of a
    // picture the catalog holds (a copy would not be added).
    QString ownPictureFrom(const QString& from, const QString& name) const
    {
        const QString path = home.root() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(QFile::copy(from, path) && file.open(QIODevice::Append) && file.write(name.toUtf8()) > 0);
        return path;
    }

    InstanceClient client() const
    {
        const InstancePaths paths = InstancePaths::forUser(kProduct, home.appDataPath() + QStringLiteral("instance"));
        return InstanceClient(paths.socketFile, QStringLiteral("Mirevo"));
    }

    // Starts the instance and waits until its main window takes messages.
    bool startInstance()
    {
        instance.setProcessEnvironment(environment);
        instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        instance.start(program(), {});
        if (!instance.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            // Answered by the main window, so it is built by then.
            if (client().requestStatus())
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

    struct Finished {
        int exitCode = -1; // -1: crashed or hung
        QString output;
        QString error;
    };
    // Runs the program to its end with `arguments`, keeping what it printed.
    Finished run(const QStringList& arguments, const QProcessEnvironment& with)
    {
        QProcess process;
        process.setProcessEnvironment(with);
        process.start(program(), arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError()) };
    }
    Finished run(const QStringList& arguments) { return run(arguments, environment); }

    // "--status" as key and value; empty when it failed.
    QMap<QString, QString> status()
    {
        const Finished answer = run({ QStringLiteral("--status") });
        EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
        QMap<QString, QString> values;
        for (const QString& line : answer.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            if (colon > 0)
                values.insert(line.left(colon), line.mid(colon + 2));
            else if (line.endsWith(QLatin1Char(':')))
                values.insert(line.chopped(1), QString());
        }
        return values;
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

    // Xvfb and xdotool: a real X server, and a person's hands to type into the windows on it.
    static bool canTypeIntoWindows()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }

    // Starts the instance on `server` and returns its library's pictures once the five
    // samples are in; empty when the instance did not start there.
    QStringList startInstanceOn(const XvfbServer& server)
    {
        if (server.display().isEmpty())
            return {};
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        QStringList pictures;
        if (!startInstance() || !waitFor([&] { return (pictures = libraryPictures()).size() == 5; }, 10000))
            return {};
        return pictures;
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

// xdotool's answer, one line per window; empty when it found none.
inline QStringList xdotool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace mirevoprocess

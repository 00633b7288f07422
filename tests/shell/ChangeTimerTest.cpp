// The change timer on the wall clock: suspend, resume and clock changes, driven by a clock of
// the test's own, with logind's resume signal sent on a private bus.
#include "engine/uWallPaper.h"
#include "platform/SleepWatcher.h"
#include "shell/LongIntervalTimer.h"
#include "shell/TrayMenu.h"
#include "tests/shell/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// In milliseconds, like every time the timer takes or returns: 3,600,000.
constexpr qint64 kHour = 60LL * 60 * 1000;
// 2024-03-31 00:30 UTC: the night clocks go forward in much of Europe.
constexpr qint64 kStart = 1711845000000LL;

class ChangeTimer : public ::testing::Test {
protected:
    // The clock is set before the timer is enabled, so the first deadline is counted from the
    // test's clock: kStart + kHour.
    ChangeTimer()
    {
        timer.setClock([this] { return now; });
        timer.setInterval(kHour);
        timer.setEnabled(true);
    }

    // Lets the event loop run for a moment, as a wake from the outside would.
    static void spin(int milliseconds = 50)
    {
        // Real time is measured here, while the timer's clock stands still until a test adds to
        // now. The loop is needed because processEvents returns as soon as nothing is waiting.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Declared before the timer, whose clock reads it, so that it outlives the timer.
    qint64 now = kStart;
    LongIntervalTimer timer;
};

TEST_F(ChangeTimer, TheDeadlineIsOnTheWallClockAndFiresOnceHoweverLongItPassed)
{
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    EXPECT_EQ(timer.deadline(), kStart + kHour);
    now += 8 * kHour; // a night in suspend: the event loop's first wake looks at the clock
    spin();
    EXPECT_EQ(fired.count(), 1);
    // The new deadline is kStart + 9 hours. Counted from the old deadline it would be kStart + 2
    // hours, already six hours past, and the timer would fire again at once.
    EXPECT_EQ(timer.deadline(), now + kHour) << "the next deadline counts from the change";
    spin();
    EXPECT_EQ(fired.count(), 1) << "no burst for the hours missed";
}

TEST_F(ChangeTimer, ClockChangesDoNotFireABurst)
{
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    // Put back a day: the deadline comes no later than one interval from the new time.
    now -= 24 * kHour;
    // The clock now stands at kStart - 24 hours, which puts the old deadline 25 hours away. That
    // is more than one interval, so it is cut to kStart - 23 hours without firing.
    timer.check();
    EXPECT_EQ(fired.count(), 0);
    EXPECT_EQ(timer.deadline(), now + kHour);
    EXPECT_EQ(timer.remaining(), kHour);
    // Put forward three days: one change.
    now += 72 * kHour;
    // The clock is at kStart + 48 hours, far past the deadline, and this check fires. The second
    // one finds a deadline an hour ahead and does nothing.
    timer.check();
    timer.check();
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(ChangeTimer, AKeptDeadlineStandsAndOneOfALongerIntervalIsCutToThisOne)
{
    // Half an hour is less than the interval, so the given deadline is taken as it is; the 30
    // hours below are cut to one.
    timer.startUntil(kStart + kHour / 2);
    EXPECT_EQ(timer.deadline(), kStart + kHour / 2);
    timer.startUntil(kStart + 30 * kHour);
    EXPECT_EQ(timer.deadline(), kStart + kHour);
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    // A deadline in the past is accepted and leads to one change, not to a new full interval.
    timer.startUntil(kStart - kHour);
    timer.check();
    EXPECT_EQ(fired.count(), 1) << "a deadline passed while the program was not running";
    timer.setEnabled(false);
    // -1 stands for no deadline while the timer is disabled, and check() must not take it for one
    // long past.
    EXPECT_EQ(timer.deadline(), -1);
    timer.check();
    EXPECT_EQ(fired.count(), 1);
}

// logind on a private bus of the test's own: a bus started here, and the test's connection
// holding logind's name to send PrepareForSleep as logind does.
class ResumeSignal : public ChangeTimer {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // --nofork keeps the daemon as this process's child, so that terminate() reaches it. The
        // address it prints is the one both connections use.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        // Qt keeps connections under process-wide names; prepareForSleep and TearDown find these
        // two again by name.
        QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("resume-logind"));
        ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        // Created after logind's name is taken on the bus, so the watcher meets a bus on which
        // logind is already present.
        watcher = std::make_unique<SleepWatcher>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("resume-watcher")));
        ASSERT_TRUE(watcher->isListening());
        timer.watchResume(watcher.get());
    }

    void TearDown() override
    {
        // The watcher goes before its connection, and both connections before the daemon. This
        // also runs after a skip, when there is no watcher and the daemon was not started, and
        // does no harm then.
        watcher.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("resume-watcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("resume-logind"));
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

    // As logind sends it: true before going to sleep, false after waking.
    static void prepareForSleep(bool start)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        ASSERT_TRUE(QDBusConnection(QStringLiteral("resume-logind")).send(signal));
    }

    std::unique_ptr<SleepWatcher> watcher;

private:
    QProcess m_daemon;
    QString m_address;
};

TEST_F(ResumeSignal, WakingAfterTheDeadlineChangesOnceAndBeforeItNothing)
{
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    QSignalSpy resumed(watcher.get(), &SleepWatcher::resumed);
    prepareForSleep(true);
    // 20 of the 60 minutes have passed, so the waking finds the deadline 40 minutes ahead and
    // leaves it alone.
    now += 20 * 60 * 1000;
    prepareForSleep(false);
    ASSERT_TRUE(resumed.wait(5000));
    EXPECT_EQ(resumed.count(), 1) << "going to sleep is no waking";
    EXPECT_EQ(fired.count(), 0) << "the deadline is 40 minutes away still";
    EXPECT_EQ(timer.deadline(), kStart + kHour);

    prepareForSleep(true);
    // Now 5 hours 20 minutes after kStart and past the deadline at one hour, so this waking brings
    // the change.
    now += 5 * kHour;
    prepareForSleep(false);
    ASSERT_TRUE(resumed.wait(5000));
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(timer.deadline(), now + kHour);
    // A further waking with no time passed: the new deadline is an hour away and nothing fires.
    prepareForSleep(false);
    ASSERT_TRUE(resumed.wait(5000));
    EXPECT_EQ(fired.count(), 1);
}

// These tests look at the main window's own timer, which runs on the real clock, and take their
// times from QDateTime. The base class lends them spin().
class KeptChangeTime : public ChangeTimer {
protected:
    MainWindowFixture fixture;
};

TEST_F(KeptChangeTime, CountedAcrossRestartsTheNextChangeKeepsItsTime)
{
    // The interval is in minutes, here one day. With an hour's interval the kept time, 5 hours
    // ahead, would be cut.
    fixture.config().setPicChangeInterVal(24 * 60);
    fixture.config().setCountIntervalAcrossRestarts(true);
    const qint64 kept = QDateTime::currentMSecsSinceEpoch() + 5 * kHour;
    fixture.config().setNextChangeTime(kept);
    // Started after the settings are written, since the kept time is taken up at the start.
    TFmMain& main = fixture.start();
    EXPECT_EQ(main.TimerCwp().deadline(), kept);
    EXPECT_EQ(fixture.config().NextChangeTime(), kept);
    main.OnAdUpdateFinish();
    EXPECT_EQ(main.TimerCwp().deadline(), kept) << "the ad feed's end is no change";
    // A change of any kind begins a full interval, and that is kept for the next start.
    main.trayMenu().mnuNextPic->trigger();
    main.wallPaper()->waitForIdle();
    QCoreApplication::processEvents();
    // The full interval ends about 24 hours from now, well after the kept time at 5 hours.
    EXPECT_GT(main.TimerCwp().deadline(), kept);
    EXPECT_EQ(fixture.config().NextChangeTime(), main.TimerCwp().deadline());
}

TEST_F(KeptChangeTime, NotCountedAcrossRestartsEveryStartBeginsAFullInterval)
{
    // A time is stored, but counting across restarts is not switched on, so it must be ignored.
    fixture.config().setNextChangeTime(QDateTime::currentMSecsSinceEpoch() + 5 * kHour);
    TFmMain& main = fixture.start();
    // Five seconds are allowed for what the start itself takes.
    EXPECT_GT(main.TimerCwp().remaining(), kHour - 5000);
    EXPECT_LE(main.TimerCwp().remaining(), kHour);
}

TEST_F(KeptChangeTime, ATimePassedWhileLoggedOutChangesOnceAtStart)
{
    // With the change at start off, a new wallpaper can come from the passed deadline alone.
    fixture.config().setChangeOnStart(false);
    fixture.config().setCountIntervalAcrossRestarts(true);
    fixture.config().setNextChangeTime(QDateTime::currentMSecsSinceEpoch() - 3 * kHour);
    TFmMain& main = fixture.start();
    QElapsedTimer waited;
    waited.start();
    while (fixture.appliedWallpaper().isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Time for a wrong second change to show itself before the picture is compared.
    spin(200);
    main.wallPaper()->waitForIdle();
    // Three hours were missed at an interval of one hour. One change leads to the second picture;
    // a change for each missed hour would have gone further.
    EXPECT_EQ(fixture.appliedWallpaper(), fixture.samplePicture(2)) << "one change, not one per interval missed";
    EXPECT_GT(main.TimerCwp().remaining(), kHour - 5000);
}

} // namespace

/*
 * Checks that an image import cut off by a kill leaves a readable library that holds at least each
 * row reported as committed. The import runs in a separate process, import-kill-probe, which
 * prints its row count after each batch and "done" at the end; runProbe reads those lines and
 * kills the process at a chosen moment. storedRows then opens the library file afresh and returns
 * its paths. One full run comes first, because its duration sets the range of kill times and its
 * rows are the reference for the killed runs.
 */
#include "tests/manager/FolderImportFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

class ImportKillTest : public FolderImportFixture {
protected:
    struct Outcome {
        int committed = 0; // rows the probe reported as committed before it ended
        // Set only when the line "done" was read, so a probe that ended early in some other way
        // does not count as finished.
        bool finished = false;
        qint64 importMs = 0; // from the first committed batch to the end
    };

    // Runs the probe on a library of its own; kills it `killAfterMs` after its first batch
    // (never when negative).
    Outcome runProbe(const QString& library, qint64 killAfterMs)
    {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A killed probe cannot remove its temporary home: it goes with ours.
        QDir().mkpath(home.root() + QStringLiteral("/probe-tmp"));
        environment.insert(QStringLiteral("TMPDIR"), home.root() + QStringLiteral("/probe-tmp"));
        probe.setProcessEnvironment(environment);
        // Error output goes straight to the test's own, so the pipe read below carries nothing but
        // counts and "done".
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/import-kill-probe"), { library, scanRoot() });
        EXPECT_TRUE(probe.waitForStarted());
        Outcome outcome;
        QElapsedTimer sinceFirstBatch;
        // A read may end in the middle of a line. The rest waits here until its line break
        // arrives, so "1200" is never taken for "12".
        QByteArray pending;
        const auto readLines = [&] {
            pending += probe.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (line == "done") {
                    outcome.finished = true;
                    outcome.importMs = sinceFirstBatch.elapsed();
                } else {
                    // Each line gives the total so far, not the size of the batch, so the last one
                    // read replaces those before it.
                    outcome.committed = line.toInt();
                    if (!sinceFirstBatch.isValid())
                        sinceFirstBatch.start();
                }
            }
        };
        QElapsedTimer total;
        total.start();
        // The limit of two minutes keeps a hanging probe from blocking the test run.
        while (probe.state() != QProcess::NotRunning && total.elapsed() < 120000) {
            // The short wait makes the loop look at the clock every few milliseconds, so the kill
            // comes close to the moment asked for even when no output arrives.
            probe.waitForReadyRead(2);
            readLines();
            // The time counts from the first batch, so a slow start of the probe does not use it
            // up before there is anything to interrupt.
            if (killAfterMs >= 0 && sinceFirstBatch.isValid() && sinceFirstBatch.elapsed() >= killAfterMs) {
                probe.kill(); // SIGKILL: no clean-up of any kind
                break;
            }
        }
        probe.waitForFinished(10000);
        // Lines written just before the end may still be in the pipe, and they count as reported.
        readLines();
        return outcome;
    }

    static QStringList storedRows(const QString& library, QString* integrity)
    {
        QStringList paths;
        {
            // The inner block destroys the query and the connection object before removeDatabase
            // is called; Qt requires that no use of the connection is left by then. The name is
            // free again for the next call.
            QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            check.setDatabaseName(library);
            EXPECT_TRUE(check.open());
            QSqlQuery query(check);
            // SQLite answers with the single row "ok" for a sound file. Reading the file after a
            // kill also makes it roll back a transaction that was not finished.
            EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")));
            *integrity = query.next() ? query.value(0).toString() : QString();
            EXPECT_TRUE(
                query.exec(QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = 'K' ORDER BY rowid")));
            while (query.next())
                paths.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return paths;
    }
};

TEST_F(ImportKillTest, LibraryKilledMidImportStaysSoundWithEveryCommittedRow)
{
    manyPictures(10000, 400);
    const QString libraries = home.root() + QStringLiteral("/libraries/");
    QDir().mkpath(libraries);

    // A whole import first: how long it takes, and every row in walk order.
    const Outcome whole = runProbe(libraries + "whole.sdb", -1);
    ASSERT_TRUE(whole.finished);
    QString integrity;
    const QStringList everything = storedRows(libraries + "whole.sdb", &integrity);
    ASSERT_EQ(integrity, "ok");
    ASSERT_EQ(everything.size(), 10001);
    ASSERT_EQ(whole.committed, 10001);

    int killedMidImport = 0;
    for (int run = 0; run < 4; ++run) {
        // The kill falls within the first 80 percent of the measured time: a full import of 1000
        // ms gives 0 to 799 ms. The lower limit of 1 keeps the range valid when the measured time
        // is close to zero.
        const qint64 killAfter = QRandomGenerator::global()->bounded(qMax<qint64>(1, whole.importMs * 8 / 10));
        // Each run gets its own file, so no rows of an earlier run are there to be skipped or
        // counted.
        const QString library = libraries + QStringLiteral("killed%1.sdb").arg(run);
        const Outcome killed = runProbe(library, killAfter);
        const QStringList stored = storedRows(library, &integrity);
        SCOPED_TRACE(QStringLiteral("run %1 killed %2 ms after its first batch, %3 rows reported, %4 stored")
                         .arg(run)
                         .arg(killAfter)
                         .arg(killed.committed)
                         .arg(stored.size())
                         .toStdString());
        EXPECT_EQ(integrity, "ok");
        // More rows than reported are fine, since the kill can fall between a commit and its
        // printed line. Fewer would mean that a committed batch was lost.
        EXPECT_GE(stored.size(), killed.committed);
        // Whatever was stored must be the beginning of the full import in the same order, without
        // gaps or foreign rows.
        EXPECT_EQ(stored, everything.first(stored.size()));
        // A kill that came after the last row was stored proves nothing about an interrupted
        // import, so it is not counted.
        if (!killed.finished && stored.size() < everything.size())
            ++killedMidImport;
    }
    // The point of the exercise: most kills land in the middle of the import.
    EXPECT_GE(killedMidImport, 1);
}

} // namespace

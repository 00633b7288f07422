/*
 * Lets a test drive one update run against a test server and then look at what the run said and
 * what it left on disk. A new run gets its recorder before start() is called, so signals sent
 * during the start are caught too. The run and its recorder are replaced together and stay
 * readable after the run has ended.
 */
#pragma once

#include "tests/updater/ReleaseFixture.h"
#include "updater/UpdateRun.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

// What an update run said through its signals, as a window would have shown it.
struct RunRecord {
    // The lambdas keep this object's address and stay connected until the run is destroyed, so the
    // record must outlive the last signal of the run.
    explicit RunRecord(UpdateRun& run)
    {
        QObject::connect(&run, &UpdateRun::statusChanged, [this](const QString& text) { status = text; });
        QObject::connect(&run, &UpdateRun::notice, [this](UpdateRun::Notice kind, const QString& text) {
            notices.append({ kind, text });
        });
        QObject::connect(&run, &UpdateRun::filesDone, [this](int done, int) { filesDone = done; });
        QObject::connect(&run, &UpdateRun::runningChanged, [this](bool running) { runningChanges.append(running); });
        QObject::connect(&run, &UpdateRun::finished, [this](UpdateRun::Outcome how) { outcome = how; });
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto& notice : notices)
            texts.append(notice.second);
        return texts;
    }

    // Holds the latest text; each new one overwrites the one before.
    QString status;
    QList<std::pair<UpdateRun::Notice, QString>> notices;
    int filesDone = 0;
    QList<bool> runningChanges;
    // Empty until finished arrives, which tells a run that never began from one that failed.
    std::optional<UpdateRun::Outcome> outcome;
};

class UpdateRunFixture : public ::testing::Test, public ReleaseFixture {
protected:
    UpdateRunFixture()
    {
        m_savedLanguage = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    ~UpdateRunFixture() override
    {
        // qgetenv gives null for an unset variable, so unset and set-but-empty are put back
        // differently.
        if (m_savedLanguage.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", m_savedLanguage);
    }

    // A run as the updater creates it, with short limits so failures come quickly.
    UpdateRun& newRun()
    {
        record.reset();
        run = std::make_unique<UpdateRun>(appPath());
        run->setTransferLimits(5s, TransferLimits { 1 << 20, 5s });
        record = std::make_unique<RunRecord>(*run);
        return *run;
    }

    // Starts a new run and runs it when files are due.
    void startAndRun()
    {
        if (newRun().start())
            run->run();
    }

    QByteArray installed(const QString& name) const { return TempHome::readFile(appPath() + name); }
    bool workingFolderExists() const { return QFileInfo::exists(appPath() + "Update"); }

    std::unique_ptr<UpdateRun> run;
    std::unique_ptr<RunRecord> record;
    QByteArray m_savedLanguage;
};

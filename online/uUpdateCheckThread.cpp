#include "online/uUpdateCheckThread.h"

#include "online/checklib/CheckUpdateResult.h"

#include <QLibrary>
#include <QProcess>

#include <cstdlib>

namespace {

using checkupdate::kNewerRelease;
using checkupdate::kWithoutAsking;

using CheckUpdateFunction = int (*)();

} // namespace

void TSystemProcessControl::StartUpdater(const QString& program, const QString& programFolder)
{
    QProcess::startDetached(program, {}, programFolder);
}

void TSystemProcessControl::EndProcess(int exitCode)
{
    std::_Exit(exitCode);
}

TUpdateCheckThread::TUpdateCheckThread(bool ShowAlert, QString programFolder, std::shared_ptr<TUpdatePrompt> prompt,
    std::shared_ptr<TProcessControl> process, QObject* parent)
    : QThread(parent)
    , FShowAlert(ShowAlert)
    , m_programFolder(std::move(programFolder))
    , m_prompt(std::move(prompt))
    , m_process(std::move(process))
{
}

TUpdateCheckThread* TUpdateCheckThread::Launch(bool ShowAlert, const QString& programFolder,
    std::shared_ptr<TUpdatePrompt> prompt, std::shared_ptr<TProcessControl> process)
{
    auto* thread = new TUpdateCheckThread(ShowAlert, programFolder, std::move(prompt), std::move(process));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void TUpdateCheckThread::run()
{
    Execute();
}

void TUpdateCheckThread::StartUpdaterAndEnd()
{
    // Whether the updater really started is not waited for: the program ends either way.
    m_process->StartUpdater(m_programFolder + QStringLiteral("update"), m_programFolder);
    m_process->EndProcess(0);
}

void TUpdateCheckThread::Execute()
{
    QLibrary library(m_programFolder + QStringLiteral("libupdate.so"));
    // The library runs Qt code whose registrations may outlive the call; it stays mapped.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return;
    const auto CheckUpdate = reinterpret_cast<CheckUpdateFunction>(library.resolve("CheckUpdate"));
    if (!CheckUpdate) {
        library.unload();
        return;
    }
    const int result = CheckUpdate();
    if (result & kNewerRelease) {
        if (result & kWithoutAsking) {
            m_prompt->ShowHint(kNewVersionText, TUpdatePrompt::Buttons::Ok);
            StartUpdaterAndEnd();
        } else if (m_prompt->ShowHint(kNewVersionText, TUpdatePrompt::Buttons::YesNo) == TUpdatePrompt::Answer::Yes) {
            StartUpdaterAndEnd();
        }
    } else if (FShowAlert) {
        m_prompt->ShowHint(kNoNewVersionText, TUpdatePrompt::Buttons::Ok);
    }
    library.unload();
}

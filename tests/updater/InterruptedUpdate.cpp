// An update run as the updater makes it, in a process of its own that kills itself right
// before a chosen change of the file system, as a crash or a power cut would end it there.
//
//     interrupted_update <program folder/> <step>
//
// Step 0 never kills. Exit status: 0 installed, 2 nothing due, 1 anything else; a kill ends
// the process by SIGKILL.
#include "updater/ConfinedFolder.h"
#include "updater/UpdateRun.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 1;
    ConfinedFolder::killBeforeStep(arguments[2].toLongLong());
    UpdateRun run(arguments[1]);
    run.setTransferLimits(5s, TransferLimits { 1 << 20, 5s });
    std::optional<UpdateRun::Outcome> outcome;
    QObject::connect(&run, &UpdateRun::finished, [&outcome](UpdateRun::Outcome how) { outcome = how; });
    if (!run.start())
        return 2;
    run.run();
    return outcome == UpdateRun::Outcome::Installed ? 0 : 1;
}

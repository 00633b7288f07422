// The update-check library that Mirevo loads from its program folder ("libupdate.so") and
// asks, once per run, whether the update server holds a newer release. It reads the same
// files as the updater: "update.ini" and "filever.xml" beside itself.
#include "protocol/CheckUpdateResult.h"
#include "updater/InstalledRelease.h"
#include "updater/ServerManifest.h"
#include "updater/uCompareFileVersionData.h"
#include "updater/uFileVersionData.h"
#include "updater/uUpdateConfig.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

#include <atomic>
#include <memory>

extern "C" int CheckUpdate();
extern "C" int CheckUpdatePackVersion();

namespace {

using namespace std::chrono_literals;

using checkupdate::kNewerRelease;
using checkupdate::kWithoutAsking;

// The check never holds Mirevo up for longer than this, whatever the server does.
constexpr auto kCheckDeadline = 5s;

// The package version of the release the last check found on the server (0: none).
std::atomic<int> lastPackVersion { 0 };

QString libraryFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&CheckUpdate), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

int check(const QString& folder)
{
    TUpdateConfig config;
    config.LoadFromFile(folder + QStringLiteral("update.ini"));
    if (config.UpdateVersionFile.isEmpty())
        return 0;
    // A damaged record names no release, and every file of the server's release is due.
    TFileVersionData installed;
    LoadInstalledFileVersionData(folder + QStringLiteral("filever.xml"), installed);

    HttpTransfer http;
    const ServerManifest manifest = ServerManifest::Fetch(http, config, QDeadlineTimer(kCheckDeadline));
    if (manifest.failure != ServerManifest::Failure::None)
        return 0;
    TFileVersionData server;
    LoadFileVersionDataFromBytes(manifest.content, QStringLiteral("server manifest"), server);
    lastPackVersion = server.Version;

    int result = 0;
    // A release the user chose to ignore is offered again only if it must be installed.
    const bool ignored = !server.NecessaryUpdate && config.IgnoreVersion == QString::number(server.Version);
    if (CompareFileVersionData(installed, server).HasUpdates() && !ignored)
        result |= kNewerRelease;
    if (server.NecessaryUpdate)
        result |= kWithoutAsking;
    return result;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int CheckUpdate()
{
    lastPackVersion = 0;
    try {
        // The caller need not be a Qt program: the transfers need an application object.
        std::unique_ptr<QCoreApplication> ownApplication;
        static int argc = 1;
        static char name[] = "libupdate";
        static char* argv[] = { name, nullptr };
        if (!QCoreApplication::instance())
            ownApplication = std::make_unique<QCoreApplication>(argc, argv);
        return check(libraryFolder());
    } catch (...) {
        // Any failure means "no newer release": the program goes on as usual.
        return 0;
    }
}

// Names the release behind the last answer, so that Mirevo can tell a necessary release that
// the updater failed to install from a newer one.
extern "C" __attribute__((visibility("default"))) int CheckUpdatePackVersion()
{
    return lastPackVersion;
}

#pragma once

#include "updater/HttpTransfer.h"
#include "updater/uUpdateConfig.h"

#include <QDeadlineTimer>

// The update server's manifest as the updater and the update check fetch it: from
// VersionFile with a "?rnd=" number against caches, at most 1 MiB, and, when update.ini
// names the publisher's key, only with a valid detached signature from VersionFile + ".sig".
struct ServerManifest {
    enum class Failure {
        None,
        Transfer, // the server could not be reached or did not give the manifest
        Signature, // the signature is missing or not the publisher's
    };

    static ServerManifest Fetch(HttpTransfer& http, const TUpdateConfig& config, QDeadlineTimer deadline);

    QByteArray content;
    Failure failure = Failure::None;
    QString message;
};

constexpr qint64 kMaxManifestBytes = 1 << 20;

#include "updater/ServerManifest.h"

#include "updater/ManifestSignature.h"
#include "updater/uUpdaterTexts.h"

#include <QRandomGenerator>

namespace {

constexpr qint64 kMaxSignatureBytes = 4096;

QUrl withRandomQuery(const QString& url)
{
    return QUrl(url + QStringLiteral("?rnd=") + QString::number(QRandomGenerator::global()->bounded(1000)));
}

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime()));
}

} // namespace

ServerManifest ServerManifest::Fetch(HttpTransfer& http, const TUpdateConfig& config, QDeadlineTimer deadline)
{
    ServerManifest result;
    const auto manifest
        = http.getBytes(withRandomQuery(config.UpdateVersionFile), { kMaxManifestBytes, remaining(deadline) });
    if (!manifest) {
        result.failure = Failure::Transfer;
        result.message = http.errorString();
        return result;
    }
    if (!config.PublicKey.isEmpty()) {
        // A release list that its publisher did not sign is never acted on, so a server that
        // was tampered with cannot bring in files of its own choosing.
        const auto signature = http.getBytes(withRandomQuery(config.UpdateVersionFile + QStringLiteral(".sig")),
            { kMaxSignatureBytes, remaining(deadline) });
        if (!signature || !ManifestSignature::verify(config.PublicKey, *manifest, *signature)) {
            result.failure = Failure::Signature;
            result.message = TextUnsignedRelease;
            return result;
        }
    }
    result.content = *manifest;
    return result;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Detached Ed25519 signatures of release manifests. The publisher signs the manifest's exact
// bytes; the signature is published beside it as VersionFile + ".sig", holding the 64-byte
// signature in base64 on one line. The public key is base64 of the raw 32-byte key.
namespace ManifestSignature {

struct KeyPair {
    // PKCS#8 PEM, to be kept secret by the publisher.
    QByteArray privateKeyPem;
    QString publicKey;
};

std::optional<KeyPair> generateKeyPair();
// The public key belonging to a private key, or nothing if it is not an Ed25519 key.
std::optional<QString> publicKeyOf(const QByteArray& privateKeyPem);
// The signature file's content for `message`, or nothing if the key is not usable.
std::optional<QByteArray> sign(const QByteArray& privateKeyPem, const QByteArray& message);
// True only when `signatureFile` holds a valid signature of `message` by `publicKey`.
bool verify(const QString& publicKey, const QByteArray& message, const QByteArray& signatureFile);

} // namespace ManifestSignature

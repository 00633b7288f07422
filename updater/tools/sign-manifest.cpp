// Publishes releases: makes the publisher's Ed25519 key pair and signs release manifests.
//   mirevo-sign-manifest genkey <private-key.pem>     writes the key, prints the public key
//   mirevo-sign-manifest pubkey <private-key.pem>     prints the public key of a key
//   mirevo-sign-manifest sign <private-key.pem> <manifest>   writes <manifest>.sig
#include "updater/ManifestSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Goes to stderr, so stdout carries nothing but a public key and can be captured by a script. Exit
// status 2 marks a wrong command line; fail() returns 1 for a command that could not be carried
// out.
int usage()
{
    std::fputs("usage: mirevo-sign-manifest genkey <private-key.pem>\n"
               "       mirevo-sign-manifest pubkey <private-key.pem>\n"
               "       mirevo-sign-manifest sign <private-key.pem> <manifest>\n",
        stderr);
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "mirevo-sign-manifest: %s\n", qPrintable(message));
    return 1;
}

std::optional<QByteArray> readFile(const QString& name)
{
    // Opened without the Text flag, so no line ending is converted and a signature covers the
    // bytes exactly as stored. An empty file gives an empty array, not nullopt.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeFile(const QString& name, const QByteArray& content, QFileDevice::Permissions permissions)
{
    // QSaveFile collects the content in a temporary file and commit() moves it into place, so a
    // failed step leaves an existing target as it was. Permissions are set before the content is
    // written, so a private key's bytes land in a file already closed to others.
    QSaveFile file(name);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(permissions) && file.write(content) == content.size()
        && file.commit();
}

int generateKey(const QString& keyFile)
{
    // A replaced private key could not be recovered, and installations holding its public key
    // would refuse releases signed with the new one.
    if (QFile::exists(keyFile))
        return fail(QStringLiteral("%1 exists already; it is not overwritten").arg(keyFile));
    const auto pair = ManifestSignature::generateKeyPair();
    if (!pair)
        return fail(QStringLiteral("no key could be made"));
    if (!writeFile(keyFile, pair->privateKeyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("%1 cannot be written").arg(keyFile));
    std::printf("%s\n", qPrintable(pair->publicKey));
    return 0;
}

int printPublicKey(const QString& keyFile)
{
    const auto pem = readFile(keyFile);
    const auto publicKey = pem ? ManifestSignature::publicKeyOf(*pem) : std::nullopt;
    if (!publicKey)
        return fail(QStringLiteral("%1 is not an Ed25519 private key").arg(keyFile));
    std::printf("%s\n", qPrintable(*publicKey));
    return 0;
}

int signManifest(const QString& keyFile, const QString& manifestFile)
{
    const auto pem = readFile(keyFile);
    if (!pem)
        return fail(QStringLiteral("%1 cannot be read").arg(keyFile));
    const auto manifest = readFile(manifestFile);
    if (!manifest)
        return fail(QStringLiteral("%1 cannot be read").arg(manifestFile));
    const auto signature = ManifestSignature::sign(*pem, *manifest);
    if (!signature)
        return fail(QStringLiteral("%1 is not an Ed25519 private key").arg(keyFile));
    // The suffix follows the whole name: serverfilever.xml gives serverfilever.xml.sig. An earlier
    // signature there is replaced.
    const QString signatureFile = manifestFile + QStringLiteral(".sig");
    if (!writeFile(signatureFile, *signature,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return fail(QStringLiteral("%1 cannot be written").arg(signatureFile));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program's name but keeps the command word: "sign key.pem" has size 2, matches no
    // branch and ends in usage().
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("genkey"))
        return generateKey(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("pubkey"))
        return printPublicKey(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("sign"))
        return signManifest(args[1], args[2]);
    return usage();
}

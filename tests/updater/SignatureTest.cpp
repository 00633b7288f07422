#include "tests/support/TempHome.h"
#include "tests/updater/BuildFolders.h"
#include "updater/ManifestSignature.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ManifestSignature, SignatureOfTheExactBytesVerifies)
{
    const auto pair = ManifestSignature::generateKeyPair();
    ASSERT_TRUE(pair);
    EXPECT_EQ(QByteArray::fromBase64(pair->publicKey.toLatin1()).size(), 32);
    EXPECT_EQ(ManifestSignature::publicKeyOf(pair->privateKeyPem), pair->publicKey);
    const QByteArray manifest = "<?xml version=\"1.0\"?>\n<r FileCount=\"0\"/>\n";
    const auto signature = ManifestSignature::sign(pair->privateKeyPem, manifest);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(ManifestSignature::verify(pair->publicKey, manifest, *signature));
    EXPECT_FALSE(ManifestSignature::verify(pair->publicKey, manifest + " ", *signature));
}

TEST(ManifestSignature, AnotherKeyOrGarbageNeverVerifies)
{
    const auto publisher = ManifestSignature::generateKeyPair();
    const auto intruder = ManifestSignature::generateKeyPair();
    const QByteArray manifest = "content";
    const auto forged = ManifestSignature::sign(intruder->privateKeyPem, manifest);
    EXPECT_FALSE(ManifestSignature::verify(publisher->publicKey, manifest, *forged));
    EXPECT_FALSE(ManifestSignature::verify(publisher->publicKey, manifest, ""));
    EXPECT_FALSE(ManifestSignature::verify(publisher->publicKey, manifest, "not base64 at all!"));
    EXPECT_FALSE(ManifestSignature::verify("short", manifest, *forged));
    EXPECT_FALSE(ManifestSignature::publicKeyOf("-----BEGIN PRIVATE KEY-----\nxx\n-----END PRIVATE KEY-----\n"));
}

TEST(SigningTool, MakesAKeyAndSignsAManifestTheUpdaterAccepts)
{
    TempHome home;
    const QString tool = builtProgramsFolder() + "/../tools/mirevo-sign-manifest";
    const QString key = home.root() + "/publisher.pem";
    const QString manifest
        = TempHome::writeFile(home.root() + "/filever.xml", "<?xml version=\"1.0\"?>\n<r FileCount=\"0\"/>");

    QProcess genkey;
    genkey.start(tool, { "genkey", key });
    ASSERT_TRUE(genkey.waitForFinished(30000));
    ASSERT_EQ(genkey.exitCode(), 0) << genkey.readAllStandardError().toStdString();
    const QString publicKey = QString::fromLatin1(genkey.readAllStandardOutput().trimmed());
    EXPECT_EQ(QFile::permissions(key) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    QProcess sign;
    sign.start(tool, { "sign", key, manifest });
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
    EXPECT_TRUE(
        ManifestSignature::verify(publicKey, TempHome::readFile(manifest), TempHome::readFile(manifest + ".sig")));

    QProcess again;
    again.start(tool, { "genkey", key });
    ASSERT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 1) << "an existing key is never overwritten";
}

} // namespace

#pragma once

#include "tests/support/HttpTestServer.h"
#include "tests/support/TempHome.h"

#include <QCryptographicHash>
#include <QDir>

#include <optional>

// An installation in a temporary program folder and a release on a local update server.
// Files of the release are published under "release/" (lower-cased, as the updater asks for
// them) and described by the server's manifest "filever.xml".
class ReleaseFixture {
public:
    struct File {
        File(QString name, QString version, QByteArray content, bool autoRun = false, std::optional<QString> md5 = {})
            : name(std::move(name))
            , version(std::move(version))
            , content(std::move(content))
            , autoRun(autoRun)
            , md5(std::move(md5))
        {
        }

        QString name;
        QString version;
        QByteArray content;
        bool autoRun = false;
        // Overrides the digest written into the manifest.
        std::optional<QString> md5;
    };

    ReleaseFixture()
        : server(serverRoot())
    {
        QDir().mkpath(appPath());
        QDir().mkpath(serverRoot() + "/release");
    }

    QString appPath() const { return m_appPath.isEmpty() ? home.appPath() : m_appPath; }
    // Moves the program folder, onto a tiny file system of the test's own for example.
    void setAppPath(const QString& folder) { m_appPath = folder + QLatin1Char('/'); }
    QString serverRoot() const { return home.root() + QStringLiteral("/server"); }

    static QString md5(const QByteArray& content)
    {
        return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    }

    static QByteArray manifest(int packVersion, const QList<File>& files, const char* necessary = "N")
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist FileCount=\""
            + QByteArray::number(files.size()) + "\" PackVersion=\"" + QByteArray::number(packVersion)
            + "\" NecessaryUpdate=\"" + necessary + "\">\n";
        for (const File& f : files) {
            const QByteArray name = f.name.toHtmlEscaped().toUtf8();
            xml += "  <FILE><srcFile>" + name + "</srcFile><DestFile>" + name + "</DestFile><FileVersion>"
                + f.version.toUtf8() + "</FileVersion><FileSize>" + QByteArray::number(f.content.size())
                + " B</FileSize><SlientUpdate>N</SlientUpdate><AutoRun>" + (f.autoRun ? "Y" : "N")
                + "</AutoRun><MD5Value>" + f.md5.value_or(md5(f.content)).toUtf8() + "</MD5Value></FILE>\n";
        }
        return xml + "</filelist>\n";
    }

    // The installed release: its files in the program folder and its "filever.xml".
    void install(int packVersion, const QList<File>& files)
    {
        for (const File& f : files)
            TempHome::writeFile(appPath() + f.name, f.content);
        TempHome::writeFile(appPath() + "filever.xml", manifest(packVersion, files));
    }

    // The server's release: its manifest and its files under "release/", lower-cased.
    QByteArray publish(int packVersion, const QList<File>& files, const char* necessary = "N")
    {
        for (const File& f : files)
            TempHome::writeFile(serverRoot() + "/release/" + lowerAscii(f.name), f.content);
        const QByteArray xml = manifest(packVersion, files, necessary);
        TempHome::writeFile(serverRoot() + "/filever.xml", xml);
        return xml;
    }

    void writeSettings(const QString& extra = QString())
    {
        TempHome::writeFile(appPath() + "update.ini",
            ("[Update]\nUpdateRoot=" + server.baseUrl() + "release/\nVersionFile=" + server.baseUrl() + "filever.xml\n"
                + extra)
                .toUtf8());
    }

    static QString lowerAscii(QString name)
    {
        for (QChar& c : name)
            if (c >= 'A' && c <= 'Z')
                c = c.toLower();
        return name;
    }

    // Paths the server was asked for below "release/".
    QStringList releaseRequests() const
    {
        QStringList result;
        for (const QString& path : server.requestedPaths())
            if (path.startsWith("/release/"))
                result.append(path.mid(9));
        return result;
    }

    TempHome home;
    HttpTestServer server;

private:
    QString m_appPath;
};

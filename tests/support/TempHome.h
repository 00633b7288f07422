#pragma once

#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

// A throw-away user: HOME and the XDG folders point into a temporary folder for the life
// of the object, and a program folder ("app/") sits beside them. Nothing a test does
// reaches the real user's files.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString configHome() const { return home() + QStringLiteral("/.config"); }
    QString runtimeDir() const { return root() + QStringLiteral("/run"); }
    // The program folder, with a trailing separator.
    QString appPath() const { return root() + QStringLiteral("/app/"); }
    // The data folder the settings use, with a trailing separator.
    QString appDataPath() const { return dataHome() + QStringLiteral("/Quorly/Wallpaper Tessaly/"); }

    // Writes `content` to `path` (folders created); returns the path.
    static QString writeFile(const QString& path, const QByteArray& content);
    static QByteArray readFile(const QString& path);

private:
    void setVariable(const char* name, const QString& value);

    QTemporaryDir m_dir;
    std::map<QByteArray, std::pair<bool, QByteArray>> m_saved;
};

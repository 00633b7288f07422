#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A copy of the built Mirevo (with its sample pictures, languages and background pictures) in a temporary program
// folder, and a temporary home for it: the "file" desktop, no tray (offscreen unless the
// caller's environment names a platform) and a closed local port as ad server, so that a
// benchmark measures this machine and nothing else. Gone with the object.
class BenchInstallation {
public:
    // `systemSettings`: lines for the [System] section of the settings, each ending in "\n".
    explicit BenchInstallation(const QByteArray& systemSettings = QByteArray());

    QString program() const { return m_appPath + QStringLiteral("Mirevo"); }
    QString appPath() const { return m_appPath; }
    QString dataPath() const { return m_dataPath; }
    QString libraryPath() const { return m_dataPath + QStringLiteral("tessaly.sdb"); }
    QProcessEnvironment environment() const { return m_environment; }

    // Fills the library with the catalog "BIG" holding `count` pictures, taken from `pictures`
    // in turn, and makes it the current catalog's content (call before the program starts).
    void seedCatalog(const QStringList& pictures, int count) const;

    // Runs `Mirevo <verb>` as a fresh process, as a key binding does, and waits for it.
    struct VerbRun {
        double ms = 0;
        bool ok = false; // ended normally with exit code 0
    };
    VerbRun runVerb(const QString& verb) const;

private:
    QTemporaryDir m_root;
    QString m_appPath;
    QString m_dataPath;
    QProcessEnvironment m_environment;
};

#pragma once

#include <QString>

class IniFile;

// The updater's settings, kept in "update.ini" in the program folder, section "Update".
class TUpdateConfig {
public:
    // Base URL of the release's files, ending with "/".
    QString UpdateUpdateRoot;
    // Complete URL of the manifest on the update server.
    QString UpdateVersionFile;
    // Package version (decimal) the user chose to ignore.
    QString IgnoreVersion;
    // Ed25519 public key of the release publisher: base64 of the raw 32 bytes. When set, the
    // server manifest is trusted only with a valid detached signature. Read only: it is
    // placed by whoever installs the program, never rewritten by the updater.
    QString PublicKey;

    void LoadSettings(const IniFile* ini);
    // False when the file cannot be written (an absent INI object writes nothing).
    bool SaveSettings(IniFile* ini) const;
    // A missing file leaves every property as it is.
    void LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;
};

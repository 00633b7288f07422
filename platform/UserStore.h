#pragma once

#include "base/Product.h"
#include "inifile/IniFile.h"

#include <optional>

// The per-user store that stands in for the registry's HKEY_CURRENT_USER: one INI file,
// "registry.ini" in the data folder, with a section per key path ("Control Panel\Desktop")
// and the registry's own value names. Every access reads or writes the file at once.
class UserStore {
public:
    static inline const QString kFileName = QStringLiteral("registry.ini");
    static inline const QString kProductKey = QStringLiteral("\\Software\\") + product::kName;
    static inline const QString kDesktopKey = QStringLiteral("\\Control Panel\\Desktop\\");

    // dataFolder ends with a separator or not; the file is dataFolder/registry.ini.
    explicit UserStore(const QString& dataFolder);

    QString fileName() const { return m_ini.fileName(); }
    // Told why a read or a write of the file failed (see IniFile).
    void setOnFailure(IniFile::FailureHandler handler) { m_ini.setOnFailure(std::move(handler)); }

    std::optional<QString> readString(const QString& keyPath, const QString& valueName) const;
    bool writeString(const QString& keyPath, const QString& valueName, const QString& value);
    // Several values of one key in one rewrite of the file, so they change together.
    bool writeStrings(const QString& keyPath, const QList<std::pair<QString, QString>>& values);
    // Nothing when the value is missing or does not hold a decimal integer.
    std::optional<int> readInteger(const QString& keyPath, const QString& valueName) const;
    bool writeInteger(const QString& keyPath, const QString& valueName, int value);
    bool deleteValue(const QString& keyPath, const QString& valueName);

    // "\Control Panel\Desktop\" and "Control Panel\Desktop" name the same section.
    static QString sectionFor(const QString& keyPath);

private:
    IniFile m_ini;
};

/*
 * Moves the updater's settings between an INI file and the public fields, with the file functions
 * opening an IniFile and handing it to the settings functions.
 */
#include "updater/uUpdateConfig.h"

#include "inifile/IniFile.h"

#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Update");
}

void TUpdateConfig::LoadSettings(const IniFile* ini)
{
    if (!ini)
        return;
    UpdateUpdateRoot = ini->readString(kSection, QStringLiteral("UpdateRoot"), QString());
    UpdateVersionFile = ini->readString(kSection, QStringLiteral("VersionFile"), QString());
    IgnoreVersion = ini->readString(kSection, QStringLiteral("IgnoreVersion"), QString());
    PublicKey = ini->readString(kSection, QStringLiteral("PublicKey"), QString());
}

bool TUpdateConfig::SaveSettings(IniFile* ini) const
{
    if (!ini)
        return false;
    // One rewrite of the file for the three keys, so an interruption cannot leave it half-saved.
    return ini->writeAll({ { kSection, QStringLiteral("UpdateRoot"), UpdateUpdateRoot },
        { kSection, QStringLiteral("VersionFile"), UpdateVersionFile },
        { kSection, QStringLiteral("IgnoreVersion"), IgnoreVersion } });
}

void TUpdateConfig::LoadFromFile(const QString& fileName)
{
    // Without this check, reading a missing file would replace values already held with the empty
    // defaults that LoadSettings() passes.
    if (!QFileInfo::exists(fileName))
        return;
    const IniFile ini(fileName);
    LoadSettings(&ini);
}

bool TUpdateConfig::SaveToFile(const QString& fileName) const
{
    IniFile ini(fileName);
    return SaveSettings(&ini);
}

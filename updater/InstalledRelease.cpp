/*
 * Separates a missing record, whose exception is passed on, from an unreadable one, which becomes
 * an empty result.
 */
#include "updater/InstalledRelease.h"

#include <QFileInfo>

bool LoadInstalledFileVersionData(const QString& fileName, TFileVersionData& data, QString* damage)
{
    try {
        LoadFileVersionData(fileName, data);
        return true;
    } catch (const ManifestError& failure) {
        if (!QFileInfo(fileName).isFile())
            throw;
        if (damage)
            *damage = failure.message();
        // Drops anything the failed load had already filled in.
        data = TFileVersionData();
        return false;
    }
}

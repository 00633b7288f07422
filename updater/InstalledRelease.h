#pragma once

#include "updater/uFileVersionData.h"

// Reads the record of the installed release ("filever.xml") for the updater and the update
// check alike. A record that is there but cannot be read (older versions left it empty or cut
// off on a full disk) names no release at all: `data` is left empty, so that every file of
// the server's release is due, the answer is false and `damage` says what is wrong with it.
// A missing record is an error of the installation and throws ManifestError, as
// LoadFileVersionData does.
bool LoadInstalledFileVersionData(const QString& fileName, TFileVersionData& data, QString* damage = nullptr);

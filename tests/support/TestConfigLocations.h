#pragma once

#include "settings/uConfig.h"
#include "tests/support/TempHome.h"

// Settings locations inside a temporary user: the program folder, its data and config homes,
// and an executable named Mirevo in the program folder.
inline TConfigLocations testConfigLocations(const TempHome& home, bool legacyOs = false)
{
    TConfigLocations locations;
    locations.appPath = home.appPath();
    locations.appDataRoot = home.dataHome();
    locations.configHome = home.configHome();
    locations.executablePath = home.appPath() + QStringLiteral("Mirevo");
    locations.legacyOs = legacyOs;
    return locations;
}

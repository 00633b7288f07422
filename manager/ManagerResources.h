#pragma once

#include <QIcon>

// Makes the windows' pictures compiled into the library reachable (once per process).
void InitManagerResources();
// One of the windows' icons by its file name ("new-catalog.svg").
QIcon ManagerIcon(const QString& name);

#pragma once

#include <QLoggingCategory>

// What goes wrong in the library layer and is worth a line in the log ("mirevo.library").
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

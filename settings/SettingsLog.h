#pragma once

#include <QLoggingCategory>

// What goes wrong in the settings layer and is worth a line in the log ("mirevo.settings").
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

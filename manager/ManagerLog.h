#pragma once

#include <QLoggingCategory>

// What goes wrong in the library windows and is worth a line in the log ("mirevo.manager").
Q_DECLARE_LOGGING_CATEGORY(lcManager)

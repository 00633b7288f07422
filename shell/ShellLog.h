#pragma once

#include <QLoggingCategory>

// What goes wrong in the shell layer and is worth a line in the log ("mirevo.shell").
Q_DECLARE_LOGGING_CATEGORY(lcShell)

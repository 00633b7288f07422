#pragma once

#include <QLoggingCategory>

// The shell layer's log ("mirevo.shell"): what goes wrong, and at debug level what other
// processes hand to the running instance.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

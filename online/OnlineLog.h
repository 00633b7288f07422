#pragma once

#include <QLoggingCategory>

// What goes wrong in the online layer and is worth a line in the log ("mirevo.online").
Q_DECLARE_LOGGING_CATEGORY(lcOnline)

#pragma once

#include <QLoggingCategory>

// The tray program's log of the picker program ("mirevo.picker"): at debug level what the
// picker reports as it goes, its web engine's messages and how it ended.
Q_DECLARE_LOGGING_CATEGORY(lcPicker)

/*
 * Defines the logging category that uConfig.cpp sends its warnings to.
 */
#include "settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "mirevo.settings")

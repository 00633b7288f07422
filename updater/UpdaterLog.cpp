/*
 * Defines the logging category behind lcUpdater once, so that every file including the header
 * links to the same one.
 */
#include "updater/UpdaterLog.h"

Q_LOGGING_CATEGORY(lcUpdater, "mirevo.updater")

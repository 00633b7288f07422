/*
 * Defines the category behind lcLibrary(), through which library code logs.
 */
#include "library/LibraryLog.h"

Q_LOGGING_CATEGORY(lcLibrary, "mirevo.library")

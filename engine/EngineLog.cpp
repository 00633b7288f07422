/*
 * Defines the engine's log category once, so every user of the header links to it.
 */
#include "engine/EngineLog.h"

Q_LOGGING_CATEGORY(lcEngine, "mirevo.engine")

/*
 * Gives the category declared in the header its single definition.
 */
#include "manager/ManagerLog.h"

Q_LOGGING_CATEGORY(lcManager, "mirevo.manager")

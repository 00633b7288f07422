/*
 * Registers the compiled-in pictures before an icon is looked up.
 */
#include "manager/ManagerResources.h"

#include <mutex>

// Stays outside any namespace, because Q_INIT_RESOURCE does not work inside one.
static void initResources()
{
    Q_INIT_RESOURCE(manager_resources);
}

void InitManagerResources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}

QIcon ManagerIcon(const QString& name)
{
    InitManagerResources();
    return QIcon(QStringLiteral(":/manager/") + name);
}

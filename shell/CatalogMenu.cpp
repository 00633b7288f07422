#include "shell/CatalogMenu.h"

#include "library/LibraryDatabase.h"
#include "shell/TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>

void InitCatalogMenus(QMenu* mnuCatalog, const QSqlDatabase& db, const QString& currentCatalogId)
{
    mnuCatalog->clear(); // frees the old items, which the submenu owns
    QSqlQuery qryTessaly(db);
    runStatement(qryTessaly, QStringLiteral("SELECT id, catalogname FROM wpcatalog"));
    while (qryTessaly.next()) {
        const QString id = qryTessaly.value(0).toString();
        auto* item = new QAction(LiteralMenuText(qryTessaly.value(1).toString()), mnuCatalog);
        item->setData(id);
        if (id == currentCatalogId) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        mnuCatalog->addAction(item);
    }
}

QString CatalogIdOf(const QAction* item)
{
    return item->data().toString();
}

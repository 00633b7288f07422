/*
 * Fills the catalog submenu and reads a catalog id back from a clicked item, the id travelling in
 * the action's data.
 */
#include "shell/CatalogMenu.h"

#include "shell/TrayMenu.h"

#include <QAction>
#include <QMenu>

void InitCatalogMenus(QMenu* mnuCatalog, const QList<CatalogEntry>& catalogs, const QString& currentCatalogId)
{
    mnuCatalog->clear(); // frees the old items, which the submenu owns
    for (const CatalogEntry& catalog : catalogs) {
        auto* item = new QAction(LiteralMenuText(catalog.name), mnuCatalog);
        item->setData(catalog.id);
        if (catalog.id == currentCatalogId) {
            // An action ignores setChecked while it is not checkable, so this call comes first.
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

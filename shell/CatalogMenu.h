#pragma once

#include "library/CatalogStore.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;

// Rebuilds the catalog submenu: one item per catalog in the library's order, captioned with
// the catalog's name as it stands ("&" included), the item of `currentCatalogId` (exact
// comparison) checked. Each item carries its catalog's id, so two catalogs of the same name
// stay apart.
void InitCatalogMenus(QMenu* mnuCatalog, const QList<CatalogEntry>& catalogs, const QString& currentCatalogId);

// The catalog id a generated item stands for.
QString CatalogIdOf(const QAction* item);

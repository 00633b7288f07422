#pragma once

#include <QSqlDatabase>
#include <QString>

class QAction;
class QMenu;

// Rebuilds the catalog submenu from the library: one item per wpcatalog row in the order the
// database gives them, captioned with the catalog's name as it stands ("&" included), the
// item of `currentCatalogId` (exact comparison) checked. Each item carries its catalog's id,
// so two catalogs of the same name stay apart. Throws TLibraryError when the query fails.
void InitCatalogMenus(QMenu* mnuCatalog, const QSqlDatabase& db, const QString& currentCatalogId);

// The catalog id a generated item stands for.
QString CatalogIdOf(const QAction* item);

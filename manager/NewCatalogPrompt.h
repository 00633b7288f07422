#pragma once

#include "library/CatalogStore.h"

#include <optional>

class CatalogController;
class QWidget;
class TLanguageObject;

// The new-catalog question of the image manager and of the add-from-file-manager dialog:
// asks for a name, refuses one that another catalog has (telling the person), and creates
// the catalog. Nothing when the person cancelled, gave no name, or the name was taken.
// Throws TLibraryError when the library fails.
std::optional<CatalogEntry> askAndCreateCatalog(
    QWidget* parent, CatalogController& catalogs, const TLanguageObject& language);

// The image manager's rename question with the same clash test, the catalog itself left out.
// The new name when the catalog was renamed.
std::optional<QString> askAndRenameCatalog(
    QWidget* parent, CatalogController& catalogs, const CatalogEntry& catalog, const TLanguageObject& language);

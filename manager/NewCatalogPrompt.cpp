#include "manager/NewCatalogPrompt.h"

#include "library/CatalogController.h"
#include "settings/uLanguageObject.h"
#include "widgets/MessageBoxes.h"

namespace {

// True (after telling the person) when another catalog is called `name`, or the name is empty.
bool nameTaken(QWidget* parent, const CatalogController& catalogs, const QString& name, const QString& exceptId,
    const TLanguageObject& language)
{
    if (catalogs.isNameFree(name, exceptId))
        return false;
    MessageBoxes::show(parent, QMessageBox::Information, QString(), language.FmImgMgrAlertCatalogIsExisted());
    return true;
}

} // namespace

std::optional<CatalogEntry> askAndCreateCatalog(
    QWidget* parent, CatalogController& catalogs, const TLanguageObject& language)
{
    const auto name
        = MessageBoxes::inputText(parent, language.FmImgMgrCaption(), language.FmImgMgrAlertInputNewCatName());
    if (!name || nameTaken(parent, catalogs, *name, QString(), language))
        return std::nullopt;
    return catalogs.create(*name);
}

std::optional<QString> askAndRenameCatalog(
    QWidget* parent, CatalogController& catalogs, const CatalogEntry& catalog, const TLanguageObject& language)
{
    const auto name = MessageBoxes::inputText(
        parent, language.FmImgMgrCaption(), language.FmImgMgrAlertRenameCatName(), catalog.name);
    // Another letter case of its own name is a new name; the very same name changes nothing.
    if (!name || name->trimmed() == catalog.name || nameTaken(parent, catalogs, *name, catalog.id, language))
        return std::nullopt;
    catalogs.rename(catalog.id, *name);
    return name->trimmed();
}

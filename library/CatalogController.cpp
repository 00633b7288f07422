#include "library/CatalogController.h"

#include "library/LibraryDatabase.h"
#include "library/uLocalSQLitePicFile.h"
#include "settings/uConfig.h"

namespace {

// A catalog the image manager creates: stretched, fitted, its own background, global options.
const CatalogOptions kNewCatalogOptions { 2, 1, true, false };

} // namespace

CatalogController::CatalogController(const QString& dftCatalogName, const QString& photoCatalogName,
    const QSqlDatabase& db, TConfig& config, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_store(db)
    , m_rotation(std::make_unique<TSQLitePicFile>(dftCatalogName, photoCatalogName, config.DftCatalogID(), db, config))
{
}

CatalogController::~CatalogController() = default;

QList<CatalogEntry> CatalogController::catalogs() const
{
    return m_store.catalogs();
}

QStringList CatalogController::pictures(const QString& catalogId) const
{
    return m_store.pictures(catalogId);
}

CatalogOptions CatalogController::options(const QString& catalogId) const
{
    return m_store.options(catalogId);
}

QString CatalogController::catalogInUse() const
{
    return m_config.DftCatalogID();
}

QString CatalogController::rotatingCatalogName() const
{
    const QString id = m_rotation->shownCatalogID();
    for (const CatalogEntry& catalog : m_store.catalogs()) {
        if (catalog.id == id)
            return catalog.name;
    }
    return {};
}

bool CatalogController::inUse(const QString& id) const
{
    return !id.isEmpty() && id == m_rotation->shownCatalogID();
}

bool CatalogController::isNameFree(const QString& name, const QString& exceptId) const
{
    return !name.isEmpty() && !m_store.findByName(name, exceptId);
}

CatalogEntry CatalogController::create(const QString& name)
{
    if (!isNameFree(name))
        throw TLibraryError(QStringLiteral("A catalog called \"%1\" exists already.").arg(name));
    const CatalogEntry catalog { m_store.create(name, kNewCatalogOptions), name };
    emit catalogsChanged();
    return catalog;
}

void CatalogController::rename(const QString& id, const QString& name)
{
    if (!isNameFree(name, id))
        throw TLibraryError(QStringLiteral("A catalog called \"%1\" exists already.").arg(name));
    m_store.rename(id, name);
    emit catalogsChanged();
}

void CatalogController::remove(const QString& id)
{
    const bool wasInUse = id == catalogInUse() || inUse(id);
    m_store.remove(id);
    emit catalogsChanged();
    if (!wasInUse)
        return;
    const QList<CatalogEntry> left = m_store.catalogs();
    if (left.isEmpty()) {
        // Nothing is left to rotate: the deleted catalog's pictures go from the rotation at
        // once instead of at the next start.
        m_rotation->UpdatePicList();
        emit catalogInUseChanged(QString());
        return;
    }
    useCatalog(left.first().id, 0);
}

void CatalogController::useCatalog(const QString& id, int pictureIndex)
{
    // The setting first: it is also the catalog of the next start.
    m_config.setDftCatalogID(id);
    m_rotation->setCurCatalogID(id);
    emit catalogInUseChanged(id);
    if (m_rotation->count() == 0)
        return;
    m_rotation->setItemIndex(pictureIndex);
    emit wallpaperOutdated();
}

void CatalogController::setOptions(const QString& id, const CatalogOptions& options)
{
    m_store.setOptions(id, options);
    if (!inUse(id))
        return;
    m_rotation->UpdateWpOptions();
    emit wallpaperOutdated();
}

void CatalogController::globalOptionsChanged()
{
    m_rotation->UpdateWpOptions();
    emit wallpaperOutdated();
}

template <typename Change> void CatalogController::changeRotatingRows(const QString& id, Change change)
{
    if (!inUse(id)) {
        change();
        return;
    }
    // Which picture is current is held by its row before rows before it come or go, so the
    // position can follow it.
    m_rotation->holdCurrent();
    change();
    m_rotation->UpdatePicList();
}

QStringList CatalogController::addPictures(const QString& id, const QStringList& paths)
{
    QStringList added;
    changeRotatingRows(id, [&] { added = m_store.addPictures(id, paths); });
    if (!added.isEmpty())
        emit picturesAdded(id, added);
    return added;
}

void CatalogController::removePictures(const QString& id, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    changeRotatingRows(id, [&] { m_store.removePictures(id, paths); });
    emit picturesRemoved(id, paths);
}

QString CatalogController::removeCurrentPicture()
{
    // A picture removed meanwhile by other means has left the catalog already.
    const QString path = m_rotation->currentIsGone() ? QString() : m_rotation->CurrentPicFileName();
    if (path.isEmpty())
        return path;
    m_rotation->DeleteCurrWallpaper();
    emit picturesRemoved(m_rotation->shownCatalogID(), { path });
    return path;
}

void CatalogController::reload()
{
    m_rotation->holdCurrent();
    m_rotation->UpdatePicList();
    emit catalogsChanged();
}

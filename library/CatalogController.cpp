#include "library/CatalogController.h"

#include "library/LibraryDatabase.h"
#include "library/ScreenPictures.h"
#include "library/uLocalSQLitePicFile.h"
#include "settings/uConfig.h"

#include <QSet>

#include <algorithm>

namespace {

// A catalog the image manager creates: stretched, fitted, its own background, global options.
const CatalogOptions kNewCatalogOptions { 2, 1, true, false };

} // namespace

qsizetype RemovedPictures::pictureCount() const
{
    QSet<QString> paths;
    for (const auto& row : rows)
        paths.insert(row.second);
    return paths.size();
}

CatalogController::CatalogController(const QString& dftCatalogName, const QString& photoCatalogName,
    const QSqlDatabase& db, TConfig& config, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_store(db)
    , m_sizes(db)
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
    return catalogName(m_rotation->shownCatalogID());
}

QString CatalogController::catalogName(const QString& id) const
{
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
    const QString kept = name.trimmed();
    if (kept.isEmpty())
        return false;
    const QList<CatalogEntry> all = m_store.catalogs();
    return std::none_of(all.cbegin(), all.cend(),
        [&](const CatalogEntry& catalog) { return catalog.id != exceptId && catalog.name.trimmed() == kept; });
}

CatalogEntry CatalogController::create(const QString& name)
{
    if (!isNameFree(name))
        throw TLibraryError(TLanguageObject::TextId::LibraryCatalogNameTaken, { name });
    const CatalogEntry catalog { m_store.create(name.trimmed(), kNewCatalogOptions), name.trimmed() };
    emit catalogsChanged();
    return catalog;
}

void CatalogController::rename(const QString& id, const QString& name)
{
    if (!isNameFree(name, id))
        throw TLibraryError(TLanguageObject::TextId::LibraryCatalogNameTaken, { name });
    m_store.rename(id, name.trimmed());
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
    if (added.isEmpty())
        return added;
    m_sizes.recordAdded(added);
    emit picturesAdded(id, added);
    return added;
}

QStringList CatalogController::nextForScreens(const QList<PictureShape>& screens, const QStringList& keepApart)
{
    return screenpictures::next(*m_rotation, m_sizes, screens, keepApart);
}

void CatalogController::picturesEdited(const QStringList& paths)
{
    m_sizes.forget(paths);
}

QStringList CatalogController::previousForScreens(const QList<PictureShape>& screens)
{
    return screenpictures::previous(*m_rotation, m_sizes, screens);
}

RemovedPictures CatalogController::removePictures(const QString& id, const QStringList& paths)
{
    RemovedPictures removed { id, {} };
    if (paths.isEmpty())
        return removed;
    changeRotatingRows(id, [&] { removed.rows = m_store.removePictures(id, paths); });
    if (!removed.isEmpty())
        emit picturesRemoved(id, paths);
    return removed;
}

RemovedPictures CatalogController::removeCurrentPicture()
{
    // A picture removed meanwhile by other means has left the catalog already.
    const QString path = m_rotation->currentIsGone() ? QString() : m_rotation->CurrentPicFileName();
    const QString id = m_rotation->shownCatalogID();
    if (path.isEmpty())
        return { id, {} };
    RemovedPictures removed { id, m_store.rowsOf(id, { path }) };
    m_rotation->DeleteCurrWallpaper();
    emit picturesRemoved(id, { path });
    return removed;
}

void CatalogController::restore(const RemovedPictures& removed)
{
    if (removed.isEmpty() || !m_store.exists(removed.catalogId))
        return;
    changeRotatingRows(removed.catalogId, [&] { m_store.restoreRows(removed.catalogId, removed.rows); });
    emit picturesRestored(removed.catalogId);
}

void CatalogController::reload()
{
    m_rotation->holdCurrent();
    m_rotation->UpdatePicList();
    emit catalogsChanged();
}

/*
 * Carries out edits of the picture library and keeps the running rotation in step with them.
 * Catalog rows live in the store, picture sizes in a separate record, and the rotation holds its
 * own list and position for one catalog. An edit goes to the store first, then the rotation is
 * refreshed if it shows that catalog, and signals follow last, so that listeners find both already
 * up to date. wallpaperOutdated is emitted where the picture or its options may differ, leaving
 * the composing to whoever listens.
 */
#include "library/CatalogController.h"

#include "library/LibraryDatabase.h"
#include "library/PictureFingerprint.h"
#include "library/ScreenPictures.h"
#include "library/uLocalSQLitePicFile.h"
#include "settings/uConfig.h"

#include <QSet>

#include <algorithm>

namespace {

// A catalog the image manager creates: stretched, fitted, its own background, global options.
const CatalogOptions kNewCatalogOptions { 2, 1, true, false };

} // namespace

// Counts distinct paths, as one picture can stand in several rows: rows for a, a and b give 2.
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

// Destroying m_rotation needs the complete TSQLitePicFile type, which is included above.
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

// This is the saved setting, whereas inUse() asks the rotation what it shows; the two are read
// from different places, so code that depends on either must check both, as remove() does.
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

// An empty id is never in use, even when the rotation itself reports an empty one.
bool CatalogController::inUse(const QString& id) const
{
    return !id.isEmpty() && id == m_rotation->shownCatalogID();
}

// Names are compared trimmed but with regard to case: with "Trips" present, " Trips " is taken and
// "trips" is free. A blank name is never free. exceptId leaves one catalog out of the comparison,
// so a rename doesn't collide with itself.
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
    // Asked before the removal, while the rotation still stands on the catalog; the switch below
    // depends on the answer.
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
    // The first remaining catalog takes over from its first picture, and useCatalog() also
    // replaces the deleted id in the setting.
    useCatalog(left.first().id, 0);
}

void CatalogController::useCatalog(const QString& id, int pictureIndex)
{
    // The setting first: it is also the catalog of the next start. A setting that cannot be
    // written leaves the switch made for this run, and is told.
    const bool written = m_config.setDftCatalogID(id);
    m_rotation->setCurCatalogID(id);
    emit catalogInUseChanged(id);
    // An empty catalog has no position to set or record, so the switch stands but no new wallpaper
    // is asked for.
    if (m_rotation->count() > 0) {
        m_rotation->setItemIndex(pictureIndex);
        m_rotation->recordCurrent();
        emit wallpaperOutdated();
    }
    // Comes last so that a failed write is reported only after the rotation has switched and the
    // signals are out.
    m_config.requireWritten(written);
}

void CatalogController::setOptions(const QString& id, const CatalogOptions& options)
{
    m_store.setOptions(id, options);
    // The options are stored for any catalog, but only the one being shown affects the wallpaper.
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

// Wraps every change of rows made here through the store. For the catalog being shown the order is
// hold, change, reread; for another one the rotation's list isn't touched.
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

AddedPictures CatalogController::addFingerprinted(const QString& id, const QList<NewPicture>& pictures)
{
    AddedPictures outcome;
    changeRotatingRows(id, [&] { outcome = m_store.addFingerprinted(id, pictures); });
    // Emitted only after the rotation has reread its list, and with the paths actually added,
    // which can be fewer than those asked for.
    if (!outcome.added.isEmpty())
        emit picturesAdded(id, outcome.added);
    return outcome;
}

QStringList CatalogController::addPictures(const QString& id, const QStringList& paths)
{
    QList<NewPicture> pictures;
    pictures.reserve(paths.size());
    for (const QString& path : paths)
        pictures.append({ path, picturefingerprint::ofFile(path) });
    const QStringList added = addFingerprinted(id, pictures).added;
    // A window adds a few pictures: their sizes are read now. A folder import leaves them to
    // be read when a screen first asks, off the walk's hot path.
    m_sizes.recordAdded(added);
    return added;
}

QList<std::pair<qint64, QString>> CatalogController::rowsWithoutFingerprint(const QString& id) const
{
    return m_store.rowsWithoutFingerprint(id);
}

void CatalogController::setFingerprints(const QList<std::pair<qint64, QString>>& fingerprints)
{
    m_store.setFingerprints(fingerprints);
}

QList<CopyGroup> CatalogController::copyGroups(const QString& id) const
{
    return m_store.copyGroups(id);
}

QStringList CatalogController::nextForScreens(const QList<PictureShape>& screens, const QStringList& keepApart)
{
    return screenpictures::next(*m_rotation, m_sizes, screens, keepApart);
}

// An edit can change a picture's dimensions: a quarter turn makes 1920x1080 into 1080x1920, so the
// recorded size must not be used again.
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
    // With no current picture the result has no rows and no signal is sent, so there is nothing to
    // undo.
    if (path.isEmpty())
        return { id, {} };
    // The rows are read before the deletion, because restore() needs them and they can't be
    // fetched afterwards.
    RemovedPictures removed { id, m_store.rowsOf(id, { path }) };
    m_rotation->DeleteCurrWallpaper();
    emit picturesRemoved(id, { path });
    return removed;
}

void CatalogController::restore(const RemovedPictures& removed)
{
    // An undo can come after its catalog was deleted; the rows then have nowhere to go and are
    // dropped silently.
    if (removed.isEmpty() || !m_store.exists(removed.catalogId))
        return;
    changeRotatingRows(removed.catalogId, [&] { m_store.restoreRows(removed.catalogId, removed.rows); });
    emit picturesRestored(removed.catalogId);
}

QStringList CatalogController::recentPictures(int count) const
{
    return m_rotation->recentPictures(count);
}

// Holds the current picture before rereading, as changeRotatingRows() does, so the position can
// follow it if its place in the list has shifted.
void CatalogController::reload()
{
    m_rotation->holdCurrent();
    m_rotation->UpdatePicList();
    emit catalogsChanged();
}

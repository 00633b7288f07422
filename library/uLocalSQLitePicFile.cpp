#include "library/uLocalSQLitePicFile.h"

#include "library/CatalogStore.h"
#include "library/LegacyPictureList.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryLog.h"

#include <QFile>

namespace {

const QString kLegacyListName = QStringLiteral("PictureList.xml");
// A list that cannot be read is kept under this name for the user, and not tried again.
const QString kUnreadableListName = QStringLiteral("PictureList.xml.unreadable");

} // namespace

TSQLitePicFile::TSQLitePicFile(const QString& dftCatalogName, const QString& photoCatalogName, const QString& curCatID,
    const QSqlDatabase& conn, TConfig& config)
    : TPicFile(config)
    , FADOConn(conn)
    , FQuery(conn)
    , FdftCatalogName(dftCatalogName)
    , m_photoCatalogName(photoCatalogName)
    , FCurCatalogID(curCatID)
    , m_positions(conn)
    , m_random(conn)
{
    FQuery.setForwardOnly(true);
    CreateDefaultCatalogs();
    ImportPictureList();
    LoadPicList();
}

TSQLitePicFile::~TSQLitePicFile()
{
    FQuery = QSqlQuery();
    FADOConn.close();
}

std::optional<QVariant> TSQLitePicFile::firstValue(const QString& sql, const QVariantList& values)
{
    runStatement(FQuery, sql, values);
    std::optional<QVariant> result;
    if (FQuery.next())
        result = FQuery.value(0);
    FQuery.finish();
    return result;
}

void TSQLitePicFile::LoadPicList()
{
    // An id that names no catalog (one deleted meanwhile) shows the first catalog instead.
    auto id = firstValue(QStringLiteral("SELECT id FROM wpcatalog WHERE id = ? LIMIT 1"), { FCurCatalogID });
    if (!id)
        id = firstValue(QStringLiteral("SELECT id FROM wpcatalog ORDER BY rowid LIMIT 1"));
    const QString shown = id ? id->toString() : QString();
    // The current picture is kept across a load of the same catalog; another catalog starts
    // from the stored position.
    const std::optional<qint64> current = shown == m_positions.catalogId() ? m_current : std::nullopt;
    m_positions.load(shown);
    currentMoved();
    if (current) {
        const int index = m_positions.indexOfRow(*current);
        if (index != config().CurrentIndex())
            setItemIndex(index);
        m_current = current;
        m_currentGone = m_positions.rowIdAt(index) != current;
    }
    UpdateWpOptions();
}

void TSQLitePicFile::holdCurrent()
{
    if (m_current)
        return;
    if (const int index = ItemIndex(); index >= 0)
        m_current = m_positions.rowIdAt(index);
}

std::optional<RandomRotation::Picture> TSQLitePicFile::currentPicture() const
{
    const int index = ItemIndex();
    const std::optional<qint64> row = m_positions.rowIdAt(index);
    if (!row)
        return std::nullopt;
    return RandomRotation::Picture { *row, m_positions.pathAt(index) };
}

void TSQLitePicFile::recordCurrent()
{
    // The history is no reason to stop a step that needs nothing else of the library (one
    // held by another program, say): it misses this picture, and the step goes on.
    try {
        if (const auto picture = currentPicture())
            m_random.record(m_positions.catalogId(), *picture);
    } catch (const TLibraryError& error) {
        qCWarning(lcLibrary) << "The picture shown was not kept in the history:" << error.what();
    }
}

std::optional<int> TSQLitePicFile::randomStep(int direction)
{
    const QString catalog = m_positions.catalogId();
    const std::optional<RandomRotation::Picture> picture
        = direction > 0 ? m_random.next(catalog, [this] { return currentPicture(); }) : m_random.previous(catalog);
    if (!picture)
        return std::nullopt;
    int index = m_positions.indexOfEntry(picture->rowId, picture->path);
    if (index < 0) {
        // A picture another program added since the load: the positions are counted again.
        m_positions.load(catalog);
        index = m_positions.indexOfEntry(picture->rowId, picture->path);
    }
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

void TSQLitePicFile::setCurCatalogID(const QString& value)
{
    if (value == FCurCatalogID)
        return;
    FCurCatalogID = value;
    LoadPicList();
}

void TSQLitePicFile::DeleteWallpaper(int index)
{
    // The rows go from the catalog whose list is shown, which is the current catalog unless
    // the current id names no catalog any more.
    m_positions.deleteAt(index);
}

void TSQLitePicFile::UpdatePicList()
{
    LoadPicList();
}

void TSQLitePicFile::UpdateWpOptions()
{
    runStatement(FQuery,
        QStringLiteral(
            "SELECT id, wpposition, wpsize, usebkgimg, useownopt, wpscreens FROM wpcatalog WHERE id = ? LIMIT 1"),
        { FCurCatalogID });
    // -1 in a row means "not set": the global setting applies.
    int position = -1;
    int size = -1;
    int screens = -1;
    FWpOptions = TWpOptions();
    if (FQuery.next() && FQuery.value(4).toInt() != 0) {
        position = FQuery.value(1).isNull() ? -1 : FQuery.value(1).toInt();
        size = FQuery.value(2).isNull() ? -1 : FQuery.value(2).toInt();
        FWpOptions.UseBkgImg = FQuery.value(3).toInt() != 0;
        if (FWpOptions.UseBkgImg)
            FWpOptions.bkgImg = FQuery.value(0).toString() + QStringLiteral("_bkg.jpg");
        screens = FQuery.value(5).isNull() ? -1 : FQuery.value(5).toInt();
    }
    FQuery.finish();
    FWpOptions.WPPosition = wallpaperPositionFromCode(position == -1 ? config().AppWpPosition() : position);
    FWpOptions.WPSize = size == -1 ? config().ImageSize() : size;
    FWpOptions.Screens = screens < 0 ? config().SeveralScreens() : screensModeFromCode(screens);
    if (!FWpOptions.UseBkgImg)
        FWpOptions.UseBkgImg = config().AutoFillBlankSpace();
}

void TSQLitePicFile::CreateDefaultCatalogs()
{
    if (firstValue(QStringLiteral("SELECT 1 FROM wpcatalog LIMIT 1")))
        return;
    const QString insertCatalog = QStringLiteral(
        "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) VALUES (?, ?, 2, 0, -1, 0)");
    const QString defaultId = CatalogStore::newCatalogId();
    const QString photoId = CatalogStore::newCatalogId();
    // All or nothing: a start that stops half-way must not leave a catalog without its pictures,
    // since the next start seeds only an empty library.
    ScopedTransaction transaction(FADOConn);
    runStatement(FQuery, insertCatalog, { defaultId, FdftCatalogName });
    for (int i = 1; i <= 5; ++i) {
        runStatement(FQuery,
            QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?, ?, -1, -1)"),
            { defaultId, config().ShippedDataPath() + QStringLiteral("wallpaper/%1.jpg").arg(i) });
    }
    runStatement(FQuery, insertCatalog, { photoId, m_photoCatalogName });
    FQuery.finish();
    transaction.commit();
    config().setDftCatalogID(defaultId);
    FCurCatalogID = defaultId;
}

void TSQLitePicFile::ImportPictureList()
{
    const QString listFile = config().AppPath() + kLegacyListName;
    if (!QFile::exists(listFile))
        return;
    const auto target = firstValue(
        QStringLiteral("SELECT id FROM wpcatalog WHERE catalogname = ? ORDER BY rowid LIMIT 1"), { FdftCatalogName });
    // Without a catalog of that name the list stays for a later start (the catalog may come back).
    if (!target)
        return;
    const auto paths = readLegacyPictureList(listFile);
    if (!paths) {
        qCWarning(lcLibrary) << "The old picture list" << listFile << "cannot be read; it is kept as"
                             << kUnreadableListName;
        QFile::remove(config().AppPath() + kUnreadableListName);
        QFile::rename(listFile, config().AppPath() + kUnreadableListName);
        return;
    }
    ScopedTransaction transaction(FADOConn);
    for (const QString& path : *paths) {
        if (firstValue(QStringLiteral("SELECT 1 FROM wallpapers WHERE wpfile = ? LIMIT 1"), { path }))
            continue;
        runStatement(FQuery,
            QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?, ?, -1, -1)"),
            { *target, path });
        FQuery.finish();
    }
    transaction.commit();
    QFile::remove(listFile);
}

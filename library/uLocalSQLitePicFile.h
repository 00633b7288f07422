#pragma once

#include "library/CatalogPositions.h"
#include "library/RandomRotation.h"
#include "library/uPicFile.h"
#include "settings/uConfig.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

// The picture-list source backed by the library database (tables wpcatalog and
// wallpapers). Creating it seeds an empty library, imports an old picture list once and
// loads the current catalog. Database errors are thrown as TLibraryError.
class TSQLitePicFile : public TPicFile {
public:
    // dftCatalogName and photoCatalogName: the names the two catalogs of an empty library get.
    TSQLitePicFile(const QString& dftCatalogName, const QString& photoCatalogName, const QString& curCatID,
        const QSqlDatabase& conn, TConfig& config);
    ~TSQLitePicFile() override;

    void LoadPicList() override;
    int count() const override { return m_positions.count(); }
    QString pathAt(int index) const override { return m_positions.pathAt(index); }
    QStringList CurrentPicList() const override { return m_positions.paths(); }
    // Deletes every row of the catalog naming that picture; its other entries stay in the
    // list until the next load.
    void DeleteWallpaper(int index) override;
    void UpdatePicList() override;
    void UpdateWpOptions() override;

    const QString& CurCatalogID() const { return FCurCatalogID; }
    // A different id reloads the list and the options; the same id changes nothing.
    void setCurCatalogID(const QString& value);
    // The catalog whose pictures are loaded: CurCatalogID, or the first catalog when that
    // names none; empty without catalogs.
    const QString& shownCatalogID() const { return m_positions.catalogId(); }

    // The row at a position, and the position of a row (or of the first row after it, for a
    // row that has left the catalog).
    std::optional<qint64> rowIdAt(int index) const { return m_positions.rowIdAt(index); }
    int indexOfRow(qint64 rowId) const { return m_positions.indexOfRow(rowId); }

    // Holds the current picture by its row, so that the next load finds it again however many
    // rows before it have come or gone: CurrentIndex is then written anew with its position.
    // A current picture whose rows have gone leaves its position to the picture after it.
    void holdCurrent();
    // The current picture's rows have left the catalog since it was held.
    bool currentIsGone() const { return m_currentGone; }

    // The current picture joins the catalog's history of pictures shown; a library that
    // cannot take it is logged, not thrown.
    void recordCurrent();
    // The paths last shown in the catalog, newest first, at most `count`.
    QStringList recentPictures(int count) const { return m_random.recent(m_positions.catalogId(), count); }

protected:
    void currentMoved() override
    {
        m_current.reset();
        m_currentGone = false;
    }
    // The shuffle of the catalog, or its history while Previous walks back through it.
    std::optional<int> randomStep(int direction) override;
    void movedInOrder() override { recordCurrent(); }

private:
    void CreateDefaultCatalogs();
    void ImportPictureList();
    std::optional<RandomRotation::Picture> currentPicture() const;
    // The first column of the first row, if any.
    std::optional<QVariant> firstValue(const QString& sql, const QVariantList& values = {});

    QSqlDatabase FADOConn;
    QSqlQuery FQuery;
    QString FdftCatalogName;
    QString m_photoCatalogName;
    QString FCurCatalogID;
    // The pictures of the catalog shown: FCurCatalogID, or the first catalog when
    // FCurCatalogID names none.
    CatalogPositions m_positions;
    RandomRotation m_random;
    // The current picture's row, once held.
    std::optional<qint64> m_current;
    bool m_currentGone = false;
};

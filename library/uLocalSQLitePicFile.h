#pragma once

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

    const QStringList& LoadPicList() override;
    void setPicList(const QStringList& list) override;
    const QStringList& CurrentPicList() const override { return FPicList; }
    void DeleteWallpaper(int index) override;
    void UpdatePicList() override;
    void UpdateWpOptions() override;

    const QString& CurCatalogID() const { return FCurCatalogID; }
    // A different id reloads the list and the options; the same id changes nothing.
    void setCurCatalogID(const QString& value);

private:
    void CreateDefaultCatalogs();
    void ImportPictureList();
    // The first column of the first row, if any.
    std::optional<QVariant> firstValue(const QString& sql, const QVariantList& values = {});

    QSqlDatabase FADOConn;
    QSqlQuery FQuery;
    QString FdftCatalogName;
    QString m_photoCatalogName;
    QString FCurCatalogID;
    // The catalog whose pictures FPicList holds (FCurCatalogID, or the first catalog when
    // FCurCatalogID names none).
    QString m_loadedCatalogID;
};

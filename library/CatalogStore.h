#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// One catalog as the windows list it.
struct CatalogEntry {
    QString id;
    QString name;

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// The catalog's own wallpaper options as its row stores them (-1: not set).
struct CatalogOptions {
    int wpposition = 2;
    int wpsize = 1;
    bool usebkgimg = true;
    bool useownopt = false;
    int wpscreens = -1; // how several screens are used (ScreensMode)
};

// A picture to add, with its content fingerprint (PictureFingerprint.h); empty when unknown.
struct NewPicture {
    QString path;
    QString fingerprint;
};

// What an addition came to.
struct AddedPictures {
    QStringList added; // in the order given
    qsizetype copiesSkipped = 0; // pictures the catalog holds already under another path
};

// Pictures of one catalog that are copies of each other, oldest first (row id and path).
using CopyGroup = QList<std::pair<qint64, QString>>;

// The catalogs and their pictures, as every window reads and changes them: the tray's catalog
// menu, the image manager and the add-from-file-manager dialog. Rows come in the order the
// database keeps them; every statement binds its values, so any name or path is taken as
// it is. Failures are thrown as TLibraryError.
class CatalogStore {
public:
    explicit CatalogStore(QSqlDatabase db);

    const QSqlDatabase& database() const { return m_db; }

    // A fresh catalog id: a GUID as 36 upper-case characters, without braces.
    static QString newCatalogId();

    QList<CatalogEntry> catalogs() const;
    // A new catalog with a new id; its options are those a person's new catalog starts with.
    QString create(const QString& name, const CatalogOptions& options = CatalogOptions());
    void rename(const QString& id, const QString& name);
    // The catalog's own options as stored, a position or size outside the known codes
    // included; throws when no catalog has that id.
    CatalogOptions options(const QString& id) const;
    // All five columns, whatever they hold.
    void setOptions(const QString& id, const CatalogOptions& options);
    // The catalog and its picture rows, together; the picture files stay.
    void remove(const QString& id);

    QStringList pictures(const QString& id) const;
    // The pictures the catalog does not hold yet, each once, in one transaction: a path it
    // holds is left out, and so is a picture whose fingerprint one of its pictures has (a copy,
    // counted).
    AddedPictures addFingerprinted(const QString& id, const QList<NewPicture>& pictures);
    // The same without fingerprints: only paths the catalog holds are left out.
    QStringList addPictures(const QString& id, const QStringList& paths);
    // The catalog's rows that have no fingerprint yet.
    QList<std::pair<qint64, QString>> rowsWithoutFingerprint(const QString& id) const;
    // Fingerprints of rows, by row id, in one transaction; empty ones are left out.
    void setFingerprints(const QList<std::pair<qint64, QString>>& fingerprints);
    // The catalog's pictures that have copies in it under other paths, in groups of equal
    // fingerprints, groups in the order of their oldest rows.
    QList<CopyGroup> copyGroups(const QString& id) const;
    // Every row of each path, all in one transaction; the files stay. The rows removed (row id
    // and path), in row order.
    QList<std::pair<qint64, QString>> removePictures(const QString& id, const QStringList& paths);
    // The catalog's rows of these paths, in row order.
    QList<std::pair<qint64, QString>> rowsOf(const QString& id, const QStringList& paths) const;
    // Puts rows back under their own row ids, so they stand where they stood; a row id taken
    // meanwhile puts its row at the end. One transaction.
    void restoreRows(const QString& id, const QList<std::pair<qint64, QString>>& rows);
    bool exists(const QString& id) const;

private:
    QSqlDatabase m_db;
};

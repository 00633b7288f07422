#pragma once

#include "library/CatalogStore.h"
#include "library/PictureSizes.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>

class TConfig;
class TSQLitePicFile;

// Rows removed from a catalog, as they were: enough to put them back in their places.
struct RemovedPictures {
    QString catalogId;
    QList<std::pair<qint64, QString>> rows; // row id and path, in row order

    bool isEmpty() const { return rows.isEmpty(); }
    // The number of different pictures.
    qsizetype pictureCount() const;
};

// The rules of the catalogs and their pictures, in one place below the windows: which catalog
// is in use and which of its pictures is current, creating, renaming and removing catalogs,
// adding pictures without duplicates and removing them. It owns the library's statements and
// the rotation's view of the catalog in use, and keeps that view right after every change it
// makes. Each change is announced: the engine shows the current picture again when it or the
// way it is drawn changed, and the windows and the tray menu redraw. Library failures are
// thrown as TLibraryError, after which nothing of that command has changed.
class CatalogController : public QObject {
    Q_OBJECT
public:
    // Seeds an empty library with two catalogs of these names, imports an old picture list
    // once and loads the catalog in use.
    CatalogController(const QString& dftCatalogName, const QString& photoCatalogName, const QSqlDatabase& db,
        TConfig& config, QObject* parent = nullptr);
    ~CatalogController() override;

    QList<CatalogEntry> catalogs() const;
    QStringList pictures(const QString& catalogId) const;
    CatalogOptions options(const QString& catalogId) const;
    // The catalog in use as the settings name it; it may name no catalog any more.
    QString catalogInUse() const;
    // The name of the catalog whose pictures rotate; empty when there is none.
    QString rotatingCatalogName() const;
    // The catalog's name; empty when there is no such catalog.
    QString catalogName(const QString& id) const;
    // The rotation's view of the catalog in use: its pictures, the current one, its options.
    TSQLitePicFile& rotation() { return *m_rotation; }
    const TSQLitePicFile& rotation() const { return *m_rotation; }

    // Names are kept without blanks at their ends. False when the name is empty so, or another
    // catalog than `exceptId` has it (letter case counts, blanks at the ends do not).
    bool isNameFree(const QString& name, const QString& exceptId = QString()) const;
    // A new catalog with the options a person's new catalog starts with. Throws when the name
    // is not free.
    CatalogEntry create(const QString& name);
    // Throws when the name is not free.
    void rename(const QString& id, const QString& name);
    // The catalog and its picture rows (the files stay). When it was in use, the first catalog
    // left is used from its first picture on; with none left, nothing rotates.
    void remove(const QString& id);
    // Makes `id` the catalog in use, first in the settings and then in the rotation, and, when
    // it has pictures, makes the one at `pictureIndex` current and shows it (-1: none until the
    // next change). An empty catalog keeps the stored position and the desktop as they are.
    void useCatalog(const QString& id, int pictureIndex = 0);
    // The catalog's own options; shown again when it is the catalog in use.
    void setOptions(const QString& id, const CatalogOptions& options);
    // The global wallpaper options changed: the catalog in use may follow them.
    void globalOptionsChanged();

    // Each screen its own next picture from the catalog in use, the screens' shapes given
    // left to right, the pictures they get returned in that order; the position moves by one
    // step a screen (ScreenPictures.h). `keepApart`: pictures other screens keep showing.
    QStringList nextForScreens(const QList<PictureShape>& screens, const QStringList& keepApart = {});
    // The pictures the screens showed before the last nextForScreens.
    QStringList previousForScreens(const QList<PictureShape>& screens);
    // These picture files were rewritten (turned or mirrored): what is known of them is
    // read again when next needed.
    void picturesEdited(const QStringList& paths);

    // Adds the pictures the catalog does not hold yet, each once, in one transaction: a path it
    // holds is left out, and so is a copy of one of its pictures under another path (known by
    // its fingerprint, PictureFingerprint.h). The paths added, in the order given.
    AddedPictures addFingerprinted(const QString& id, const QList<NewPicture>& pictures);
    // The same for pictures not fingerprinted yet: the files are read here, which suits the
    // few pictures a window adds, and so are their sizes (from their headers).
    QStringList addPictures(const QString& id, const QStringList& paths);
    // Fingerprints for the older rows, which have none until they are first needed.
    QList<std::pair<qint64, QString>> rowsWithoutFingerprint(const QString& id) const;
    void setFingerprints(const QList<std::pair<qint64, QString>>& fingerprints);
    // The catalog's pictures that are copies of each other, oldest first in each group.
    QList<CopyGroup> copyGroups(const QString& id) const;
    // Removes every row of each path from the catalog, in one transaction; the files stay.
    // What was removed, for an undo.
    RemovedPictures removePictures(const QString& id, const QStringList& paths);
    // Removes the current picture, the one on the desktop, from the catalog in use (every row
    // naming its file); the position then names the picture after it. Nothing is removed when
    // there is no current picture or it has left the catalog already.
    RemovedPictures removeCurrentPicture();
    // Puts removed rows back where they were, in one transaction; the catalog in use keeps its
    // current picture. Nothing happens when their catalog has gone meanwhile.
    void restore(const RemovedPictures& removed);
    // Reads the library again after another process changed it.
    void reload();
    // The paths last shown in the catalog in use, newest first, at most `count`.
    QStringList recentPictures(int count) const;

signals:
    // A catalog was created, renamed or removed.
    void catalogsChanged();
    void catalogInUseChanged(const QString& id);
    void picturesAdded(const QString& catalogId, const QStringList& paths);
    void picturesRemoved(const QString& catalogId, const QStringList& paths);
    // Removed rows are back in their places.
    void picturesRestored(const QString& catalogId);
    // The current picture, or the way it is drawn, changed: it is to be shown again.
    void wallpaperOutdated();

private:
    bool inUse(const QString& id) const;
    // Runs a change of the rows of the catalog in use, keeping the current picture by identity.
    template <typename Change> void changeRotatingRows(const QString& id, Change change);

    TConfig& m_config;
    CatalogStore m_store;
    PictureSizes m_sizes;
    std::unique_ptr<TSQLitePicFile> m_rotation;
};

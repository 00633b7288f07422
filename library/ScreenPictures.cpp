/*
 * Chooses one picture per screen by stepping the shared rotation, so each screen's search starts
 * where the one before left the position.
 */
#include "library/ScreenPictures.h"

#include "library/uLocalSQLitePicFile.h"

namespace screenpictures {

QStringList next(
    TSQLitePicFile& rotation, PictureSizes& sizes, const QList<PictureShape>& screens, const QStringList& keepApart)
{
    QStringList picked;
    // One allowance for the whole call: reads spent on the first screens leave fewer for the later
    // ones.
    int headerReads = PictureSizes::kHeaderReadsPerChange;
    for (const PictureShape shape : screens) {
        rotation.Next();
        int index = rotation.ItemIndex();
        if (index < 0)
            return {};
        QString path = rotation.pathAt(index);
        // Screens share a picture only when the catalog has too few for all of them.
        const QStringList apart
            = keepApart.size() + picked.size() < rotation.count() ? keepApart + picked : QStringList();
        const std::optional<qint64> row = rotation.rowIdAt(index);
        // The path test comes first, so a picture already ruled out costs no header read.
        if (row && (apart.contains(path) || !sizes.fits(*row, shape, headerReads))) {
            const std::optional<qint64> nearest
                = sizes.nearestFitting(rotation.shownCatalogID(), *row, +1, shape, apart, headerReads);
            // Without a match the landed picture stays, even one listed in `apart`.
            if (nearest) {
                index = rotation.indexOfRow(*nearest);
                rotation.setItemIndex(index);
                path = rotation.pathAt(index);
            }
        }
        picked << path;
    }
    return picked;
}

QStringList previous(TSQLitePicFile& rotation, PictureSizes& sizes, const QList<PictureShape>& screens)
{
    // In plain order, two screens showing 5 and 6 go back four steps to 2, and next() gives 3 and
    // 4.
    for (qsizetype i = 0; i < 2 * screens.size(); ++i)
        rotation.previous();
    return next(rotation, sizes, screens);
}

} // namespace screenpictures

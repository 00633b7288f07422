/*
 * Takes a picture name out of a navigation address and builds the site address of that picture.
 * pictureOnSite refuses names that are not plain, but pickedPictureName returns the name
 * unchecked.
 */
#include "options/picker/PickAddress.h"

std::optional<QString> pickedPictureName(const QUrl& navigation)
{
    const QString text = navigation.toString(QUrl::FullyEncoded);
    const qsizetype at = text.indexOf(kPickMarker);
    if (at < 1)
        return std::nullopt;
    // An address that ends with the marker gives an empty name, not nullopt; "a%20b.png" gives "a
    // b.png".
    return QUrl::fromPercentEncoding(text.mid(at + kPickMarker.size()).toUtf8());
}

bool isPlainPictureName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<QUrl> pictureOnSite(const QUrl& site, const QString& name)
{
    if (!isPlainPictureName(name))
        return std::nullopt;
    // Taken decoded because setPath below encodes again: an encoded "%20" would become "%2520".
    QString folder = site.path(QUrl::FullyDecoded);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QUrl url = site;
    url.setQuery(QString());
    url.setFragment(QString());
    // Decoded mode makes every '?', '#' and '%' of the name part of the path, encoded.
    url.setPath(folder + kPictureFolderOnSite + name, QUrl::DecodedMode);
    return url;
}

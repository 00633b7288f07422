/*
 * Builds an HTML page of picture tiles from a folder, plus a link for choosing a local file. Tile
 * images are bare file names, so the page must be loaded with builtInSelectionPageBase as its base
 * address. A pick is a link holding the marker followed by the encoded file name.
 */
#include "options/picker/BuiltInSelectionPage.h"

#include "options/picker/PickAddress.h"

#include <QDir>

namespace {

// An empty name gives an address that ends right after the marker, which is the chooser link.
QString pickLink(const QString& tilesFolder, const QString& name)
{
    // The marker may not open the address, so the page's own folder goes before it.
    return (builtInSelectionPageBase(tilesFolder).toString(QUrl::FullyEncoded) + kPickMarker
        + QString::fromLatin1(QUrl::toPercentEncoding(name)))
        .toHtmlEscaped();
}

} // namespace

QUrl builtInSelectionPageBase(const QString& tilesFolder)
{
    QString folder = QDir(tilesFolder).absolutePath();
    // Without the final slash, relative names would resolve one folder too high: "a.png" against
    // "/x/tiles" becomes "/x/a.png".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QUrl::fromLocalFile(folder);
}

QString builtInSelectionPage(const QString& tilesFolder, const FillImagePickerTexts& texts)
{
    QString tiles;
    const QStringList names
        = QDir(tilesFolder)
              .entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp") }, QDir::Files,
                  QDir::Name);
    for (const QString& name : names) {
        // "dark-wood.jpg" is labelled "dark wood".
        const QString label = QFileInfo(name).completeBaseName().replace(QLatin1Char('-'), QLatin1Char(' '));
        // Percent-encoding also covers quotes, so a file name cannot end the url('...') early.
        tiles += QStringLiteral("<a class=\"tile\" href=\"%1\" title=\"%2\"><span style=\"background-image:url('%3')\">"
                                "</span>%2</a>\n")
                     .arg(pickLink(tilesFolder, name), label.toHtmlEscaped(),
                         QString::fromLatin1(QUrl::toPercentEncoding(name)));
    }
    // The single arg call with all four texts matters: chained calls would take the "%20" of an
    // encoded name for a placeholder.
    return QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1</title>
<style>
body { font: 13px sans-serif; margin: 12px; background: #fafafa; color: #222; }
h1 { font-size: 15px; margin: 0 0 10px; }
.tiles { display: flex; flex-wrap: wrap; gap: 10px; }
.tile { width: 110px; text-align: center; color: #222; text-decoration: none; }
.tile span { display: block; height: 80px; border: 1px solid #bbb; margin-bottom: 4px; background-size: 64px; }
.tile:hover span { border-color: #3478c6; }
.own { display: inline-block; margin-top: 14px; }
</style></head>
<body><h1>%1</h1>
<div class="tiles">
%2</div>
<a class="own" id="choose" href="%3">%4</a>
</body></html>
)")
        .arg(texts.builtInPageTitle.toHtmlEscaped(), tiles, pickLink(tilesFolder, QString()),
            texts.chooseLocalPicture.toHtmlEscaped());
}

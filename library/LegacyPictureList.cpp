/*
 * Walks the XML once as a stream, using the nesting depth to tell list, entry and field apart. A
 * path is held back until its entry closes, and the collected list is returned only if the whole
 * document parsed. Order and duplicates are kept.
 */
#include "library/LegacyPictureList.h"

#include <QFile>
#include <QXmlStreamReader>

std::optional<QStringList> readLegacyPictureList(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    QStringList paths;
    int depth = 0; // 1 inside the list element, 2 inside an entry
    QString entryPath;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2) {
                entryPath.clear();
            } else if (depth == 3 && xml.name() == QLatin1String("FileName")) {
                // Text only: an element inside FileName makes the entry unusable.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                // The first FileName that is not blank wins; later ones in the same entry are
                // ignored.
                if (entryPath.isEmpty())
                    entryPath = text.trimmed();
                // readElementText() has already consumed the closing tag, so the EndElement case
                // will not see it.
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2 && !entryPath.isEmpty())
                paths.append(entryPath);
            --depth;
            break;
        default:
            break;
        }
    }
    // A document cut off half-way ends here too, and the paths read so far are dropped.
    if (xml.hasError())
        return std::nullopt;
    return paths;
}

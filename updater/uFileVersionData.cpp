#include "updater/uFileVersionData.h"

#include <QDomDocument>
#include <QFile>

ManifestError::ManifestError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

bool isTrue(const QString& text)
{
    return text == QLatin1String("Y");
}

QString childText(const QDomElement& entry, const char* name)
{
    return entry.firstChildElement(QLatin1String(name)).text();
}

[[noreturn]] void fail(const QString& sourceName, const QString& reason)
{
    throw ManifestError(QStringLiteral("The version list \"%1\" cannot be read: %2").arg(sourceName, reason));
}

// The manifest's root is the node right after the XML declaration, as the format has always
// been read; a document without the declaration, or with anything else before the root, is
// not a manifest.
QDomElement rootAfterDeclaration(const QDomDocument& document, const QString& sourceName)
{
    const QDomNodeList topLevel = document.childNodes();
    const QDomNode first = topLevel.item(0);
    const bool declared
        = first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml");
    const QDomNode root = topLevel.item(1);
    if (!declared || !root.isElement())
        fail(sourceName, QStringLiteral("the root element does not follow the XML declaration"));
    return root.toElement();
}

} // namespace

void LoadFileVersionDataFromBytes(const QByteArray& content, const QString& sourceName, TFileVersionData& data)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, &error, &line, &column))
        fail(sourceName, QStringLiteral("%1 (line %2, column %3)").arg(error).arg(line).arg(column));
    const QDomElement root = rootAfterDeclaration(document, sourceName);

    bool ok = false;
    const QString countText = root.attribute(QStringLiteral("FileCount"));
    const int count = countText.trimmed().toInt(&ok);
    if (!ok)
        fail(sourceName, QStringLiteral("FileCount \"%1\" is not a number").arg(countText));
    if (count < 0 || count > kMaxManifestFileCount)
        fail(sourceName, QStringLiteral("FileCount %1 is out of range").arg(count));

    data.NecessaryUpdate = isTrue(root.attribute(QStringLiteral("NecessaryUpdate")));
    data.Version = root.attribute(QStringLiteral("PackVersion")).trimmed().toInt(&ok);
    if (!ok)
        data.Version = 0;

    // Entries beyond FileCount are passed over. A list shorter than its FileCount ends in one
    // empty entry that stands for all the missing ones: they would all be the same entry and
    // make the same row, and a few bytes claiming a large count must not cost a large list.
    data.FileData.clear();
    for (QDomElement child = root.firstChildElement(); !child.isNull() && data.FileData.size() < count;
         child = child.nextSiblingElement()) {
        if (child.tagName().toUpper() != QLatin1String("FILE"))
            continue;
        TFileItem& item = data.FileData.emplace_back();
        item.srcFileName = childText(child, "srcFile");
        item.FileVersion = childText(child, "FileVersion");
        item.FileSize = childText(child, "FileSize");
        item.SlientUpdate = isTrue(childText(child, "SlientUpdate"));
        item.AutoRun = isTrue(childText(child, "AutoRun"));
        item.MD5Value = childText(child, "MD5Value");
    }
    if (data.FileData.size() < count)
        data.FileData.append(TFileItem());
    data.FileCount = int(data.FileData.size());
}

void LoadFileVersionData(const QString& fileName, TFileVersionData& data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(fileName, file.errorString());
    LoadFileVersionDataFromBytes(file.readAll(), fileName, data);
}

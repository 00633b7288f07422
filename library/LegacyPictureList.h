#pragma once

#include <QStringList>

#include <optional>

// Reads the picture list that older versions kept in "PictureList.xml": the list element is
// the document's root element, each child element is an entry, and an entry's "FileName"
// child holds a picture's full path. Entries without a usable path are passed over.
// Nothing when the file cannot be read or is not well-formed XML.
std::optional<QStringList> readLegacyPictureList(const QString& fileName);

#pragma once

#include <QString>
#include <QStringList>

// Our entry in Thunar's custom actions, one shared file (uca.xml) that also holds the user's
// own actions: it is parsed and our action, found by its unique id, is added once or updated;
// every other element stays as it was.
namespace thunaractions {

inline const QString kUniqueId = QStringLiteral("mirevo-addto");

// Brings `userFile` in line: our action named `menuText` unless it already has a name (the
// text is written once), running `command` for files matching `patterns` (both rewritten
// whenever they differ). When the user has no file yet, the first existing file of
// `systemFiles` is the starting point; without one, nothing is written, since a file of ours
// alone would hide the system's default actions from a Thunar installed later. A file that is
// not Thunar's XML is left alone. True when the file holds our action afterwards.
bool registerAction(const QString& userFile, const QStringList& systemFiles, const QString& menuText,
    const QString& command, const QStringList& patterns);

} // namespace thunaractions

#pragma once

#include <QString>

// The background pictures that fill the blank space around a centred wallpaper, under the
// program folder's "images/": the global one, and each catalog's own.
namespace backgroundpictures {

inline const QString kGlobalFileName = QStringLiteral("fill_in_blank_space.jpg");

QString globalPath(const QString& appPath);
// The catalog's own picture: its id + "_bkg.jpg". Empty for an id that could reach another
// folder (a hand-edited library), which then has no picture of its own.
QString catalogFileName(const QString& catalogId);
QString catalogPath(const QString& appPath, const QString& catalogId);

} // namespace backgroundpictures

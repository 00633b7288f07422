#pragma once

#include <QString>

class TConfig;

// The background pictures that fill the blank space around a centred wallpaper, under the
// shipped "images/" folder (or the data folder's, for a read-only installed copy): the
// global one, and each catalog's own.
namespace backgroundpictures {

inline const QString kGlobalFileName = QStringLiteral("fill_in_blank_space.jpg");

enum class Access { Read, Write };

QString globalPath(const TConfig& config, Access access);
// The catalog's own picture: its id + "_bkg.jpg". Empty for an id that could reach another
// folder (a hand-edited library), which then has no picture of its own.
QString catalogFileName(const QString& catalogId);
QString catalogPath(const TConfig& config, const QString& catalogId, Access access);
// Where a picture of that name under "images/" is read or written.
QString picturePath(const TConfig& config, const QString& fileName, Access access);

} // namespace backgroundpictures

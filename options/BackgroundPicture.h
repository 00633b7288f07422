#pragma once

#include <QString>

class QLabel;

// The background pictures that fill the blank space around a centred wallpaper, under the
// program folder's "images/".
namespace backgroundpicture {

// The global one, which catalogs without a picture of their own start from.
inline const QString kGlobalFileName = QStringLiteral("fill_in_blank_space.jpg");

QString globalPath(const QString& appPath);
// A catalog's own picture: its id + "_bkg.jpg".
QString catalogFileName(const QString& catalogId);
QString catalogPath(const QString& appPath, const QString& catalogId);

// Shows the file in the label, stretched to the label's whole area; a missing or unreadable
// file leaves the label as it was.
void showIn(QLabel* label, const QString& path);

} // namespace backgroundpicture

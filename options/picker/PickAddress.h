#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A selection page asks for a picture by navigating to an address that holds this marker
// (not at its start) followed by the picture's name.
inline const QString kPickMarker = QStringLiteral("select_bkg_img:");
inline const QString kPictureFolderOnSite = QStringLiteral("images/fill_blank_bkg/");

// The picture name a navigation asks for, percent-decoded; nothing when the address is not a
// pick (no marker, or the marker at its very start).
std::optional<QString> pickedPictureName(const QUrl& navigation);

// A name the page may choose: one file name, never a path, so it cannot leave the picture
// folder whatever way it is written.
bool isPlainPictureName(const QString& name);

// "<site>images/fill_blank_bkg/<name>" with the name as one percent-encoded path segment;
// nothing for a name that is not plain.
std::optional<QUrl> pictureOnSite(const QUrl& site, const QString& name);

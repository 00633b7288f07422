#pragma once

#include "options/picker/FillImagePickerRequest.h"

#include <QString>
#include <QUrl>

// Our own selection page, for when the web site cannot be reached: the tiles shipped in
// `tilesFolder` and a link to choose a picture from the computer. Picks use the site's
// marker; the chooser link asks for a picture with no name. Links and pictures are relative
// to baseUrl(tilesFolder).
QString builtInSelectionPage(const QString& tilesFolder, const FillImagePickerTexts& texts);
QUrl builtInSelectionPageBase(const QString& tilesFolder);

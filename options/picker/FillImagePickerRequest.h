#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Everything the picker needs from the program, handed over plainly so that the library
// holding the web engine shares no state (settings, languages, message-box seams) with it.
struct FillImagePickerRequest {
    QString imagesFolder; // the program's "images/" folder, with a trailing separator
    QString targetFile; // the background picture that a pick replaces
    QUrl siteUrl; // the product web site, ending in '/'
    QUrl selectionPage; // the site's selection page, with the language and version query
    QString pickerCaption;
    QString downloaderCaption;
    std::function<void()> reapplyWallpaper;
    // The "Choose a picture from this computer" file chooser; empty when cancelled.
    std::function<QString(QWidget* parent)> chooseLocalPicture;
};

// The one symbol the picker library exports: shows the picker modally and returns when it
// is closed.
using OpenFillImagePickerFunction = void (*)(QWidget* owner, const FillImagePickerRequest& request);
inline constexpr const char* kOpenFillImagePickerSymbol = "mirevoOpenFillImagePicker";

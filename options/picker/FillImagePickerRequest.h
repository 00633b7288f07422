#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The picker's texts in the program's language ("%1", "%2" for QString::arg).
struct FillImagePickerTexts {
    QString pickerCaption;
    QString downloaderCaption;
    QString builtInPageTitle; // the heading of the page of shipped tiles
    QString chooseLocalPicture; // its link to the file chooser
    QString notAPictureName; // %1: the name the page asked for
    QString tooLarge; // %1: the limit in MB
    QString stalled; // %1: seconds without data
    QString downloadFailed; // %1: the network's reason
    QString brokeOff; // %1 of %2 bytes arrived
    QString notAPicture;
};

// Everything the picker needs from the program, handed over plainly so that the library
// holding the web engine shares no state (settings, languages, message-box seams) with it.
struct FillImagePickerRequest {
    QString imagesFolder; // the program's "images/" folder, with a trailing separator
    QString targetFile; // the background picture that a pick replaces
    QUrl siteUrl; // the product web site, ending in '/'
    QUrl selectionPage; // the site's selection page, with the language and version query
    FillImagePickerTexts texts;
    std::function<void()> reapplyWallpaper;
    // The "Choose a picture from this computer" file chooser; empty when cancelled.
    std::function<QString(QWidget* parent)> chooseLocalPicture;
};

// The one symbol the picker library exports: shows the picker modally and returns when it
// is closed.
using OpenFillImagePickerFunction = void (*)(QWidget* owner, const FillImagePickerRequest& request);
inline constexpr const char* kOpenFillImagePickerSymbol = "mirevoOpenFillImagePicker";

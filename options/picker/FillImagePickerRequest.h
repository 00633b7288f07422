#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;
class TLanguageObject;

// The picker's texts in the program's language ("%1", "%2" for QString::arg).
struct FillImagePickerTexts {
    QString pickerCaption;
    QString downloaderCaption;
    QString builtInPageTitle; // the heading of the page of shipped tiles
    QString chooseLocalPicture; // its link to the file chooser
    QString notAPictureName; // %1: the name the page asked for
    QString tooLarge; // %1: the limit in MB
    QString stalled; // %1: seconds without data
    QString tooSlow; // %1: the whole transfer's limit in seconds
    QString encoded; // %1: the content encoding the server sent
    QString downloadFailed; // %1: the network's reason
    QString brokeOff; // %1 of %2 bytes arrived
    QString notAPicture;
    QString pageStopped; // %1: the page renderer's exit code
};

// The picker's texts from the language table.
FillImagePickerTexts fillImagePickerTexts(const TLanguageObject& language);

// What the picker window works with.
struct FillImagePickerRequest {
    QString tilesFolder; // the shipped tiles of the built-in page, ending in '/'
    QString targetFile; // the background picture that a pick replaces
    QUrl siteUrl; // the product web site, ending in '/'
    QUrl selectionPage; // the site's selection page, with the language and version query
    FillImagePickerTexts texts;
    // The "Choose a picture from this computer" file chooser; empty when cancelled.
    std::function<QString(QWidget* parent)> chooseLocalPicture;
};

#pragma once

#include "options/picker/FillImagePickerRequest.h"

#include <QString>

#include <functional>

class QWidget;
class TConfig;
class TLanguageObject;

// Name of the library that holds the picker and the web engine, in the program folder.
inline constexpr const char* kFillImagePickerLibrary = "libmirevo-picker.so";

// The picker's texts, from the program's language table.
FillImagePickerTexts fillImagePickerTexts(const TLanguageObject& language);

// Shows the fill-image picker modally for the background picture `localFile` under
// "images/" (the program folder's, or the data folder's for a read-only program folder),
// and returns when it closes. The web engine is loaded here, on first use, so that starting
// the program does not pay for it. A library that cannot be loaded is reported to the user in
// a message box; the program goes on.
void openFillImagePicker(QWidget* owner, TConfig& config, TLanguageObject& language, const QString& localFile,
    std::function<void()> reapplyWallpaper);

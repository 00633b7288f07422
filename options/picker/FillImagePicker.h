#pragma once

#include <QString>

#include <functional>

class QWidget;
class TConfig;
class TLanguageObject;

// Runs the fill-image picker program (`mirevo-picker` in the program folder) for the
// background picture `localFile` under "images/" (the shipped folder, or the data folder's
// for a read-only installed copy), and returns when it has closed. The opener's windows keep
// working meanwhile. Each picture the picker puts in place calls `reapplyWallpaper`; so does
// a picker that failed or died, as it may have replaced the picture first. What went wrong is
// shown to the user in a message box; the program goes on. Without the picker program (a
// copy installed without it) the user is told how to get it.
void openFillImagePicker(QWidget* owner, TConfig& config, TLanguageObject& language, const QString& localFile,
    std::function<void()> reapplyWallpaper);

#pragma once

#include <QString>

class TConfig;

// The files the program writes beside its shipped files (the background pictures under
// images/, the composed wallpaper). An installed copy's shipped files belong to root and the
// package manager: what the program would write there goes to the same name under the data
// folder instead, and reads look there first. A copy in a writable folder keeps everything
// together. `relative` names a file below the shipped-data folder, such as "images/x.jpg".
namespace programfiles {

bool isShippedFolderWritable(const TConfig& config);
QString forReading(const TConfig& config, const QString& relative);
// Under the data folder, the folder of the returned path exists.
QString forWriting(const TConfig& config, const QString& relative);

} // namespace programfiles

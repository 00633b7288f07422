#pragma once

#include <QString>

class TConfig;

// The files the program writes under its own folder. An installed copy's program folder
// belongs to root and the package manager: what the program would write under it goes to the
// same name under the data folder instead, and reads look there first. A copy in a writable
// folder keeps everything in its program folder. `relative` names a file below the program
// folder, such as "images/x.jpg".
namespace programfiles {

bool isProgramFolderWritable(const TConfig& config);
QString forReading(const TConfig& config, const QString& relative);
// Under the data folder, the folder of the returned path exists.
QString forWriting(const TConfig& config, const QString& relative);

} // namespace programfiles

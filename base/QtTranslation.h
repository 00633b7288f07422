#pragma once

#include <QString>

namespace platform {

// Qt's own texts (the buttons of message and input boxes, the file and folder choosers) in
// the language `localeName` ("zh_CN", "de"), from Qt's translation "qtbase_<localeName>.qm"
// in Qt's translations folder. Replaces the translation chosen before; an empty name leaves
// Qt in English. False when no application object exists yet or Qt has no translation for
// that language (Qt then speaks English).
bool useQtTranslation(const QString& localeName);

} // namespace platform

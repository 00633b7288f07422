#pragma once

#include <QString>

namespace platform {

// The Windows language number (LANGID) of a POSIX locale name such as "zh_CN.UTF-8":
// 2052 for Chinese (PRC), 1033 for English (United States), and so on. A region we do not
// know falls back to the language's primary number; an unknown language, "C" and "POSIX"
// give 1033.
int languageIdForLocale(const QString& localeName);

// The language number of the user's locale (LC_ALL, then LC_MESSAGES, then LANG).
int systemLanguageId();

} // namespace platform

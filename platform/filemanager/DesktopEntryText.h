#pragma once

#include <QString>

// Reading and writing single values of freedesktop.org desktop-entry files (also used by
// Dolphin service menus, Nemo actions and file-manager actions, which share the format).
namespace desktopentry {

// A string value as the format wants it: backslash, newline, tab and carriage return
// escaped, and a leading space kept with "\s".
QString escapeValue(const QString& value);
QString unescapeValue(const QString& escaped);
// The unescaped value of `key` in `[group]` of `content`; empty when either is missing.
QString readValue(const QString& content, const QString& group, const QString& key);

} // namespace desktopentry

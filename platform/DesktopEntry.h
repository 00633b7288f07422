#pragma once

#include <QString>

// Reading and writing values of freedesktop.org desktop-entry files (also used by autostart
// entries, Dolphin service menus, Nemo actions and file-manager actions, which share the format).
namespace desktopentry {

// A string value as the format wants it: backslash, newline, tab and carriage return
// escaped, and a leading space kept with "\s".
QString escapeValue(const QString& value);
QString unescapeValue(const QString& escaped);
// The unescaped value of `key` in `[group]` of `content`; empty when either is missing.
QString readValue(const QString& content, const QString& group, const QString& key);

// An argument as it is written after "Exec=" in the file: plain when it has no reserved
// character, otherwise in double quotes with `"`, `` ` ``, `$` and `\` escaped, then escaped
// once more as any string value is; "%" doubled either way.
QString quoteExecArgument(const QString& argument);
// The first argument of an Exec value as readValue returns it (string escapes already
// undone), its quotes and quoting escapes removed.
QString unquoteExec(const QString& execValue);

} // namespace desktopentry

#pragma once

#include <QString>

// Quoting of the Exec key of freedesktop.org desktop entries.
namespace desktopentry {

// An argument as the Exec key wants it: plain when it has no reserved character,
// otherwise in double quotes with `"`, `` ` ``, `$` and `\` escaped; "%" doubled either way.
QString quoteExecArgument(const QString& argument);
// The first argument of an Exec value, quotes and escapes removed.
QString unquoteExec(const QString& execValue);

} // namespace desktopentry

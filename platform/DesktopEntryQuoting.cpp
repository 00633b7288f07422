/*
 * Quotes a single program argument for an Exec value and recovers the first argument from one.
 * Only the Exec quoting is handled: the result carries no further string escaping, so /a$b becomes
 * "/a\$b" with its quotes.
 */
#include "platform/DesktopEntryQuoting.h"

namespace desktopentry {

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped = argument;
    // A single "%" would start a field code in Exec. It does not call for quotes by itself: 50%
    // becomes plain 50%%.
    escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
    bool needsQuotes = false;
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return escaped;
    QString quoted;
    for (const QChar c : escaped) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString unquoteExec(const QString& execValue)
{
    const QString value = execValue.trimmed();
    QString result;
    if (value.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == QLatin1Char('\\') && i + 1 < value.size()) {
                result += value[++i];
                continue;
            }
            // The closing quote ends the first argument; whatever follows is ignored.
            if (c == QLatin1Char('"'))
                break;
            result += c;
        }
    } else {
        // Without quotes the argument ends at the first space.
        result = value.section(QLatin1Char(' '), 0, 0);
    }
    result.replace(QLatin1String("%%"), QLatin1String("%"));
    return result;
}

} // namespace desktopentry

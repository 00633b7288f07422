/*
 * Converts text to and from the two layers of escaping in desktop-entry files. The outer layer,
 * escapeValue and unescapeValue, applies to any string value; the inner one, the quotes and
 * backslashes of quoteExecArgument and unquoteExec, applies to Exec arguments. Writing puts the
 * inner layer on first and the outer one last; reading goes through readValue, which takes off the
 * outer layer, and then unquoteExec.
 */
#include "platform/DesktopEntry.h"

#include <QStringList>

namespace desktopentry {

QString escapeValue(const QString& value)
{
    QString escaped;
    // The position matters only for a space: a leading one would be lost when readValue trims the
    // value.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QLatin1String("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeValue(const QString& escaped)
{
    QString value;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == escaped.size()) {
            value += c;
            continue;
        }
        // The escaped character is consumed here, so in "\\n" the second backslash cannot start an
        // escape of its own. An unknown escape such as "\;" yields just the character.
        const QChar next = escaped[++i];
        if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else
            value += next;
    }
    return value;
}

QString readValue(const QString& content, const QString& group, const QString& key)
{
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    for (const QString& rawLine : content.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header ends the wanted group, so a key of the same name further down is
            // not picked up.
            inGroup = line == header;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The whole key is compared, so "Name[de]" does not answer for "Name". The first match
        // wins.
        if (equals > 0 && line.left(equals).trimmed() == key)
            return unescapeValue(line.mid(equals + 1).trimmed());
    }
    return QString();
}

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped = argument;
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
    // For /a$b the inner layer gives "/a\$b" and this outer one "/a\\$b", both with their quotes.
    return escapeValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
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
            if (c == QLatin1Char('"'))
                break;
            result += c;
        }
    } else {
        result = value.section(QLatin1Char(' '), 0, 0);
    }
    // Undone after the quotes, the reverse of the order in which quoteExecArgument works.
    result.replace(QLatin1String("%%"), QLatin1String("%"));
    return result;
}

} // namespace desktopentry

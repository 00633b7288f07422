#include "inifile/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

// The file as lines, with the position of every section header and key line.
struct IniLines
{
    QStringList lines;

    static IniLines load(const QString& fileName)
    {
        IniLines result;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        result.lines = text.split(QLatin1Char('\n'));
        if (!result.lines.isEmpty() && result.lines.constLast().isEmpty())
            result.lines.removeLast();
        return result;
    }

    bool save(const QString& fileName) const
    {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray data;
        for (const QString& line : lines) {
            data += line.toUtf8();
            data += '\n';
        }
        file.write(data);
        return file.commit();
    }

    static std::optional<QString> sectionOf(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1Char('[')))
            return std::nullopt;
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        return trimmed.mid(1, close - 1).trimmed();
    }

    // Key and raw value of a key line; nothing for comments, blanks and garbage.
    static std::optional<std::pair<QString, QString>> keyOf(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
            return std::nullopt;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return std::nullopt;
        return std::make_pair(trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed());
    }

    static bool sameName(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // Index of the section header line, or -1.
    qsizetype findSection(const QString& section) const
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto name = sectionOf(lines[i]);
            if (name && sameName(*name, section))
                return i;
        }
        return -1;
    }

    // One past the last line that belongs to the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < lines.size() && !sectionOf(lines[i]))
            ++i;
        return i;
    }

    qsizetype findKey(const QString& section, const QString& key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const auto pair = keyOf(lines[i]);
            if (pair && sameName(pair->first, key))
                return i;
        }
        return -1;
    }

    std::optional<QString> value(const QString& section, const QString& key) const
    {
        const qsizetype at = findKey(section, key);
        if (at < 0)
            return std::nullopt;
        QString raw = keyOf(lines[at])->second;
        if (raw.size() >= 2) {
            const QChar first = raw.front();
            if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && raw.back() == first)
                raw = raw.mid(1, raw.size() - 2);
        }
        return raw.left(IniFile::kMaxValueLength);
    }

    void set(const QString& section, const QString& key, const QString& value)
    {
        const QString line = key + QLatin1Char('=') + value;
        const qsizetype at = findKey(section, key);
        if (at >= 0) {
            lines[at] = line;
            return;
        }
        const qsizetype header = findSection(section);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(line);
            return;
        }
        // After the section's last non-blank line, so blank separators stay between sections.
        qsizetype insertAt = sectionEnd(header);
        while (insertAt > header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, line);
    }
};

std::optional<int> parseDecimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return readAll({{section, key, defaultValue}}).constFirst();
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto text = IniLines::load(m_fileName).value(section, key);
    if (!text)
        return defaultValue;
    return parseDecimal(*text).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::readAll(const QList<std::tuple<QString, QString, QString>>& entries) const
{
    const IniLines ini = IniLines::load(m_fileName);
    QStringList values;
    values.reserve(entries.size());
    for (const auto& [section, key, defaultValue] : entries)
        values.append(ini.value(section, key).value_or(defaultValue.left(kMaxValueLength)));
    return values;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return IniLines::load(m_fileName).findKey(section, key) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const QString& line : IniLines::load(m_fileName).lines) {
        if (const auto name = IniLines::sectionOf(line))
            names.append(*name);
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const
{
    const IniLines ini = IniLines::load(m_fileName);
    QStringList names;
    const qsizetype header = ini.findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = ini.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (const auto pair = IniLines::keyOf(ini.lines[i]))
            names.append(pair->first);
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeAll({{section, key, value}});
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    IniLines ini = IniLines::load(m_fileName);
    const qsizetype at = ini.findKey(section, key);
    if (at < 0)
        return true;
    ini.lines.removeAt(at);
    return ini.save(m_fileName);
}

bool IniFile::writeAll(const QList<std::tuple<QString, QString, QString>>& entries)
{
    IniLines ini = IniLines::load(m_fileName);
    for (const auto& [section, key, value] : entries) {
        // A line break inside a value would split it into a garbage line and a stray key.
        QString oneLine = value;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        ini.set(section, key, oneLine);
    }
    return ini.save(m_fileName);
}

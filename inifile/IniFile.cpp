#include "inifile/IniFile.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcIniFile, "mirevo.inifile")

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

std::optional<int> parseDecimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// The file as its lines' own bytes. Only lines that look like a section header or a key are
// decoded, and only when a lookup reaches them; every other line is written back untouched.
struct IniFile::Lines {
    QByteArray bom; // a UTF-8 byte-order mark before the first line, kept as it was
    QList<QByteArray> lines; // without their '\n'; a '\r' before it stays part of the line
    bool finalNewline = true; // whether the last line ended with '\n'

    static Lines parse(QByteArray data)
    {
        Lines result;
        if (data.startsWith(kUtf8Bom)) {
            result.bom = kUtf8Bom;
            data.remove(0, kUtf8Bom.size());
        }
        if (data.isEmpty())
            return result;
        result.lines = data.split('\n');
        result.finalNewline = data.endsWith('\n');
        if (result.finalNewline)
            result.lines.removeLast();
        return result;
    }

    QByteArray bytes() const
    {
        QByteArray data = bom;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            data += lines[i];
            if (i + 1 < lines.size() || finalNewline)
                data += '\n';
        }
        return data;
    }

    static std::optional<QString> sectionOf(const QByteArray& line)
    {
        if (!line.trimmed().startsWith('['))
            return std::nullopt;
        const QString trimmed = QString::fromUtf8(line).trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        return trimmed.mid(1, close - 1).trimmed();
    }

    // Key and raw value of a key line; nothing for comments, blanks and garbage.
    static std::optional<std::pair<QString, QString>> keyOf(const QByteArray& line)
    {
        const QByteArray bytes = line.trimmed();
        if (bytes.isEmpty() || bytes.startsWith(';') || bytes.startsWith('[') || bytes.indexOf('=') <= 0)
            return std::nullopt;
        const QString trimmed = QString::fromUtf8(bytes);
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        return std::make_pair(trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed());
    }

    static bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    // Whether a line written for `key` in `section` reads back with these very names. One
    // that does not (blanks the reader trims, Unicode ones included; an '=' or a line break
    // in a key; a ']' in a section; an empty key) would write a line no read ever finds.
    static bool readsBack(const QString& section, const QString& key)
    {
        const auto breaksLine
            = [](const QString& name) { return name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')); };
        if (breaksLine(section) || breaksLine(key))
            return false;
        const auto readSection = sectionOf((QLatin1Char('[') + section + QLatin1Char(']')).toUtf8());
        const auto readKey = keyOf((key + QLatin1Char('=')).toUtf8());
        return readSection == section && readKey && readKey->first == key;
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

    // A new line ends the way the file's lines do (CRLF or LF).
    QByteArray newLine(const QString& text) const
    {
        QByteArray line = text.toUtf8();
        if (!lines.isEmpty() && lines.constFirst().endsWith('\r'))
            line += '\r';
        return line;
    }

    void insert(qsizetype at, const QByteArray& line)
    {
        // The line that was last gains its '\n' when something follows it.
        if (at == lines.size())
            finalNewline = true;
        lines.insert(at, line);
    }

    void remove(qsizetype at)
    {
        if (at == lines.size() - 1)
            finalNewline = true;
        lines.removeAt(at);
    }

    void set(const QString& section, const QString& key, const QString& value)
    {
        const QString text = key + QLatin1Char('=') + value;
        const qsizetype at = findKey(section, key);
        if (at >= 0) {
            // The replaced line keeps its own line end.
            const bool crlf = lines[at].endsWith('\r');
            lines[at] = text.toUtf8();
            if (crlf)
                lines[at] += '\r';
            return;
        }
        const qsizetype header = findSection(section);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
                insert(lines.size(), newLine(QString()));
            insert(lines.size(), newLine(QLatin1Char('[') + section + QLatin1Char(']')));
            insert(lines.size(), newLine(text));
            return;
        }
        // After the section's last non-blank line, so blank separators stay between sections.
        qsizetype insertAt = sectionEnd(header);
        while (insertAt > header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        insert(insertAt, newLine(text));
    }
};

struct IniFile::State {
    std::optional<QString> refusal; // why the existing file could not be read
    std::optional<Lines> held; // an implausibly large file, read once
};

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
    , m_state(std::make_shared<State>())
{
}

bool IniFile::isRefused() const
{
    return m_state->refusal.has_value();
}

void IniFile::failed(const QString& reason) const
{
    m_error = reason;
    if (m_onFailure)
        m_onFailure(reason);
}

std::optional<IniFile::Lines> IniFile::load(bool reportRefusal) const
{
    if (m_state->refusal)
        return std::nullopt;
    if (m_state->held)
        return m_state->held;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is an empty one; a file that is there but cannot be read is not.
        const QFileInfo info(m_fileName);
        if (!info.exists())
            return Lines();
        const QString why = info.isDir() ? QStringLiteral("it is a folder") : file.errorString();
        m_state->refusal = QStringLiteral("Cannot read ") + m_fileName + QStringLiteral(": ") + why;
        if (reportRefusal)
            failed(*m_state->refusal);
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_state->refusal = QStringLiteral("Cannot read ") + m_fileName + QStringLiteral(": ") + file.errorString();
        if (reportRefusal)
            failed(*m_state->refusal);
        return std::nullopt;
    }
    Lines lines = Lines::parse(data);
    if (data.size() > kPlausibleSize) {
        qCWarning(lcIniFile).noquote() << m_fileName << "holds" << data.size()
                                       << "bytes, far more than settings need; it is read once and held";
        m_state->held = lines;
    }
    return lines;
}

std::optional<IniFile::Lines> IniFile::loadForWriting()
{
    std::optional<Lines> ini = load(false);
    if (!ini)
        failed(*m_state->refusal);
    return ini;
}

bool IniFile::save(const Lines& lines)
{
    QString error;
    if (!writeFileAtomically(m_fileName, lines.bytes(), &error)) {
        failed(error);
        return false;
    }
    if (m_state->held)
        m_state->held = lines;
    return true;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return readAll({ { section, key, defaultValue } }).constFirst();
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto ini = load();
    const auto text = ini ? ini->value(section, key) : std::nullopt;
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
    const Lines ini = load().value_or(Lines());
    QStringList values;
    values.reserve(entries.size());
    for (const auto& [section, key, defaultValue] : entries)
        values.append(ini.value(section, key).value_or(defaultValue.left(kMaxValueLength)));
    return values;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const auto ini = load();
    return ini && ini->findKey(section, key) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    const Lines ini = load().value_or(Lines());
    for (const QByteArray& line : ini.lines) {
        if (const auto name = Lines::sectionOf(line))
            names.append(*name);
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const
{
    const Lines ini = load().value_or(Lines());
    QStringList names;
    const qsizetype header = ini.findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = ini.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (const auto pair = Lines::keyOf(ini.lines[i]))
            names.append(pair->first);
    }
    return names;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeAll({ { section, key, value } });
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
    std::optional<Lines> ini = loadForWriting();
    if (!ini)
        return false;
    const qsizetype at = ini->findKey(section, key);
    if (at < 0)
        return true;
    ini->remove(at);
    return save(*ini);
}

bool IniFile::writeAll(const QList<std::tuple<QString, QString, QString>>& entries)
{
    for (const auto& [section, key, value] : entries) {
        if (!Lines::readsBack(section, key)) {
            failed(QStringLiteral("Cannot write %1: the key \"%2\" in section \"%3\" would not read back as written")
                       .arg(m_fileName, key, section));
            return false;
        }
    }
    std::optional<Lines> ini = loadForWriting();
    if (!ini)
        return false;
    for (const auto& [section, key, value] : entries) {
        // A line break inside a value would split it into a garbage line and a stray key.
        QString oneLine = value;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        ini->set(section, key, oneLine);
    }
    return save(*ini);
}

/*
 * Maps registry-style key paths and value names onto the sections and keys of one INI file. Reads
 * and writes alike pass the key path through sectionFor(), so that differently written paths meet
 * in one section. Values are stored as text, and the integer methods convert on top of the string
 * ones.
 */
#include "platform/UserStore.h"

#include <QDir>

UserStore::UserStore(const QString& dataFolder)
    : m_ini(QDir(dataFolder).filePath(kFileName))
{
}

QString UserStore::sectionFor(const QString& keyPath)
{
    // Repeated outer backslashes go too, while inner ones stay. A path of backslashes alone gives
    // an empty section name.
    QString section = keyPath;
    while (section.startsWith(QLatin1Char('\\')))
        section.remove(0, 1);
    while (section.endsWith(QLatin1Char('\\')))
        section.chop(1);
    return section;
}

std::optional<QString> UserStore::readString(const QString& keyPath, const QString& valueName) const
{
    const QString section = sectionFor(keyPath);
    // Asked first, because the empty default below could not tell a missing value from one stored
    // empty.
    if (!m_ini.valueExists(section, valueName))
        return std::nullopt;
    return m_ini.readString(section, valueName, QString());
}

bool UserStore::writeString(const QString& keyPath, const QString& valueName, const QString& value)
{
    return m_ini.writeString(sectionFor(keyPath), valueName, value);
}

bool UserStore::writeStrings(const QString& keyPath, const QList<std::pair<QString, QString>>& values)
{
    QList<std::tuple<QString, QString, QString>> entries;
    for (const auto& [name, value] : values)
        entries.append({ sectionFor(keyPath), name, value });
    return m_ini.writeAll(entries);
}

std::optional<int> UserStore::readInteger(const QString& keyPath, const QString& valueName) const
{
    const auto text = readString(keyPath, valueName);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    // Text such as "12px" or a number too large for an int ends here.
    if (!ok)
        return std::nullopt;
    return value;
}

bool UserStore::writeInteger(const QString& keyPath, const QString& valueName, int value)
{
    return writeString(keyPath, valueName, QString::number(value));
}

bool UserStore::deleteValue(const QString& keyPath, const QString& valueName)
{
    return m_ini.deleteKey(sectionFor(keyPath), valueName);
}

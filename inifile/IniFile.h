#pragma once

#include <QString>
#include <QStringList>

// An INI file read and written the way the Windows private-profile functions do it:
// every read goes to the file (so hand edits are seen at once), every write goes to the
// file at once, section and key names match without regard to case and are written as
// given (blanks and backslashes included), values are trimmed, one pair of surrounding
// quotes is dropped, and at most 2047 characters of a value are used. Files are UTF-8.
// Lines that are neither a section, a key=value pair nor a comment are passed over on
// reading and kept as they are on writing.
class IniFile
{
public:
    static constexpr int kMaxValueLength = 2047;

    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A missing key or text that is not a decimal integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Stored as an integer: any value other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // Several reads from one reading of the file (section, key, default each), in order;
    // each value follows the rules of readString.
    QStringList readAll(const QList<std::tuple<QString, QString, QString>>& entries) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;

    // Each write rewrites the file through a temporary file; false when it cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);

    // Several writes as one rewrite of the file (used where a whole file is written at once).
    bool writeAll(const QList<std::tuple<QString, QString, QString>>& entries);

private:
    QString m_fileName;
};

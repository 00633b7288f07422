#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// An INI file read and written the way the Windows private-profile functions do it:
// every read goes to the file (so hand edits are seen at once), every write goes to the
// file at once, section and key names match without regard to case and are written as
// given (blanks and backslashes included), values are trimmed, one pair of surrounding
// quotes is dropped, and at most 2047 characters of a value are used. Values are UTF-8.
//
// A write replaces the file atomically and changes only the lines it writes: every other
// line keeps its exact bytes (comments in another encoding, a byte-order mark, CRLF line
// ends), and garbage lines are passed over on reading and kept on writing.
//
// A file that exists but cannot be read (no read permission, a folder in its place) is not
// taken for an empty one: this object then gives the defaults for the rest of its life and
// never rewrites the file. A file over kPlausibleSize is no hand-kept settings file; it is
// read once and then held, so that a huge file does not make every read slow.
class IniFile {
public:
    static constexpr int kMaxValueLength = 2047;
    static constexpr qint64 kPlausibleSize = 1024 * 1024;

    // Told the reason (in the system's words, naming the file) of every read or write that
    // failed.
    using FailureHandler = std::function<void(const QString& reason)>;

    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }
    void setOnFailure(FailureHandler handler) { m_onFailure = std::move(handler); }
    // Why the last failed read or write failed.
    const QString& errorString() const { return m_error; }
    // True once the file was found unreadable: it is left alone from then on.
    bool isRefused() const;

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

    // Each write rewrites the file through a temporary file; false, with errorString(), when
    // it cannot be written (the file is then as it was). A key or section name that would
    // not read back as itself (surrounding blanks, an '=' or a line break in a key, a ']' in
    // a section, an empty key) is refused the same way, and nothing is written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);

    // Several writes as one rewrite of the file (used where a whole file is written at once).
    bool writeAll(const QList<std::tuple<QString, QString, QString>>& entries);

private:
    struct Lines;
    struct State;

    // The file's lines; nothing when it exists but cannot be read (reported through the
    // failure handler when first found).
    std::optional<Lines> load(bool reportRefusal = true) const;
    // The same for a rewrite: a refused file is reported every time.
    std::optional<Lines> loadForWriting();
    bool save(const Lines& lines);
    void failed(const QString& reason) const;

    QString m_fileName;
    FailureHandler m_onFailure;
    mutable QString m_error;
    // What was learnt about the file: shared by copies, which stand for the same file.
    std::shared_ptr<State> m_state;
};

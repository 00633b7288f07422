/*
 * Writes the install journal as text and reads it back. The reader is as strict as the writer is
 * regular: one line that does not fit makes parse give up the whole journal, so a caller gets each
 * entry in its written order or nothing. The backup names are built and recognised here too, so
 * that both follow one pattern.
 */
#include "updater/InstallJournal.h"

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("mirevo-install-journal 1");
constexpr qsizetype kDigestLength = 64;

bool isDigest(QByteArrayView text)
{
    if (text.size() != kDigestLength)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::optional<InstallJournal::Entry> parseLine(const QByteArray& line)
{
    using Kind = InstallJournal::Entry::Kind;
    // The shortest line is a kind, a space and one character of name, such as "D a".
    if (line.size() < 3 || line.at(1) != ' ')
        return std::nullopt;
    const char kind = line.at(0);
    QByteArray digest;
    QByteArray path = line.mid(2);
    if (kind == char(Kind::Added) || kind == char(Kind::Replaced)) {
        digest = path.left(kDigestLength);
        // After the kind come 64 digits, a space and at least one character of name, so 66 is the
        // least size and the name starts at index 65.
        if (!isDigest(digest) || path.size() < kDigestLength + 2 || path.at(kDigestLength) != ' ')
            return std::nullopt;
        path = path.mid(kDigestLength + 1);
    } else if (kind != char(Kind::Folder)) {
        return std::nullopt;
    }
    const QString name = QString::fromUtf8(path);
    // A name that does not survive the round trip through UTF-8 was not written by an install.
    if (name.toUtf8() != path)
        return std::nullopt;
    return InstallJournal::Entry { Kind(kind), name, digest };
}

} // namespace

QByteArray InstallJournal::toBytes() const
{
    QByteArray bytes = kFirstLine + '\n';
    for (const Entry& entry : entries) {
        bytes += char(entry.kind);
        bytes += ' ';
        if (entry.kind != Entry::Kind::Folder)
            bytes += entry.digest + ' ';
        bytes += entry.path.toUtf8() + '\n';
    }
    return bytes;
}

std::optional<InstallJournal> InstallJournal::parse(const QByteArray& bytes)
{
    // Text cut off within its last line lacks the final newline. Dropping that newline before the
    // split avoids an empty last element, which parseLine would refuse.
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.first() != kFirstLine)
        return std::nullopt;
    InstallJournal journal;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto entry = parseLine(lines[i]);
        if (!entry)
            return std::nullopt;
        journal.entries.append(*entry);
    }
    return journal;
}

QString BackupName(const QString& relativePath)
{
    // Without a slash this is -1, so left(0) is empty and mid(0) the whole name: "b.txt" gives
    // ".b.txt.update-old", "a/b.txt" gives "a/.b.txt.update-old".
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return relativePath.left(slash + 1) + QLatin1Char('.') + relativePath.mid(slash + 1)
        + QStringLiteral(".update-old");
}

bool IsBackupOf(const QString& candidate, const QString& fileName)
{
    return candidate == QLatin1Char('.') + fileName + QStringLiteral(".update-old");
}

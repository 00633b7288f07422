/*
 * Reads a four-part version text out of a named section of an ELF file, without loading or running
 * it. fileVersionString checks the identification bytes and picks the 32- or 64-bit layout,
 * findVersionSection locates the section through the section table, and parseFourPartVersion
 * checks its text. Callers get three kinds of answer: an empty string when the file cannot be
 * opened, is not a native-order ELF file or has no such section, "-1" when the table or the stamp
 * is malformed, and otherwise the version. Offsets and sizes come from the file itself, so they
 * are checked against its length before use.
 */
#include "platform/FileVersion.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <vector>

namespace platform {

namespace {

    constexpr char kVersionSectionName[] = ".mirevo_version";
    // The stamp is a short text; anything much larger is not one of ours.
    constexpr quint64 kMaxVersionBytes = 64;

    // Absent and Damaged are kept apart because the first ends as an empty string and the second
    // as "-1". The bytes are meaningful only for Found.
    struct VersionSection {
        enum Kind { Found, Absent, Damaged } kind;
        QByteArray bytes;
    };

    bool readAt(QFile& file, quint64 offset, void* target, quint64 size)
    {
        const auto fileSize = static_cast<quint64>(file.size());
        // Subtracting avoids the overflow that offset + size could have. In a file of 100 bytes,
        // offset 90 with size 20 fails because 20 > 10.
        if (offset > fileSize || size > fileSize - offset)
            return false;
        return file.seek(static_cast<qint64>(offset))
            && file.read(static_cast<char*>(target), static_cast<qint64>(size)) == static_cast<qint64>(size);
    }

    // The range is checked before the buffer is allocated, so a wrong size field cannot ask for
    // more memory than the file is long. The bytes count only when ok is true.
    QByteArray readRange(QFile& file, quint64 offset, quint64 size, bool* ok)
    {
        const auto fileSize = static_cast<quint64>(file.size());
        *ok = offset <= fileSize && size <= fileSize - offset;
        if (!*ok)
            return QByteArray();
        QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
        *ok = readAt(file, offset, bytes.data(), size);
        return bytes;
    }

    // Walks the section table of an ELF file of class Ehdr/Shdr (32- or 64-bit, native byte order).
    template <typename Ehdr, typename Shdr> VersionSection findVersionSection(QFile& file)
    {
        const VersionSection damaged { VersionSection::Damaged, {} };
        Ehdr header;
        if (!readAt(file, 0, &header, sizeof header))
            return damaged;
        if (header.e_shoff == 0)
            return { VersionSection::Absent, {} };
        // The table is read below straight into an array of Shdr, which works only if the entries
        // have exactly that size.
        if (header.e_shentsize != sizeof(Shdr))
            return damaged;

        quint64 count = header.e_shnum;
        quint64 namesIndex = header.e_shstrndx;
        // Files with very many sections keep the true count and name-table index in entry 0.
        if (count == 0 || namesIndex == SHN_XINDEX) {
            Shdr first;
            if (!readAt(file, header.e_shoff, &first, sizeof first))
                return damaged;
            if (count == 0)
                count = first.sh_size;
            if (namesIndex == SHN_XINDEX)
                namesIndex = first.sh_link;
        }
        if (count == 0)
            return { VersionSection::Absent, {} };
        // Bounding the count by the file's size keeps the allocation and the multiplication below
        // in range: with 64-byte entries, a file of 6400 bytes can hold at most 100.
        if (namesIndex >= count || count > static_cast<quint64>(file.size()) / sizeof(Shdr))
            return damaged;

        std::vector<Shdr> sections(count);
        if (!readAt(file, header.e_shoff, sections.data(), count * sizeof(Shdr)))
            return damaged;
        bool ok = false;
        const Shdr& namesSection = sections[namesIndex];
        const QByteArray names = readRange(file, namesSection.sh_offset, namesSection.sh_size, &ok);
        if (!ok)
            return damaged;

        for (const Shdr& section : sections) {
            const quint64 nameAt = section.sh_name;
            // A section whose name lies outside the name table is passed over and does not make
            // the file damaged.
            if (nameAt >= static_cast<quint64>(names.size()))
                continue;
            const char* name = names.constData() + nameAt;
            // The name table need not end with a NUL, so the name is measured only up to the
            // table's end. Comparing the length first rejects longer names that merely begin with
            // the wanted one.
            const auto room = static_cast<size_t>(names.size() - static_cast<qsizetype>(nameAt));
            if (strnlen(name, room) != sizeof kVersionSectionName - 1
                || std::memcmp(name, kVersionSectionName, sizeof kVersionSectionName - 1) != 0)
                continue;
            // A NOBITS section takes up no bytes in the file, so there would be no stamp to read.
            if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxVersionBytes)
                return damaged;
            QByteArray bytes = readRange(file, section.sh_offset, section.sh_size, &ok);
            return ok ? VersionSection { VersionSection::Found, bytes } : damaged;
        }
        return { VersionSection::Absent, {} };
    }

    // "1.2.3.4" from the section's bytes (a text ended by NUL or by the section), each part
    // fitting 16 bits like the halves of a Windows file version; empty when malformed.
    QString parseFourPartVersion(const QByteArray& bytes)
    {
        const qsizetype end = bytes.indexOf('\0');
        const QString text = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() != 4)
            return QString();
        QStringList numbers;
        for (const QString& part : parts) {
            bool ok = false;
            const uint value = part.toUInt(&ok, 10);
            // toUInt alone would accept a sign or surrounding spaces, so the characters are
            // checked as well. Five digits are enough for 65535, the largest part allowed.
            const bool digitsOnly = !part.isEmpty() && part.size() <= 5
                && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (!ok || !digitsOnly || value > 0xFFFF)
                return QString();
            numbers.append(QString::number(value));
        }
        return numbers.join(QLatin1Char('.'));
    }

} // namespace

QString fileVersionString(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    unsigned char ident[EI_NIDENT];
    if (file.read(reinterpret_cast<char*>(ident), EI_NIDENT) != EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return QString();
    constexpr unsigned char nativeOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
    // The headers are read directly into native structs, so a file of the other byte order would
    // give swapped numbers.
    if (ident[EI_DATA] != nativeOrder)
        return QString();

    VersionSection section;
    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        section = findVersionSection<Elf64_Ehdr, Elf64_Shdr>(file);
        break;
    case ELFCLASS32:
        section = findVersionSection<Elf32_Ehdr, Elf32_Shdr>(file);
        break;
    default:
        return QString();
    }
    switch (section.kind) {
    case VersionSection::Absent:
        return QString();
    case VersionSection::Damaged:
        return QStringLiteral("-1");
    case VersionSection::Found:
        break;
    }
    const QString version = parseFourPartVersion(section.bytes);
    // A section that was found but does not parse is reported like a damaged one.
    return version.isEmpty() ? QStringLiteral("-1") : version;
}

} // namespace platform

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// One file of a release, as the version manifest lists it.
struct TFileItem {
    // Path relative to the program folder, "/" between folder names.
    QString srcFileName;
    // Kept by the format; a file is always installed at its srcFileName.
    QString dstFileName;
    // Compared for equality only.
    QString FileVersion;
    // As the manifest writes it; shown, never checked.
    QString FileSize;
    bool SlientUpdate = false;
    // Started after a successful update.
    bool AutoRun = false;
    // 32 lower-case hexadecimal digits.
    QString MD5Value;
};

using TFileData = QList<TFileItem>;

// One version manifest ("filever.xml" installed, "serverfilever.xml" on the server).
struct TFileVersionData {
    // The entries read: FileData's length.
    int FileCount = 0;
    int Version = 0;
    TFileData FileData;
    bool NecessaryUpdate = false;
};

// A manifest that cannot be read; what() is a message for the user.
class ManifestError : public std::runtime_error {
public:
    explicit ManifestError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// More entries than any real release has; a larger FileCount is refused rather than
// allocating whatever a broken or hostile manifest asks for.
constexpr int kMaxManifestFileCount = 100000;

// Fills `data` from the manifest file. Throws ManifestError when the file is missing, is not
// well-formed XML, has no root element right after its XML declaration, or its FileCount is
// absent, not a number, negative or too large. The entries are the first FileCount that the
// file lists, followed by one empty entry when it lists fewer.
void LoadFileVersionData(const QString& fileName, TFileVersionData& data);
// The same for a manifest already in memory; `sourceName` names it in messages.
void LoadFileVersionDataFromBytes(const QByteArray& content, const QString& sourceName, TFileVersionData& data);

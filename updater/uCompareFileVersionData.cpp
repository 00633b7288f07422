#include "updater/uCompareFileVersionData.h"

#include <QHash>

TCompareResult CompareFileVersionData(const TFileVersionData& local, const TFileVersionData& server)
{
    TCompareResult result;
    if (server.Version < local.Version) {
        result.OlderRelease = true;
        return result;
    }
    // The installed entries by name, each name's entries in manifest order: one look-up per
    // server entry, however long both lists are.
    QHash<QString, QList<const TFileItem*>> installed;
    installed.reserve(local.FileData.size());
    for (const TFileItem& l : local.FileData)
        installed[l.srcFileName].append(&l);
    for (const TFileItem& s : server.FileData) {
        const auto found = installed.constFind(s.srcFileName);
        // A file new to the installation shows the server's version as both versions.
        if (found == installed.cend()) {
            result.Rows.append({ s.srcFileName, s.FileVersion, s.FileVersion, s.FileSize, s.MD5Value });
            continue;
        }
        for (const TFileItem* l : *found) {
            if (l->FileVersion != s.FileVersion)
                result.Rows.append({ l->srcFileName, l->FileVersion, s.FileVersion, s.FileSize, s.MD5Value });
        }
    }
    return result;
}

#include "updater/uCompareFileVersionData.h"

TCompareResult CompareFileVersionData(const TFileVersionData& local, const TFileVersionData& server)
{
    TCompareResult result;
    if (server.Version < local.Version) {
        result.OlderRelease = true;
        return result;
    }
    for (const TFileItem& s : server.FileData) {
        bool found = false;
        for (const TFileItem& l : local.FileData) {
            if (l.srcFileName != s.srcFileName)
                continue;
            found = true;
            if (l.FileVersion != s.FileVersion)
                result.Rows.append({ l.srcFileName, l.FileVersion, s.FileVersion, s.FileSize, s.MD5Value });
        }
        // A file new to the installation shows the server's version as both versions.
        if (!found)
            result.Rows.append({ s.srcFileName, s.FileVersion, s.FileVersion, s.FileSize, s.MD5Value });
    }
    return result;
}

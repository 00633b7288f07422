#pragma once

#include "updater/uFileVersionData.h"

// One file due for update, as the update window lists it.
struct TUpdateRow {
    QString FileName;
    QString LocalVersion;
    QString NewVersion;
    QString FileSize;
    QString MD5Value;
};

struct TCompareResult {
    // The server's package version is lower than the installed one: nothing to update.
    bool OlderRelease = false;
    QList<TUpdateRow> Rows;

    bool HasUpdates() const { return !OlderRelease && !Rows.isEmpty(); }
};

// Compares the installed manifest with the server's. Versions are texts compared for
// equality only; the package version is the one ordered comparison. Files the server no
// longer lists are left alone.
TCompareResult CompareFileVersionData(const TFileVersionData& local, const TFileVersionData& server);

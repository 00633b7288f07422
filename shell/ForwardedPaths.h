#pragma once

#include <QStringList>

// Picture paths handed over by second processes ("-addfile"), waiting for the
// add-from-Explorer dialog. A path is kept once, whatever its letter case, as that dialog's
// list does; an empty path is kept like any other.
class TForwardedPaths {
public:
    // True when the path was new and appended.
    bool add(const QString& path);
    const QStringList& paths() const { return m_paths; }
    int count() const { return static_cast<int>(m_paths.size()); }
    // Hands the paths over (to the dialog) and starts a fresh list.
    QStringList takeAll();

private:
    QStringList m_paths;
};

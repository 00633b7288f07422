#pragma once

#include <QSet>
#include <QStringList>

// Picture paths handed over by second processes ("-addfile"), waiting for the
// add-from-Explorer dialog. A path is kept once, whatever its letter case, as that dialog's
// list does; an empty path is kept like any other. At most kMaxPaths wait: a flood of
// hand-overs must not grow the program without end.
class TForwardedPaths {
public:
    static constexpr int kMaxPaths = 10000;

    // True when the path was new and appended; false when it was there already, or when the
    // list is full (refused with a warning in the log).
    bool add(const QString& path);
    const QStringList& paths() const { return m_paths; }
    int count() const { return static_cast<int>(m_paths.size()); }
    // Hands the paths over (to the dialog) and starts a fresh list.
    QStringList takeAll();

private:
    QStringList m_paths;
    QSet<QString> m_keys; // the paths case-folded, so that a long list is searched at once
};

#pragma once

#include <QString>

#include <optional>

// Where the single-instance lock and the local channel live. Both sit in one folder that
// only the user can enter, so no other user can reach the socket or hold the lock for us.
struct InstancePaths {
    QString folder; // mode 0700, owned by the user
    QString lockFile; // <folder>/<product name>.lock
    QString socketFile; // <folder>/<product name>.socket

    // The folder "mirevo" in $XDG_RUNTIME_DIR; without a runtime folder, the subfolder
    // "instance" of `fallbackDataFolder` (the program's data folder).
    static InstancePaths forUser(const QString& productName, const QString& fallbackDataFolder);
    static InstancePaths inFolder(const QString& productName, const QString& folder);

    // The paths a start uses, their folder prepared: the runtime folder's, or, when there is
    // none or it is refused (a link, another user's), the data folder's fallback, so that the
    // single instance holds either way. Nothing when neither folder can be used.
    static std::optional<InstancePaths> prepareForUser(const QString& productName, const QString& fallbackDataFolder);

    // Creates the folder (and its parents) when missing and makes sure it is a real folder of
    // this user with mode 0700 (an existing folder of ours that is too open is closed). False
    // when it belongs to someone else, is a symbolic link or cannot be made.
    bool prepareFolder() const;
};

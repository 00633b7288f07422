#pragma once

#include <QString>
#include <QStringList>

// Where the file managers look for the user's entries.
struct FileManagerLocations {
    QString dataHome; // $XDG_DATA_HOME (~/.local/share)
    QString configHome; // $XDG_CONFIG_HOME (~/.config)
    QStringList configDirs; // $XDG_CONFIG_DIRS (/etc/xdg): where Thunar's default actions live

    static FileManagerLocations fromSystem();
};

// The "Add To <product>" entry for picture files in the desktop's file managers, each
// starting `"<exe>" -addfile <file>` once per chosen file:
//   - an "Open With" application entry (applications/mirevo-addto.desktop), hidden from the
//     menus and kept out of the choice of default opener: nothing is written to mimeapps.list;
//   - Nautilus, Caja and Nemo scripts named after the menu text;
//   - a Dolphin service menu, a Nemo action and a PCManFM(-Qt) action;
//   - an action in Thunar's shared uca.xml (see ThunarActions.h);
//   - the launcher script that the Nemo and Thunar actions run with all chosen files.
// The menu text is written once: an entry that already has one keeps it, so the language of
// the first registration stays. The command is written at every start, so it follows the
// executable when the program folder moves. An entry that cannot be written is skipped.
// An installed copy writes none of these into the home: its package ships the entries that
// have a system folder (see registerSharedEntries), and the rest are left to the user.
class FileManagerEntries {
public:
    static inline const QString kEntryName = QStringLiteral("mirevo-addto");

    explicit FileManagerEntries(FileManagerLocations locations);

    // The menu text from its language-table pattern ("Add To %s").
    static QString menuTextFor(const QString& pattern);

    // Registers every entry; returns the files that hold our entry afterwards.
    QStringList registerEntries(const QString& executablePath, const QString& menuText) const;
    // Only the entries the file managers also read from the system's data folders (the
    // "Open With" entry, the Dolphin service menu, the Nemo and PCManFM actions) and the
    // launcher script, under the data home; the Nemo action runs the launcher as
    // `launcherPath`, where it will be found. A package writes these at build time into its
    // staging folder, naming the installed program and launcher. Returns the files written.
    QStringList registerSharedEntries(
        const QString& executablePath, const QString& menuText, const QString& launcherPath) const;

    QString openWithFile() const;
    QString launcherFile() const;
    QString dolphinServiceMenuFile() const;
    QString nemoActionFile() const;
    QString fileManagerActionFile() const;
    QString thunarActionsFile() const;
    // The Nautilus, Caja and Nemo script folders.
    QStringList scriptFolders() const;
    // Our script in `folder`, recognised by its marker line; empty when there is none.
    static QString findOurScript(const QString& folder);

private:
    bool registerScript(
        const QString& folder, const QString& executablePath, const QString& menuText, QStringList& written) const;

    FileManagerLocations m_locations;
};

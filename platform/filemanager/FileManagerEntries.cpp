/*
 * Writes the files that offer the program in several file managers, and keeps them current from
 * one start to the next. registerEntries writes the shared entries first, then the scripts, then
 * Thunar's action, because that action needs the launcher script to be in place. Each entry goes
 * through writeFile, which compares before it writes, and keptText, which carries an existing menu
 * text into the new content. The returned list names files that hold the right content, whether or
 * not they were rewritten.
 */
#include "platform/filemanager/FileManagerEntries.h"

#include "base/AtomicFile.h"
#include "base/Product.h"

#include "decode/PictureFiles.h"
#include "platform/DesktopEntry.h"
#include "platform/SpecialFolders.h"
#include "platform/filemanager/ThunarActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// launcherScript puts this on the second line of a script, and findOurScript looks for it there.
// If the two stop agreeing, scripts already in place are taken for the user's own and no longer
// updated.
const QString kScriptMarker = QStringLiteral("# mirevo-addto");

// These are modes 0644 and 0755.
constexpr QFile::Permissions kPlainFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kExecutableFile = kPlainFile | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// A missing or unreadable file gives the same empty text as an empty one; callers take that as "no
// entry yet".
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes only what differs, so an unchanged entry is not touched at every start. True when
// the file holds `content` with `permissions` afterwards.
bool writeFile(const QString& path, const QString& content, QFile::Permissions permissions)
{
    const QByteArray bytes = content.toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        existing.close();
        // The content already matches, so at most the permissions are brought into line.
        return QFileInfo(path).permissions() == permissions || QFile::setPermissions(path, permissions);
    }
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!writeFileAtomically(path, bytes))
        return false;
    // The permissions come last, on the file just put in place. If this fails the result is false
    // although the new content is already there.
    return QFile::setPermissions(path, permissions);
}

// The text already in an entry wins over the new one: it is written once.
QString keptText(const QString& path, const QString& group, const QString& key, const QString& menuText)
{
    // The value comes back unescaped, which is why callers run the result through escapeValue
    // again. A name the user edited survives; one that was emptied is replaced by `menuText`.
    const QString existing = desktopentry::readValue(readText(path), group, key);
    return existing.isEmpty() ? menuText : existing;
}

// One argument for sh, in single quotes.
QString shellQuote(const QString& argument)
{
    QString quoted = argument;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The chosen files arrive as arguments; each gets a process of its own, started in the
// background because the first one may become the running instance and stay.
QString launcherScript(const QString& executablePath)
{
    // The marker must stay on the second line, below the interpreter line. "$@" in quotes keeps a
    // file name with blanks as one argument. The two-argument arg() fills both places in one pass,
    // so a "%1" within the executable path is left as it is.
    return QStringLiteral("#!/bin/sh\n"
                          "%1: hands each chosen picture to the running program.\n"
                          "for file in \"$@\"; do\n"
                          "    %2 -addfile \"$file\" &\n"
                          "done\n")
        .arg(kScriptMarker, shellQuote(executablePath));
}

// A menu text made fit to be a file name.
QString scriptFileName(const QString& menuText)
{
    QString name = menuText;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QLatin1Char('\0'));
    // A leading dot would hide the script, and "." or ".." would name a folder. "../a" first
    // becomes "..-a" and then "-a".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A text with nothing but blanks left falls back to the entry name, so the path never ends in
    // a bare folder.
    return name.trimmed().isEmpty() ? FileManagerEntries::kEntryName : name;
}

QString addFileCommand(const QString& executablePath)
{
    // %f stands for a single file, so the file manager starts the command once per chosen file;
    // entries that use %F go through the launcher instead.
    return desktopentry::quoteExecArgument(executablePath) + QStringLiteral(" -addfile %f");
}

} // namespace

FileManagerLocations FileManagerLocations::fromSystem()
{
    FileManagerLocations locations;
    locations.dataHome = platform::dataHomePath();
    locations.configHome = platform::configHomePath();
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Relative folders are ignored, as the XDG base directory rules ask: "/etc/xdg/:conf" leaves
    // just "/etc/xdg". The order is kept, since Thunar's starting file is the first one found.
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            locations.configDirs << QDir::cleanPath(dir);
    }
    if (locations.configDirs.isEmpty())
        locations.configDirs << QStringLiteral("/etc/xdg");
    return locations;
}

FileManagerEntries::FileManagerEntries(FileManagerLocations locations)
    : m_locations(std::move(locations))
{
}

QString FileManagerEntries::openWithFile() const
{
    return m_locations.dataHome + QStringLiteral("/applications/") + kEntryName + QStringLiteral(".desktop");
}

QString FileManagerEntries::launcherFile() const
{
    return m_locations.dataHome + QStringLiteral("/mirevo/") + kEntryName;
}

QString FileManagerEntries::dolphinServiceMenuFile() const
{
    return m_locations.dataHome + QStringLiteral("/kio/servicemenus/") + kEntryName + QStringLiteral(".desktop");
}

QString FileManagerEntries::nemoActionFile() const
{
    return m_locations.dataHome + QStringLiteral("/nemo/actions/") + kEntryName + QStringLiteral(".nemo_action");
}

QString FileManagerEntries::fileManagerActionFile() const
{
    return m_locations.dataHome + QStringLiteral("/file-manager/actions/") + kEntryName + QStringLiteral(".desktop");
}

QString FileManagerEntries::thunarActionsFile() const
{
    return m_locations.configHome + QStringLiteral("/Thunar/uca.xml");
}

QStringList FileManagerEntries::scriptFolders() const
{
    // Caja's folder lies under the config home, the other two under the data home.
    return { m_locations.dataHome + QStringLiteral("/nautilus/scripts"),
        m_locations.configHome + QStringLiteral("/caja/scripts"),
        m_locations.dataHome + QStringLiteral("/nemo/scripts") };
}

QString FileManagerEntries::findOurScript(const QString& folder)
{
    // Hidden files are searched too, so a script the user renamed with a leading dot is still
    // found. A folder that does not exist gives an empty list.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // value(1) is the second line, or an empty string when the file has just one, so short
        // files do not match.
        if (readText(entry.filePath()).split(QLatin1Char('\n')).value(1).startsWith(kScriptMarker))
            return entry.filePath();
    }
    return QString();
}

bool FileManagerEntries::registerScript(
    const QString& folder, const QString& executablePath, const QString& menuText, QStringList& written) const
{
    // The script's file name is its menu text: an existing script of ours keeps its name.
    QString path = findOurScript(folder);
    if (path.isEmpty()) {
        path = folder + QLatin1Char('/') + scriptFileName(menuText);
        if (QFileInfo::exists(path))
            return false; // the user's own script of that name
    }
    // A script found by its marker is rewritten under its present name, so a moved executable is
    // picked up. writeFile also creates the folder if it is missing.
    if (!writeFile(path, launcherScript(executablePath), kExecutableFile))
        return false;
    written << path;
    return true;
}

QString FileManagerEntries::menuTextFor(const QString& pattern)
{
    // replace() changes the string in place, hence the copy of the pattern.
    QString text = pattern;
    return text.replace(QStringLiteral("%s"), product::kName);
}

QStringList FileManagerEntries::registerEntries(const QString& executablePath, const QString& menuText) const
{
    const QString openWith = openWithFile();
    // The state before registration is taken now, because registerSharedEntries overwrites the
    // file.
    const bool openWithExisted = QFileInfo::exists(openWith);
    const QString openWithBefore = readText(openWith);

    QStringList written = registerSharedEntries(executablePath, menuText, launcherFile());
    // `written` also names an unchanged file, so the old and new texts are compared; the MIME
    // cache is rebuilt just when the entry is new or differs.
    if (written.contains(openWith) && (!openWithExisted || openWithBefore != readText(openWith))) {
        const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        // Started detached, so the program does not wait for it. The argument is the applications
        // folder, not the entry itself.
        if (!updater.isEmpty())
            QProcess::startDetached(updater, { QFileInfo(openWith).absolutePath() });
    }

    // The result is ignored on purpose of the loop: one folder that fails does not stop the next.
    for (const QString& folder : scriptFolders())
        registerScript(folder, executablePath, menuText, written);

    // Thunar hands all chosen files to one command: the launcher splits them.
    if (written.contains(launcherFile())) {
        QStringList systemActions;
        for (const QString& dir : m_locations.configDirs)
            systemActions << dir + QStringLiteral("/Thunar/uca.xml");
        // The launcher must be in `written` by now, or the action would point to a script that
        // could not be put in place.
        if (thunaractions::registerAction(thunarActionsFile(), systemActions, menuText,
                shellQuote(launcherFile()) + QStringLiteral(" %F"), picturefiles::namePatterns()))
            written << thunarActionsFile();
    }
    return written;
}

// Writes each entry on its own: a failure leaves that file out of the result and the next is still
// tried. The exception is the Nemo action, which depends on the launcher.
QStringList FileManagerEntries::registerSharedEntries(
    const QString& executablePath, const QString& menuText, const QString& launcherPath) const
{
    QStringList written;
    const QString command = addFileCommand(executablePath);
    // The entries follow the pictures Qt reads here: a reader installed later is offered from
    // the next start on.
    const QString mimeTypes = picturefiles::mimeTypes().join(QLatin1Char(';')) + QLatin1Char(';');
    const QString entryGroup = QStringLiteral("Desktop Entry");

    // "Open With": NoDisplay keeps it out of the menus, and the lowest initial preference
    // keeps the desktops that rank openers by it (KDE, LXQt, PCManFM) from choosing it as the
    // default when no default is set.
    const QString openWith = openWithFile();
    // The three-argument arg() fills all places in one pass, so a menu text or command containing
    // "%3" is not filled again. The command is already quoted by addFileCommand and is not escaped
    // here.
    const QString openWithContent
        = QStringLiteral("[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=%1\n"
                         "Exec=%2\n"
                         "MimeType=%3\n"
                         "NoDisplay=true\n"
                         "InitialPreference=0\n"
                         "Terminal=false\n")
              .arg(desktopentry::escapeValue(keptText(openWith, entryGroup, QStringLiteral("Name"), menuText)), command,
                  mimeTypes);
    if (writeFile(openWith, openWithContent, kPlainFile))
        written << openWith;

    const QString launcher = launcherFile();
    // The script is written to launcherFile(), while the Nemo action below names `launcherPath`;
    // the two differ when the files are staged for a package.
    const bool haveLauncher = writeFile(launcher, launcherScript(executablePath), kExecutableFile);
    if (haveLauncher)
        written << launcher;

    const QString dolphin = dolphinServiceMenuFile();
    // "Actions=add;" must match the group name [Desktop Action add]. The visible name stands in
    // that group, so keptText reads it there and not in [Desktop Entry].
    const QString dolphinContent
        = QStringLiteral("[Desktop Entry]\n"
                         "Type=Service\n"
                         "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                         "MimeType=%3\n"
                         "Actions=add;\n"
                         "\n"
                         "[Desktop Action add]\n"
                         "Name=%1\n"
                         "Icon=image-x-generic\n"
                         "Exec=%2\n")
              .arg(desktopentry::escapeValue(
                       keptText(dolphin, QStringLiteral("Desktop Action add"), QStringLiteral("Name"), menuText)),
                  command, mimeTypes);
    // Dolphin runs a user's service menus only when the file is executable.
    if (writeFile(dolphin, dolphinContent, kExecutableFile))
        written << dolphin;

    const QString fileManagerAction = fileManagerActionFile();
    // "Profiles=images;" must match the group [X-Action-Profile images], which holds the command
    // and the types. The key is MimeTypes here, unlike MimeType in the two entries above.
    const QString fileManagerActionContent
        = QStringLiteral("[Desktop Entry]\n"
                         "Type=Action\n"
                         "Name=%1\n"
                         "Icon=image-x-generic\n"
                         "Profiles=images;\n"
                         "\n"
                         "[X-Action-Profile images]\n"
                         "MimeTypes=%3\n"
                         "Exec=%2\n")
              .arg(desktopentry::escapeValue(keptText(fileManagerAction, entryGroup, QStringLiteral("Name"), menuText)),
                  command, mimeTypes);
    if (writeFile(fileManagerAction, fileManagerActionContent, kPlainFile))
        written << fileManagerAction;

    // Nemo hands all chosen files to one command: the launcher splits them.
    if (haveLauncher) {
        const QString nemoAction = nemoActionFile();
        const QString nemoGroup = QStringLiteral("Nemo Action");
        // The kept name fills both Name and Comment, so a Comment edited by hand is replaced at
        // the next registration.
        const QString nemoText = keptText(nemoAction, nemoGroup, QStringLiteral("Name"), menuText);
        // %F has no digit, so arg() leaves it for Nemo to replace with the chosen files;
        // Quote=double has Nemo put each of them in double quotes.
        const QString nemoActionContent
            = QStringLiteral("[Nemo Action]\n"
                             "Name=%1\n"
                             "Comment=%1\n"
                             "Icon-Name=image-x-generic\n"
                             "Exec=%2 %F\n"
                             "Selection=notnone\n"
                             "Mimetypes=%3\n"
                             "Quote=double\n")
                  .arg(desktopentry::escapeValue(nemoText), desktopentry::quoteExecArgument(launcherPath), mimeTypes);
        if (writeFile(nemoAction, nemoActionContent, kPlainFile))
            written << nemoAction;
    }
    return written;
}

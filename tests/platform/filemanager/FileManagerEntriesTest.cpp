/*
 * Checks the menu entries that let file managers hand pictures to the program: where each file is
 * written, its exact text, its permissions and what a second registration changes.
 * FileManagerEntries gets its folders from a FileManagerLocations, which the tests point into a
 * temporary home or a staging folder. Registering returns the paths that were written, and the
 * tests compare that list and the files on disk. Some entries start the program directly, others
 * go through a launcher script, which one test really runs.
 */
#include "platform/filemanager/FileManagerEntries.h"
#include "platform/filemanager/ThunarActions.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

const QString kText = QStringLiteral("Add To Quorly Wallpaper Tessaly");
// The space in the path makes quoting necessary: double quotes in an Exec line, single quotes in
// the shell scripts.
const QString kExe = QStringLiteral("/opt/Quorly Apps/Mirevo");
// Every picture taken, with Qt's extra readers installed (qt6-image-formats-plugins).
const QString kMimeTypes = QStringLiteral("image/jpeg;image/png;image/bmp;image/gif;image/webp;image/tiff;");

// This is mode 0644, and kExecutable adds the three execute bits for 0755.
constexpr QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kExecutable = kPlain | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

QString text(const QString& path)
{
    return QString::fromUtf8(TempHome::readFile(path));
}

// Together the mask covers all nine bits, so a file that group or others may write does not pass
// as kPlain or kExecutable.
QFile::Permissions permissionsOf(const QString& path)
{
    // Only the classic rwx bits; Qt also reports the "user" duplicates.
    return QFileInfo(path).permissions() & (kExecutable | QFile::WriteGroup | QFile::WriteOther);
}

class FileManagerEntriesTest : public ::testing::Test {
protected:
    FileManagerLocations locations() const
    {
        // The system configuration folder is also placed below the temporary root, so the tests do
        // not depend on the machine's own /etc/xdg.
        return { home.dataHome(), home.configHome(), { home.root() + "/etc/xdg" } };
    }

    TempHome home;
    // Has to stay below home: members are built in the order of declaration, and locations() reads
    // home.
    FileManagerEntries entries { locations() };
};

TEST_F(FileManagerEntriesTest, EveryEntryIsWrittenWithItsContent)
{
    // A system-wide Thunar file is in place before registering, and the user's Thunar file is
    // expected among the written ones.
    TempHome::writeFile(home.root() + "/etc/xdg/Thunar/uca.xml", "<?xml version=\"1.0\"?>\n<actions/>\n");
    const QStringList written = entries.registerEntries(kExe, kText);

    const QString launcher = home.dataHome() + "/mirevo/mirevo-addto";
    // Caja's scripts lie under the configuration home, those of Nautilus and Nemo under the data
    // home.
    const QStringList scripts { home.dataHome() + "/nautilus/scripts/" + kText,
        home.configHome() + "/caja/scripts/" + kText, home.dataHome() + "/nemo/scripts/" + kText };
    QStringList expected { entries.openWithFile(), launcher, entries.dolphinServiceMenuFile(),
        entries.fileManagerActionFile(), entries.nemoActionFile(), entries.thunarActionsFile() };
    expected << scripts;
    QStringList sortedWritten = written;
    sortedWritten.sort();
    expected.sort();
    EXPECT_EQ(sortedWritten, expected);

    // The list above took this path from the accessor itself, so it is compared here with the
    // literal location.
    EXPECT_EQ(entries.openWithFile(), home.dataHome() + "/applications/mirevo-addto.desktop");
    EXPECT_EQ(text(entries.openWithFile()),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Add To Quorly Wallpaper Tessaly\n"
        "Exec=\"/opt/Quorly Apps/Mirevo\" -addfile %f\n"
        "MimeType="
            + kMimeTypes
            + "\n"
              "NoDisplay=true\n"
              "InitialPreference=0\n"
              "Terminal=false\n");
    EXPECT_EQ(permissionsOf(entries.openWithFile()), kPlain);

    EXPECT_EQ(entries.dolphinServiceMenuFile(), home.dataHome() + "/kio/servicemenus/mirevo-addto.desktop");
    EXPECT_EQ(text(entries.dolphinServiceMenuFile()),
        "[Desktop Entry]\n"
        "Type=Service\n"
        "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
        "MimeType="
            + kMimeTypes
            + "\n"
              "Actions=add;\n"
              "\n"
              "[Desktop Action add]\n"
              "Name=Add To Quorly Wallpaper Tessaly\n"
              "Icon=image-x-generic\n"
              "Exec=\"/opt/Quorly Apps/Mirevo\" -addfile %f\n");
    // Of the three .desktop files only the service menu is expected to be executable; the other
    // two are 0644.
    EXPECT_EQ(permissionsOf(entries.dolphinServiceMenuFile()), kExecutable);

    EXPECT_EQ(entries.fileManagerActionFile(), home.dataHome() + "/file-manager/actions/mirevo-addto.desktop");
    EXPECT_EQ(text(entries.fileManagerActionFile()),
        "[Desktop Entry]\n"
        "Type=Action\n"
        "Name=Add To Quorly Wallpaper Tessaly\n"
        "Icon=image-x-generic\n"
        "Profiles=images;\n"
        "\n"
        "[X-Action-Profile images]\n"
        "MimeTypes="
            + kMimeTypes
            + "\n"
              "Exec=\"/opt/Quorly Apps/Mirevo\" -addfile %f\n");
    EXPECT_EQ(permissionsOf(entries.fileManagerActionFile()), kPlain);

    EXPECT_EQ(entries.nemoActionFile(), home.dataHome() + "/nemo/actions/mirevo-addto.nemo_action");
    // Nemo gets the launcher with %F, all chosen files at once, and the launcher splits them up.
    // The Exec lines of the .desktop files name the program itself with %f, a single file.
    EXPECT_EQ(text(entries.nemoActionFile()),
        "[Nemo Action]\n"
        "Name=Add To Quorly Wallpaper Tessaly\n"
        "Comment=Add To Quorly Wallpaper Tessaly\n"
        "Icon-Name=image-x-generic\n"
        "Exec="
            + launcher
            + " %F\n"
              "Selection=notnone\n"
              "Mimetypes="
            + kMimeTypes
            + "\n"
              "Quote=double\n");

    // The quoted "$@" keeps a file name with spaces in one piece, and the & lets the loop go on
    // without waiting for the program to end.
    const QString script = "#!/bin/sh\n"
                           "# mirevo-addto: hands each chosen picture to the running program.\n"
                           "for file in \"$@\"; do\n"
                           "    '/opt/Quorly Apps/Mirevo' -addfile \"$file\" &\n"
                           "done\n";
    EXPECT_EQ(text(launcher), script);
    EXPECT_EQ(permissionsOf(launcher), kExecutable);
    // The scripts hold the full text of the launcher instead of calling it, so each works on its
    // own.
    for (const QString& path : scripts) {
        EXPECT_EQ(text(path), script) << path.toStdString();
        EXPECT_EQ(permissionsOf(path), kExecutable) << path.toStdString();
    }

    // The launcher's path is put in single quotes within the command, so a space in the home
    // folder's path would not split it.
    EXPECT_TRUE(text(entries.thunarActionsFile()).contains("<command>'" + launcher + "' %F</command>"));
    EXPECT_TRUE(text(entries.thunarActionsFile())
                    .contains("<patterns>*.jpg;*.jpeg;*.jpe;*.png;*.bmp;*.gif;*.webp;*.tif;*.tiff</patterns>"));
}

// The desktops skip an entry their validator refuses, with every type it names.
TEST_F(FileManagerEntriesTest, OpenWithEntryPassesTheDesktopsValidator)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // A missing validator fails this test instead of skipping it.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is needed";
    entries.registerEntries(kExe, kText);
    QProcess check;
    check.start(validator, { entries.openWithFile() });
    ASSERT_TRUE(check.waitForFinished(20000));
    const QString said = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    // Warnings count as failures too: the validator must print nothing, even when its exit code is
    // 0.
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

TEST_F(FileManagerEntriesTest, DefaultOpenerIsNeverTouched)
{
    const QString configList = home.configHome() + "/mimeapps.list";
    const QString dataList = home.dataHome() + "/applications/mimeapps.list";
    const QByteArray before = "[Default Applications]\nimage/jpeg=viewer.desktop;\n";
    // The user already has a default for JPEG. Registering twice must leave this file byte for
    // byte the same and create no other list of defaults.
    TempHome::writeFile(configList, before);
    entries.registerEntries(kExe, kText);
    entries.registerEntries(kExe, kText);
    EXPECT_EQ(TempHome::readFile(configList), before);
    EXPECT_FALSE(QFile::exists(dataList));
    EXPECT_FALSE(QFile::exists(home.configHome() + "/xfce4-mimeapps.list"));
    const QString openWith = text(entries.openWithFile());
    // NoDisplay keeps the entry out of the application menus while it can still be offered for its
    // picture types.
    EXPECT_TRUE(openWith.contains("\nNoDisplay=true\n"));
    EXPECT_TRUE(openWith.contains("\nInitialPreference=0\n"));
}

TEST_F(FileManagerEntriesTest, TextIsWrittenOnceAndTheCommandFollowsTheProgram)
{
    TempHome::writeFile(home.root() + "/etc/xdg/Thunar/uca.xml", "<actions/>\n");
    entries.registerEntries("/old/place/Mirevo", kText);
    // The second call changes both the program's path and the menu text. Only the path may reach
    // the files; the name stays as first written.
    const QStringList second = entries.registerEntries("/new/place/Mirevo", "Zu Quorly Wallpaper Tessaly hinzufügen");

    for (const QString& path : { entries.openWithFile(), entries.dolphinServiceMenuFile(),
             entries.fileManagerActionFile(), entries.nemoActionFile() }) {
        const QString content = text(path);
        EXPECT_TRUE(content.contains("Name=" + kText + "\n")) << path.toStdString();
        EXPECT_FALSE(content.contains("hinzufügen")) << path.toStdString();
        EXPECT_FALSE(content.contains("/old/place")) << path.toStdString();
    }
    // This path has no space, so the Exec line carries it without quotes, while the shell scripts
    // below still quote it.
    EXPECT_TRUE(text(entries.openWithFile()).contains("Exec=/new/place/Mirevo -addfile %f\n"));
    EXPECT_TRUE(text(entries.dolphinServiceMenuFile()).contains("Exec=/new/place/Mirevo -addfile %f\n"));
    EXPECT_TRUE(text(entries.launcherFile()).contains("'/new/place/Mirevo' -addfile"));
    for (const QString& folder : entries.scriptFolders()) {
        // The script's file name is the menu text, so writing the new text would have left a
        // second script beside the first.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { kText }) << folder.toStdString();
        EXPECT_TRUE(text(folder + "/" + kText).contains("'/new/place/Mirevo' -addfile")) << folder.toStdString();
    }
    const QString uca = text(entries.thunarActionsFile());
    EXPECT_TRUE(uca.contains("<name>" + kText + "</name>"));
    // One id shows that the action was updated in place and not added a second time.
    EXPECT_EQ(uca.count("<unique-id>"), 1);
    // The launcher, three scripts, the Thunar file and four entry files make nine: a repeated run
    // reports the files it renews as well.
    EXPECT_EQ(second.size(), 9);
}

TEST_F(FileManagerEntriesTest, EntryThatCannotBeWrittenIsSkipped)
{
    // A file where Dolphin's folder should be: that entry cannot be made, the rest can.
    TempHome::writeFile(home.dataHome() + "/kio", "not a folder");
    const QStringList written = entries.registerEntries(kExe, kText);
    // An entry that fails is left out of the returned list and does not stop the others.
    EXPECT_FALSE(written.contains(entries.dolphinServiceMenuFile()));
    EXPECT_TRUE(written.contains(entries.openWithFile()));
    EXPECT_TRUE(written.contains(entries.fileManagerActionFile()));
    EXPECT_EQ(TempHome::readFile(home.dataHome() + "/kio"), "not a folder");
}

TEST_F(FileManagerEntriesTest, UsersOwnScriptOfTheSameNameIsKept)
{
    // The user's script has exactly the name ours would get. It must stay unchanged and be missing
    // from the result, and findOurScript must not take it for ours by its name alone.
    const QString own = home.dataHome() + "/nautilus/scripts/" + kText;
    TempHome::writeFile(own, "#!/bin/sh\necho mine\n");
    const QStringList written = entries.registerEntries(kExe, kText);
    EXPECT_FALSE(written.contains(own));
    EXPECT_EQ(TempHome::readFile(own), "#!/bin/sh\necho mine\n");
    EXPECT_TRUE(FileManagerEntries::findOurScript(home.dataHome() + "/nautilus/scripts").isEmpty());
}

TEST_F(FileManagerEntriesTest, MenuTextIsEscapedAndMadeAFileName)
{
    entries.registerEntries(kExe, "Add/To\\X\nnow");
    // The slash is allowed in a Name value and stays, while the backslash is doubled and the
    // newline becomes \n.
    EXPECT_TRUE(text(entries.openWithFile()).contains("Name=Add/To\\\\X\\nnow\n"));
    // In a file name only the slash has to give way, here to a dash; Linux allows the backslash
    // and the newline.
    EXPECT_TRUE(QFile::exists(home.dataHome() + "/nautilus/scripts/Add-To\\X\nnow"));
}

// The launcher really starts one process per file, each with "-addfile" and its path.
TEST_F(FileManagerEntriesTest, LauncherStartsOneProcessPerFile)
{
    const QString record = home.root() + "/calls";
    // The program is a small script that appends its first two arguments as one line to the file
    // named by RECORD. The apostrophe in its folder would end a single-quoted string early if the
    // launcher did not escape it.
    const QString program = TempHome::writeFile(
        home.root() + "/it's a program/Mirevo", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> \"$RECORD\"\n");
    QFile::setPermissions(program, kExecutable);
    entries.registerEntries(program, kText);

    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is inherited from the launcher by the processes it starts.
    environment.insert("RECORD", record);
    launcher.setProcessEnvironment(environment);
    // The names hold a space, an apostrophe, a variable and backquotes, and each must arrive
    // without being split or expanded by the shell.
    launcher.start(entries.launcherFile(), { "/pics/a b.jpg", "/pics/it's.png", "/pics/$HOME;`x`.jpg" });
    ASSERT_TRUE(launcher.waitForFinished(5000));
    QDeadlineTimer deadline(5000);
    // The launcher ends while its background processes may still be running, so the record is
    // polled for up to 5 seconds until three lines are there.
    while (text(record).count('\n') < 3 && !deadline.hasExpired())
        QThread::msleep(10);
    QStringList calls = text(record).split('\n', Qt::SkipEmptyParts);
    // The processes run side by side and may write in any order.
    calls.sort();
    EXPECT_EQ(
        calls, (QStringList { "-addfile|/pics/$HOME;`x`.jpg", "-addfile|/pics/a b.jpg", "-addfile|/pics/it's.png" }));
}

// What a package ships: written into a staging folder, naming the installed program and the
// launcher where it will be installed, and nothing that exists only per user.
TEST(SharedFileManagerEntriesTest, NameTheInstalledProgramAndLeaveThePerUserEntriesOut)
{
    TempHome home;
    const QString stage = home.root() + "/stage/usr/share";
    const FileManagerEntries shared({ stage, home.root() + "/stage/etc", {} });
    const QString program = QStringLiteral("/usr/bin/mirevo");
    const QString launcher = QStringLiteral("/usr/share/mirevo/mirevo-addto");
    // The launcher is written below the staging folder, but the entries must name it by the
    // installed path given here.
    QStringList written = shared.registerSharedEntries(program, kText, launcher);
    written.sort();
    // Five files instead of the nine of a user's registration: the three scripts and the Thunar
    // actions are left out.
    QStringList expected { stage + "/applications/mirevo-addto.desktop", stage + "/mirevo/mirevo-addto",
        stage + "/kio/servicemenus/mirevo-addto.desktop", stage + "/nemo/actions/mirevo-addto.nemo_action",
        stage + "/file-manager/actions/mirevo-addto.desktop" };
    expected.sort();
    EXPECT_EQ(written, expected);
    const QString nemoAction = stage + "/nemo/actions/mirevo-addto.nemo_action";
    for (const QString& file : written) {
        const QString content = text(file);
        // A path of the staging folder in a shipped file would point nowhere once the package is
        // installed.
        EXPECT_FALSE(content.contains(home.root())) << file.toStdString() << " names the staging folder";
        // The Nemo action starts the launcher, which starts the program.
        if (file != nemoAction) {
            EXPECT_TRUE(content.contains(program)) << file.toStdString();
        }
    }
    EXPECT_TRUE(text(nemoAction).contains("Exec=" + launcher + " %F\n")) << text(nemoAction).toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/stage/etc")) << "no scripts and no Thunar actions";
    // The %s is replaced by the program's name, which gives the same text the other tests
    // register.
    EXPECT_EQ(FileManagerEntries::menuTextFor("Add To %s"), kText);
}

TEST(FileManagerLocationsTest, ComeFromTheXdgVariables)
{
    TempHome home;
    // The relative entry in the middle must be dropped and the order of the other two kept.
    qputenv("XDG_CONFIG_DIRS", "/etc/xdg/custom:relative:/etc/xdg");
    const FileManagerLocations locations = FileManagerLocations::fromSystem();
    // The values were already read above. Unsetting the variable lets the last check see the
    // default, /etc/xdg alone, and keeps it from reaching later tests.
    qunsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(locations.dataHome, home.dataHome());
    EXPECT_EQ(locations.configHome, home.configHome());
    EXPECT_EQ(locations.configDirs, (QStringList { "/etc/xdg/custom", "/etc/xdg" }));
    EXPECT_EQ(FileManagerLocations::fromSystem().configDirs, QStringList { "/etc/xdg" });
}

} // namespace

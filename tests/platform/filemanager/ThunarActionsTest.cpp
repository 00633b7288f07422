/*
 * Checks how thunaractions::registerAction merges the program's own action into Thunar's uca.xml
 * without harming what the user keeps there. The tests put files under a temporary home, call
 * registerAction with the user file, fallback files, name, command and patterns, and then read the
 * result back. Parsed through actionsIn, the result shows which actions exist and in what order.
 * Read as raw bytes, it shows what parsing hides: comments, empty elements and whether the file
 * was touched at all.
 */
#include "platform/filemanager/ThunarActions.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDomDocument>

namespace {

// Holds a comment and empty elements besides the action, so a merge that loses either is noticed.
// Its pattern "*" differs from kPatterns, which tells the user's entry from ours.
const QByteArray kUserActions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<actions>\n"
                                "<action>\n"
                                "\t<icon>utilities-terminal</icon>\n"
                                "\t<name>Open Terminal Here</name>\n"
                                "\t<unique-id>1234567890123456-1</unique-id>\n"
                                "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
                                "\t<description>Example for a custom action</description>\n"
                                "\t<patterns>*</patterns>\n"
                                "\t<startup-notify/>\n"
                                "\t<directories/>\n"
                                "</action>\n"
                                "<!-- the user's note -->\n"
                                "</actions>\n";

const QStringList kPatterns = { "*.jpg", "*.png" };

struct Action {
    QString name, command, uniqueId, patterns;
    bool imageFiles = false;
};

QList<Action> actionsIn(const QString& path)
{
    QDomDocument document;
    // Text that does not parse gives an empty list, so the tests assert the size before they index
    // into it.
    if (!document.setContent(TempHome::readFile(path)))
        return {};
    QList<Action> actions;
    for (QDomElement e = document.documentElement().firstChildElement("action"); !e.isNull();
         e = e.nextSiblingElement("action")) {
        // The values follow the member order of Action. The first four are all strings, so a
        // swapped pair would still compile. An image-files element carries its meaning by being
        // there, hence the null check instead of its text.
        actions.append({ e.firstChildElement("name").text(), e.firstChildElement("command").text(),
            e.firstChildElement("unique-id").text(), e.firstChildElement("patterns").text(),
            !e.firstChildElement("image-files").isNull() });
    }
    return actions;
}

class ThunarActionsTest : public ::testing::Test {
protected:
    TempHome home;
    // Only a path: no file exists here until a test writes one. Both paths are built from home,
    // which therefore has to be declared first.
    QString userFile = home.configHome() + "/Thunar/uca.xml";
    QString systemFile = home.root() + "/etc/xdg/Thunar/uca.xml";
};

TEST_F(ThunarActionsTest, UsersActionsStayAndOursIsAddedOnceAcrossStarts)
{
    TempHome::writeFile(userFile, kUserActions);
    ASSERT_TRUE(
        thunaractions::registerAction(userFile, { systemFile }, "Add To X", "'/opt/a/mirevo-addto' %F", kPatterns));
    // The same call again stands for the next start. Two actions in all, not three, show that our
    // entry was found again by its id.
    ASSERT_TRUE(
        thunaractions::registerAction(userFile, { systemFile }, "Add To X", "'/opt/a/mirevo-addto' %F", kPatterns));
    const QList<Action> actions = actionsIn(userFile);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].name, "Open Terminal Here");
    EXPECT_EQ(actions[0].command, "exo-open --working-directory %f --launch TerminalEmulator");
    EXPECT_EQ(actions[0].uniqueId, "1234567890123456-1");
    EXPECT_EQ(actions[1].name, "Add To X");
    EXPECT_EQ(actions[1].command, "'/opt/a/mirevo-addto' %F");
    EXPECT_EQ(actions[1].uniqueId, thunaractions::kUniqueId);
    EXPECT_TRUE(actions[1].imageFiles);
    EXPECT_EQ(actions[1].patterns, "*.jpg;*.png");
    const QByteArray text = TempHome::readFile(userFile);
    EXPECT_TRUE(text.contains("<!-- the user's note -->"));
    EXPECT_TRUE(text.contains("<startup-notify/>"));
}

TEST_F(ThunarActionsTest, NameIsWrittenOnceAndTheCommandFollowsTheProgram)
{
    TempHome::writeFile(userFile, kUserActions);
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Add To X", "'/old/mirevo-addto' %F", kPatterns));
    // Name and command both differ from the first call, but only the command may change, so a name
    // the user sees stays as first written.
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Zu X hinzufügen", "'/new/mirevo-addto' %F", kPatterns));
    const QList<Action> actions = actionsIn(userFile);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1].name, "Add To X");
    EXPECT_EQ(actions[1].command, "'/new/mirevo-addto' %F");
}

TEST_F(ThunarActionsTest, PatternsFollowThePicturesTaken)
{
    TempHome::writeFile(userFile, kUserActions);
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Add To X", "c %F", kPatterns));
    // The third pattern must be joined to our entry, giving "*.jpg;*.png;*.webp", while the user's
    // entry keeps its "*".
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Add To X", "c %F", kPatterns + QStringList { "*.webp" }));
    const QList<Action> actions = actionsIn(userFile);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].patterns, "*");
    EXPECT_EQ(actions[1].patterns, "*.jpg;*.png;*.webp");
}

TEST_F(ThunarActionsTest, UnchangedFileIsNotRewritten)
{
    TempHome::writeFile(userFile, kUserActions);
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Add To X", "c %F", kPatterns));
    const QByteArray once = TempHome::readFile(userFile);
    // The extra line end changes the bytes but not the actions. If it is still there after the
    // second call, the file was not written anew.
    TempHome::writeFile(userFile, once + "\n");
    ASSERT_TRUE(thunaractions::registerAction(userFile, {}, "Add To X", "c %F", kPatterns));
    EXPECT_EQ(TempHome::readFile(userFile), once + "\n");
}

TEST_F(ThunarActionsTest, WithoutAUserFileTheSystemActionsAreTheStart)
{
    TempHome::writeFile(systemFile, kUserActions);
    // The first fallback does not exist and must be passed over for the second. Its actions are
    // copied to the user file; the system file itself stays as it was.
    ASSERT_TRUE(thunaractions::registerAction(
        userFile, { home.root() + "/nowhere/uca.xml", systemFile }, "Add To X", "c %F", kPatterns));
    const QList<Action> actions = actionsIn(userFile);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].name, "Open Terminal Here");
    EXPECT_EQ(actions[1].name, "Add To X");
    EXPECT_EQ(TempHome::readFile(systemFile), kUserActions);
}

TEST_F(ThunarActionsTest, WithoutAnyActionsFileNothingIsWritten)
{
    EXPECT_FALSE(thunaractions::registerAction(userFile, { systemFile }, "Add To X", "c %F", kPatterns));
    EXPECT_FALSE(QFile::exists(userFile));
}

TEST_F(ThunarActionsTest, FileThatIsNotThunarsXmlIsLeftAlone)
{
    // Three ways to be wrong: broken XML, well-formed XML with another root element, and no XML at
    // all. Each must be refused with its bytes unchanged.
    for (const QByteArray& content : { QByteArray("<actions><action>"), QByteArray("<other/>"), QByteArray("plain") }) {
        TempHome::writeFile(userFile, content);
        EXPECT_FALSE(thunaractions::registerAction(userFile, {}, "Add To X", "c %F", kPatterns));
        EXPECT_EQ(TempHome::readFile(userFile), content);
    }
}

} // namespace

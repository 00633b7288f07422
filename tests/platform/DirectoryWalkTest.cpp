/*
 * Builds small folder trees in temporary directories and checks which entries
 * platform::walkDirectory reports, in what order, and when it ends. The Tree helper makes the
 * reported paths relative to its root and separately notes the folders the walk went into. The
 * order of entries within one folder is not relied on: lists with several entries are sorted
 * before comparing, and the depth-first order is checked through positions.
 */
#include "platform/DirectoryWalk.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>

namespace {

// A folder tree made on the spot; paths relative to its root.
class Tree {
public:
    // Ends in a slash, and walk() relies on that when it cuts off the root by length: with root
    // "/tmp/t/" (7 characters), "/tmp/t/sub/b.jpg" becomes "sub/b.jpg".
    QString root() const { return m_dir.path() + u'/'; }
    void file(const QString& path) { TempHome::writeFile(root() + path, "x"); }
    void folder(const QString& path) { QDir().mkpath(root() + path); }
    // The arguments are swapped on the way: QFile::link takes the existing target first and the
    // new link's name second.
    void link(const QString& path, const QString& target) { ASSERT_TRUE(QFile::link(target, root() + path)); }

    struct Visited {
        QStringList paths; // relative to the root
        QStringList entered;
    };
    // The default flag is a temporary that lives until the end of the calling expression, so the
    // reference stays valid for the whole walk.
    Visited walk(bool subFolders, const std::atomic<bool>& stop = std::atomic<bool>(false)) const
    {
        Visited visited;
        platform::walkDirectory(root(), subFolders, stop, [&](const platform::WalkEntry& entry) {
            const QString relative = entry.path.mid(root().size());
            visited.paths.append(relative);
            if (entry.enteredFolder)
                visited.entered.append(relative);
        });
        return visited;
    }

private:
    QTemporaryDir m_dir;
};

TEST(DirectoryWalk, VisitsEveryEntryOnceDepthFirstWithoutDotEntries)
{
    Tree tree;
    tree.file("a.jpg");
    tree.file("sub/b.jpg");
    tree.file("sub/deeper/c.bmp");
    tree.folder("empty");
    const Tree::Visited visited = tree.walk(true);
    QStringList sorted = visited.paths;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({ "a.jpg", "empty", "sub", "sub/b.jpg", "sub/deeper", "sub/deeper/c.bmp" }));
    QStringList entered = visited.entered;
    entered.sort();
    // An empty folder counts as entered too, although nothing is reported from inside it.
    EXPECT_EQ(entered, QStringList({ "empty", "sub", "sub/deeper" }));
    // A folder's entries come right after the folder, before the rest of its parent's.
    const qsizetype sub = visited.paths.indexOf("sub");
    const qsizetype deeper = visited.paths.indexOf("sub/deeper");
    // "sub/deeper" holds a single file, so that file must be the very next entry.
    EXPECT_EQ(visited.paths.indexOf("sub/deeper/c.bmp"), deeper + 1);
    // Either order inside "sub" is accepted. At the latest b.jpg comes after "deeper" and its
    // file, which is three places behind "sub".
    EXPECT_TRUE(visited.paths.indexOf("sub/b.jpg") > sub && visited.paths.indexOf("sub/b.jpg") <= sub + 3);
}

TEST(DirectoryWalk, WithoutSubFoldersOnlyTheFoldersOwnEntries)
{
    Tree tree;
    tree.file("a.jpg");
    tree.file("sub/b.jpg");
    const Tree::Visited visited = tree.walk(false);
    QStringList sorted = visited.paths;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({ "a.jpg", "sub" }));
    EXPECT_TRUE(visited.entered.isEmpty());
}

TEST(DirectoryWalk, LinkCycleEndsAndLinkedPicturesAreReported)
{
    Tree tree;
    QTemporaryDir elsewhere;
    TempHome::writeFile(elsewhere.path() + "/kept.jpg", "x");
    tree.file("a/b/photo.jpg");
    tree.link("a/b/up", tree.root() + "a"); // a/b/up -> a: a cycle
    tree.link("a/self", tree.root() + "a/b/../.."); // the root itself, by another name
    tree.link("outside", elsewhere.path()); // a folder kept behind a link
    tree.link("single.jpg", elsewhere.path() + "/kept.jpg"); // a file behind a link
    // If folders already entered were not recognised under their other names, the walk would go on
    // through a/b/up/b/up and so forth.
    const Tree::Visited visited = tree.walk(true);
    QStringList sorted = visited.paths;
    sorted.sort();
    EXPECT_EQ(sorted,
        QStringList({ "a", "a/b", "a/b/photo.jpg", "a/b/up", "a/self", "outside", "outside/kept.jpg", "single.jpg" }));
    // The links back to folders already entered are reported but not entered again.
    QStringList entered = visited.entered;
    entered.sort();
    EXPECT_EQ(entered, QStringList({ "a", "a/b", "outside" }));
}

TEST(DirectoryWalk, StopRequestEndsTheWalkBeforeTheNextEntryOnEveryLevel)
{
    Tree tree;
    QString path;
    // Each level lies inside the previous one and adds six entries, its folder and five files, so
    // 40 levels give 240.
    for (int level = 0; level < 40; ++level) {
        path += QStringLiteral("level%1/").arg(level);
        for (int i = 0; i < 5; ++i)
            tree.file(path + QStringLiteral("p%1.jpg").arg(i));
    }
    const int all = int(tree.walk(true).paths.size());
    ASSERT_EQ(all, 40 * 6);
    // Covers the first entry, two places in between and the last but one, where just a single
    // entry is left to suppress.
    for (const int stopAt : { 1, 17, 120, all - 1 }) {
        std::atomic<bool> stop(false);
        int visits = 0;
        // The flag is set from within the callback, so the count stays exact only if it is looked
        // at before each further entry, also in the parent folders while the walk returns from a
        // deep level.
        platform::walkDirectory(tree.root(), true, stop, [&](const platform::WalkEntry&) {
            if (++visits == stopAt)
                stop = true;
        });
        EXPECT_EQ(visits, stopAt) << "stopped at entry " << stopAt;
    }
}

TEST(DirectoryWalk, MissingOrStoppedStartGivesNothing)
{
    Tree tree;
    tree.file("a.jpg");
    // Already set before the walk starts, so not even the first entry may be reported.
    std::atomic<bool> stopped(true);
    EXPECT_TRUE(tree.walk(true, stopped).paths.isEmpty());
    int visits = 0;
    platform::walkDirectory(
        tree.root() + "no such folder/", true, std::atomic<bool>(false), [&](const platform::WalkEntry&) { ++visits; });
    // A file given as the start folder is treated like a missing one. Both walks share the
    // counter, which must remain at zero.
    platform::walkDirectory(
        tree.root() + "a.jpg/", true, std::atomic<bool>(false), [&](const platform::WalkEntry&) { ++visits; });
    EXPECT_EQ(visits, 0);
    // A start folder given without its closing separator gets one.
    const QString noSeparator = tree.root().chopped(1);
    QStringList paths;
    platform::walkDirectory(noSeparator, true, std::atomic<bool>(false),
        [&](const platform::WalkEntry& entry) { paths.append(entry.path); });
    EXPECT_EQ(paths, QStringList({ noSeparator + "/a.jpg" }));
}

} // namespace

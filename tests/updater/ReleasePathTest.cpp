#include "updater/ReleasePath.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ReleasePath, PlainRelativePathsAreAccepted)
{
    for (const char* name : { "Mirevo", "update", "libupdate.so", "images/A.jpg", "languages/简体中文.lng", "a b/c.d" })
        EXPECT_TRUE(IsPlainReleasePath(QString::fromUtf8(name))) << name;
}

TEST(ReleasePath, WaysOutOfTheFolderAreRefused)
{
    const QStringList names { "", "/etc/passwd", "../Mirevo", "images/../../x", "a/./b", "a//b", "a/", "..",
        "images\\A.jpg", QString("a") + QChar(0) + "b", "a\nb", "Update/Mirevo", "Update" };
    for (const QString& name : names)
        EXPECT_FALSE(IsPlainReleasePath(name)) << name.toStdString();
}

TEST(ReleasePath, SymbolicLinksLeadingOutAreRefusedAndThoseStayingInsideAccepted)
{
    TempHome home;
    const QString app = home.appPath();
    QDir().mkpath(app + "images");
    QDir().mkpath(home.root() + "/outside");
    QFile::link(home.root() + "/outside", app + "escape");
    QFile::link(app + "images", app + "pictures");
    QFile::link(home.root() + "/outside/gone", app + "dangling");
    EXPECT_FALSE(StaysInsideFolder(app, "escape/evil"));
    EXPECT_FALSE(StaysInsideFolder(app, "escape"));
    EXPECT_FALSE(StaysInsideFolder(app, "dangling"));
    EXPECT_TRUE(StaysInsideFolder(app, "pictures/a.jpg"));
    EXPECT_TRUE(StaysInsideFolder(app, "images/new/deeper/a.jpg"));
    EXPECT_TRUE(StaysInsideFolder(app, "Mirevo"));
    EXPECT_FALSE(StaysInsideFolder(app, "../app/Mirevo"));
}

} // namespace

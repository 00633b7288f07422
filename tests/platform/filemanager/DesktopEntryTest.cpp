/*
 * Checks the text rules for desktop entry files: escaping values, finding a key within its group,
 * and quoting a program path for an Exec line. An Exec path passes through two layers, argument
 * quoting and then value escaping, and reading undoes them in reverse with readValue and
 * unquoteExec.
 */
#include "platform/DesktopEntry.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace desktopentry;

TEST(DesktopEntryTest, EscapesWhatTheFormatReserves)
{
    EXPECT_EQ(escapeValue(QStringLiteral("Add To X")), QStringLiteral("Add To X"));
    EXPECT_EQ(escapeValue(QStringLiteral(" a\\b\nc\td\r")), QStringLiteral("\\sa\\\\b\\nc\\td\\r"));
    // "a\\n" is a backslash followed by the letter n, and it must not come back as a newline.
    for (const QString& value : { QStringLiteral(" lead"), QStringLiteral("a\\n"), QStringLiteral("x\ny\\") })
        EXPECT_EQ(unescapeValue(escapeValue(value)), value);
}

TEST(DesktopEntryTest, ReadsAKeyOfOneGroupOnly)
{
    // "Names" is there to catch a match on the beginning of a key. The spaces around "=" are not
    // part of the value.
    const QString content = QStringLiteral("# comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Service\n"
                                           "Names=wrong\n"
                                           "\n"
                                           "[Desktop Action add]\n"
                                           "Name = Ajouter à X\\n2\n");
    EXPECT_EQ(readValue(content, "Desktop Action add", "Name"), QStringLiteral("Ajouter à X\n2"));
    // This group has no Name, and the one in the later group must not be returned for it.
    EXPECT_EQ(readValue(content, "Desktop Entry", "Name"), QString());
    EXPECT_EQ(readValue(content, "Desktop Entry", "Type"), QStringLiteral("Service"));
    EXPECT_EQ(readValue(content, "Missing", "Type"), QString());
}

TEST(DesktopEntryTest, ExecArgumentsSurviveTheFileRoundTrip)
{
    const QString paths[] = {
        QStringLiteral("/usr/bin/Mirevo"),
        QStringLiteral("/opt/My Apps/Mirevo"),
        QStringLiteral("/opt/quote\"and\\back slash/$HOME`x`/100%/Mirevo"),
    };
    for (const QString& path : paths) {
        const QString content
            = QStringLiteral("[Desktop Entry]\nExec=") + quoteExecArgument(path) + QStringLiteral(" -addfile %f\n");
        const QString exec = readValue(content, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
        // Only the program comes back, without the " -addfile %f" that follows it.
        EXPECT_EQ(unquoteExec(exec), path) << content.toStdString();
    }
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/usr/bin/Mirevo")), QStringLiteral("/usr/bin/Mirevo"));
    // One backslash becomes four: quoting doubles it and value escaping doubles each of those
    // again.
    EXPECT_EQ(quoteExecArgument(QStringLiteral("/a b/c\\d")), QStringLiteral("\"/a b/c\\\\\\\\d\""));
}

} // namespace

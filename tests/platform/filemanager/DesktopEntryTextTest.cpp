/*
 * Checks value escaping and the lookup of a key within one group, as DesktopEntryText.h declares
 * them.
 */
#include "platform/filemanager/DesktopEntryText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace desktopentry;

TEST(DesktopEntryTextTest, EscapesWhatTheFormatReserves)
{
    EXPECT_EQ(escapeValue(QStringLiteral("Add To X")), QStringLiteral("Add To X"));
    // The leading space becomes \s, and backslash, newline, tab and carriage return become
    // two-character escapes.
    EXPECT_EQ(escapeValue(QStringLiteral(" a\\b\nc\td\r")), QStringLiteral("\\sa\\\\b\\nc\\td\\r"));
    for (const QString& value : { QStringLiteral(" lead"), QStringLiteral("a\\n"), QStringLiteral("x\ny\\") })
        EXPECT_EQ(unescapeValue(escapeValue(value)), value);
}

TEST(DesktopEntryTextTest, ReadsAKeyOfOneGroupOnly)
{
    // The last line holds a backslash and an n, which readValue must turn into a real newline.
    const QString content = QStringLiteral("# comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Service\n"
                                           "Names=wrong\n"
                                           "\n"
                                           "[Desktop Action add]\n"
                                           "Name = Ajouter à X\\n2\n");
    EXPECT_EQ(readValue(content, "Desktop Action add", "Name"), QStringLiteral("Ajouter à X\n2"));
    // An empty string is expected although "Names" stands in this group and a Name in the next.
    EXPECT_EQ(readValue(content, "Desktop Entry", "Name"), QString());
    EXPECT_EQ(readValue(content, "Desktop Entry", "Type"), QStringLiteral("Service"));
    EXPECT_EQ(readValue(content, "Missing", "Type"), QString());
}

} // namespace

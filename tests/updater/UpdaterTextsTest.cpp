/*
 * Checks which wording LoadUpdaterTexts() puts into the shared Text... variables for a language
 * number, or for the locale when it gets no number. A load overwrites the same variables and
 * nothing resets them between tests, so each test loads a language before it reads. The helpers
 * copy the variables into lists, which lets a list taken under one language be compared after the
 * next load.
 */
#include "tests/support/QtPrinters.h"
#include "updater/uUpdaterTexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// The order counts: the English test compares this list place by place with sixteen written-out
// texts, so a new text has to go into both at the same position.
QStringList allTexts()
{
    return { TextUpdate, TextStop, TextCancel, TextIgnore, TextFileName, TextFileSize, TextLocalVersion, TextNewVersion,
        TextFinished, TextMD5Error, TextFailed, TextCancelled, TextPackageManaged, TextNoVersionInstalled,
        TextJournalRefused, TextJournalForeign };
}

// Why a transfer or an install failed.
QStringList failureTexts()
{
    return { TextTransferAnnouncedTooLarge, TextTransferTooLarge, TextTransferCannotWrite, TextTransferNotWebAddress,
        TextTransferRedirectRefused, TextTransferTooSlow, TextTransferStatus, TextTransferStopped,
        TextOutsideProgramFolder, TextDigestMismatch, TextCannotCreateFolder, TextCannotWrite, TextRestoreLater,
        TextUnsignedRelease };
}

// Builds a new box on each call without showing it, so the label follows the language loaded just
// before. The text is copied out before the box deletes its button.
QString yesButton()
{
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

TEST(UpdaterTexts, SimplifiedChineseOnlyFor2052)
{
    LoadUpdaterTexts(2052);
    EXPECT_EQ(TextUpdate, QString::fromUtf8("更新"));
    EXPECT_EQ(TextStop, QString::fromUtf8("停止更新"));
    EXPECT_EQ(TextMD5Error, QString::fromUtf8("下载 [%s] 失败，MD5错误，请重新尝试！"));
    EXPECT_EQ(TextCancelled, QString::fromUtf8("用户取消更新。"));
    EXPECT_EQ(TextFinished, QString::fromUtf8("更新完成！"));
    EXPECT_EQ(TextNoVersionInstalled, QString::fromUtf8("filever.xml 已损坏，因此将重新安装此版本的所有文件。"));
    EXPECT_TRUE(TextJournalRefused.contains("%s"));
    EXPECT_TRUE(TextJournalForeign.startsWith(QString::fromUtf8("中断的更新")));
}

TEST(UpdaterTexts, EnglishFor1033And2057And4100)
{
    // 4100 must not get the Simplified Chinese of 2052, and 0 and 1049 show that a number with no
    // texts of its own ends in English.
    for (int id : { 1033, 2057, 4100, 0, 1049 }) {
        LoadUpdaterTexts(id);
        EXPECT_EQ(allTexts(),
            (QStringList { "Update", "Stop", "Cancel", "Ignore This Version", "File Name", "File Size", "Local Version",
                "New Version", "Update finished!",
                "Failed to download %s, the MD5 value is not right. Please try again!", "Failed to update!",
                "User cancelled.", "This copy was installed by the package manager, which also updates it.",
                "filever.xml is damaged, so every file of this release is installed again.",
                "An interrupted update left a record of its changes that names %s, which lies outside the program "
                "folder or behind a link. Nothing in that record was done; it was set aside.",
                "An interrupted update left a record of its changes that is not the updater's own. Nothing in it was "
                "done; it was set aside." }))
            << id;
    }
}

TEST(UpdaterTexts, TheFourOpenNumbersGetTheirOwnLanguageAndNeverABlank)
{
    LoadUpdaterTexts(1028);
    EXPECT_EQ(TextIgnore, QString::fromUtf8("對此版本不再提醒"));
    const QStringList taiwan = allTexts();
    LoadUpdaterTexts(3076);
    EXPECT_EQ(allTexts(), taiwan);
    LoadUpdaterTexts(1031);
    EXPECT_EQ(TextUpdate, "Aktualisieren");
    EXPECT_EQ(TextCancelled, "Vom Benutzer abgebrochen.");
    LoadUpdaterTexts(1036);
    EXPECT_EQ(TextUpdate, QString::fromUtf8("Mettre à jour"));
    for (int id : { 1028, 1031, 1036, 3076 }) {
        LoadUpdaterTexts(id);
        for (const QString& text : allTexts())
            EXPECT_FALSE(text.isEmpty()) << id;
        EXPECT_TRUE(TextMD5Error.contains("%s")) << id;
    }
    // Texts a language has no translation of yet are the English ones.
    LoadUpdaterTexts(1033);
    const QStringList english { TextNoVersionInstalled, TextJournalRefused, TextJournalForeign };
    for (int id : { 1028, 1031, 1036, 3076 }) {
        LoadUpdaterTexts(id);
        EXPECT_EQ((QStringList { TextNoVersionInstalled, TextJournalRefused, TextJournalForeign }), english) << id;
    }
}

TEST(UpdaterTexts, SystemLanguageComesFromTheLocale)
{
    // LC_ALL outranks the other locale variables, so it decides the result whatever the machine
    // uses. The old value is kept because the variable belongs to the whole process and later
    // tests see it too.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    LoadUpdaterTexts();
    EXPECT_EQ(TextUpdate, QString::fromUtf8("更新"));
    qputenv("LC_ALL", "zh_SG.UTF-8");
    LoadUpdaterTexts();
    EXPECT_EQ(TextUpdate, "Update");
    // A null array means the variable was not set, an empty one that it was set to nothing. The
    // checks above are EXPECT, not ASSERT, so a failed one still reaches this restoration.
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
}

TEST(UpdaterTexts, FailuresAreInEnglishAndSimplifiedChineseAndEnglishElsewhere)
{
    LoadUpdaterTexts(1033);
    const QStringList english = failureTexts();
    EXPECT_EQ(TextTransferTooSlow, "The server took too long to answer.");
    EXPECT_EQ(TextCannotWrite, "Cannot write %1: %2");
    LoadUpdaterTexts(2052);
    EXPECT_EQ(TextTransferTooSlow, QString::fromUtf8("服务器响应时间过长。"));
    const QStringList chinese = failureTexts();
    for (qsizetype i = 0; i < chinese.size(); ++i) {
        // A text left in English by mistake fails here. Comparing by index works because both
        // lists come from failureTexts() and so have the same order.
        EXPECT_NE(chinese[i], english[i]) << english[i].toStdString();
        // The same places for the same values.
        for (const char* mark : { "%1", "%2" })
            EXPECT_EQ(chinese[i].contains(QLatin1String(mark)), english[i].contains(QLatin1String(mark)))
                << english[i].toStdString();
    }
    // These languages are expected to have no failure wording of their own, so a translation added
    // for one of them has to change this check too.
    for (int id : { 1028, 1031, 1036, 3076 }) {
        LoadUpdaterTexts(id);
        EXPECT_EQ(failureTexts(), english) << id;
    }
}

// Qt's own buttons in the updater's message boxes follow the updater's language.
TEST(UpdaterTexts, QtButtonsFollowTheLanguage)
{
    LoadUpdaterTexts(2052);
    EXPECT_EQ(yesButton(), QString::fromUtf8("是(&Y)"));
    LoadUpdaterTexts(1031);
    EXPECT_EQ(yesButton(), "&Ja");
    LoadUpdaterTexts(1033);
    EXPECT_EQ(yesButton(), "&Yes");
}

} // namespace

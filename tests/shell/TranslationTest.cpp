#include "base/QtTranslation.h"
#include "engine/uWallPaper.h"
#include "manager/uFmAddFolder.h"
#include "manager/uFmImageManager.h"
#include "online/uQuorlyAds.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/options/ModalDialog.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/WindowWalk.h"
#include "tests/support/QtPrinters.h"
#include "ui_uFmAddFolder.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

// Everything on the screen in Chinese when the language is Chinese: the windows' own texts
// from the language file, Qt's dialogs and buttons from Qt's translation.
class TranslationTest : public ::testing::Test {
protected:
    TranslationTest()
    {
        fixture.language.LoadFromFile(
            qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/languages/Chinese.lng"));
        EXPECT_TRUE(platform::useQtTranslation(QtLocaleForLanguage(QStringLiteral("Chinese"))));
        fixture.start();
        // The ad comes from the server in whatever language it has.
        allowed.append(DefaultAd(fixture.config().WebSiteUrl()).AdText);
    }
    ~TranslationTest() override
    {
        platform::useQtTranslation(QString());
        MessageBoxes::setShowing(false);
        FileDialogs::setShowing(false);
    }

    // The texts of a dialog of Qt's that a command opens, taken while it is open; then it is
    // closed as with Esc, so the command goes on.
    QStringList textsOfTheDialogOpenedBy(const std::function<void()>& command)
    {
        QStringList texts;
        onModalDialog<QDialog>([&texts](QDialog& dialog) {
            texts = windowwalk::visibleTexts(&dialog) + windowwalk::accessibleTexts(&dialog);
            dialog.reject();
        });
        command();
        EXPECT_FALSE(texts.isEmpty());
        return texts;
    }

    MainWindowFixture fixture;
    QStringList allowed;
};

TEST_F(TranslationTest, EveryWindowShowsAndTellsOnlyChinese)
{
    int windows = 0;
    windowwalk::forEachWindow(fixture, [this, &windows](const QString& name, QWidget& window) {
        ++windows;
        EXPECT_EQ(windowwalk::untranslated(windowwalk::visibleTexts(&window), allowed), QStringList())
            << name.toStdString();
        EXPECT_EQ(windowwalk::untranslated(windowwalk::accessibleTexts(&window), allowed), QStringList())
            << name.toStdString();
    });
    EXPECT_EQ(windows, 13);
}

TEST_F(TranslationTest, QtsOwnDialogsSpeakChineseToo)
{
    TFmMain& main = *fixture.main;
    TFmImagesManger manager(
        &main, fixture.config(), fixture.language, main.wallPaper()->catalogs(), [](const QUrl&) {});
    manager.show();
    QApplication::processEvents();
    MessageBoxes::setShowing(true);
    FileDialogs::setShowing(true);

    const QStringList prompt = textsOfTheDialogOpenedBy([&manager] { manager.actNewCatalog->trigger(); });
    EXPECT_TRUE(prompt.contains(fixture.language.FmImgMgrAlertInputNewCatName())) << prompt.join(" | ").toStdString();
    EXPECT_EQ(windowwalk::untranslated(prompt, allowed), QStringList());

    const QStringList question = textsOfTheDialogOpenedBy([&manager] { manager.actDelCatalog->trigger(); });
    EXPECT_TRUE(question.contains(fixture.language.FmImgMgrAlertDelCat()));
    EXPECT_EQ(windowwalk::untranslated(question, allowed), QStringList());

    // The file chooser of "Add Images", with the names of the picture formats.
    const QStringList pictures = textsOfTheDialogOpenedBy([&manager] { manager.actAddWallpaper->trigger(); });
    EXPECT_TRUE(pictures.contains(WithoutMnemonic(fixture.language.FmImgMgrbtnAddPicFile_Caption())));
    EXPECT_TRUE(std::any_of(pictures.cbegin(), pictures.cend(), [this](const QString& text) {
        return text.startsWith(fixture.language.FmImgMgrFilterJpeg() + QStringLiteral(" (*.jpg"));
    })) << pictures.join(" | ").toStdString();
    EXPECT_EQ(windowwalk::untranslated(pictures, allowed), QStringList());

    // The folder chooser of "Add Folder".
    TFmAddFolder addFolder(&manager, fixture.language);
    const QStringList folders = textsOfTheDialogOpenedBy([&addFolder] { addFolder.ui().btnSelectFolder->click(); });
    EXPECT_TRUE(folders.contains(fixture.language.FmAddFolderSelectFolderTitle()));
    EXPECT_EQ(windowwalk::untranslated(folders, allowed), QStringList()) << folders.join(" | ").toStdString();
}

// The walk tells an English text from a Chinese one, and lets names, paths and addresses be.
TEST(UntranslatedTexts, AreTheOnesWithLatinLettersBeyondNamesPathsAndAddresses)
{
    const QStringList texts { QString::fromUtf8("壁纸管理"), QStringLiteral("Wallpaper Management"),
        QString::fromUtf8("开机时自动启动 Wallpaper Tessaly"), QString::fromUtf8("JPEG 图像文件 (*.jpg *.jpeg *.jpe)"),
        QStringLiteral("1920 x 1080"), QStringLiteral("38 KB"), QStringLiteral("1.25 MB"),
        QStringLiteral("/tmp/home/Pictures/Holiday 1.jpg"), QStringLiteral("https://www.quorly.com"),
        QStringLiteral("support@quorly.com"), QString::fromUtf8("添加文件 — Quorly Wallpaper Tessaly"),
        QStringLiteral("Cancel"), QString::fromUtf8("确定 OK"), QStringLiteral("www.quorly.com - Useful Softwares") };
    EXPECT_EQ(windowwalk::untranslated(texts, { QStringLiteral("www.quorly.com - Useful Softwares") }),
        (QStringList { "Wallpaper Management", "Cancel", QString::fromUtf8("确定 OK") }));
}

} // namespace

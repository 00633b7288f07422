// Qt's own dialogs follow the program's language: the buttons of message boxes and the file
// and folder choosers come from Qt's translations for the language the settings name.
#include "base/QtTranslation.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestConfigLocations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The names are compared without regard to case, and the mapping accepts both the language files'
// names and locale codes.
TEST(QtLocaleForLanguageTest, NamesOfLanguageFilesAndLocales)
{
    // An empty locale is expected for English ("English", "en_GB"), for an unknown name and for an
    // empty one. "de" shows that a bare language code gains a country, while "pt_BR" is kept as it
    // is.
    const struct {
        const char* language;
        const char* locale;
    } rows[] = {
        { "Chinese", "zh_CN" },
        { "chinese", "zh_CN" },
        { "English", "" },
        { "German", "de_DE" },
        { "Japanese", "ja_JP" },
        { "de", "de_DE" },
        { "pt_BR", "pt_BR" },
        { "en_GB", "" },
        { "Klingon", "" },
        { "", "" },
    };
    // The language is printed on failure because several rows expect the same locale, so the
    // locale alone would not tell which row failed.
    for (const auto& row : rows)
        EXPECT_EQ(QtLocaleForLanguage(QString::fromLatin1(row.language)), QString::fromLatin1(row.locale))
            << row.language;
}

class QtTranslationTest : public ::testing::Test {
protected:
    // A Qt translation belongs to the whole process, not to this fixture, so the test ends by
    // asking for none. Otherwise Chinese buttons would reach later tests that expect "&Yes".
    ~QtTranslationTest() override { platform::useQtTranslation(QString()); }

    // Starts the way the program does, with the shipped language file named `language`.
    void startWith(const QString& language)
    {
        // The language file comes from the source tree; without MIREVO_SOURCE_DIR the path is
        // wrong and the copy below fails.
        const QString shipped
            = qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/languages/") + language + ".lng";
        QDir().mkpath(home.appPath() + QStringLiteral("languages"));
        // QFile::copy does not overwrite, so a file of that name from an earlier start has to go
        // first.
        QFile::remove(home.appPath() + QStringLiteral("languages/") + language + ".lng");
        ASSERT_TRUE(QFile::copy(shipped, home.appPath() + QStringLiteral("languages/") + language + ".lng"));
        // The setting must be written before the load, which takes the language from it. A second
        // call in the same test replaces the first language.
        config.iniFile().writeString(TConfig::kSection, QStringLiteral("Language"), language);
        ASSERT_TRUE(LoadLanguageAtStart(config, texts));
    }

    // A new box is built on every call, so its button texts come from the translation in force at
    // that moment. The order is Yes, No, Ok, Cancel, and the tests compare by it.
    static QStringList messageBoxButtons()
    {
        // The four flags must cover the four lookups below: button() returns null for a button the
        // box does not have.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Hint"), QStringLiteral("?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        return { box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text() };
    }

    // The file chooser as Qt draws it itself: its "Open" button and the label of its folder list.
    static QStringList fileChooserTexts()
    {
        QFileDialog chooser;
        // A native chooser has no Qt child widgets, so the two lookups below would find nothing.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setAcceptMode(QFileDialog::AcceptOpen);
        const auto* buttons = chooser.findChild<QDialogButtonBox*>();
        const auto* lookIn = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        // An empty list instead of a null dereference; the callers notice it by the list's size or
        // content.
        if (!buttons || !lookIn)
            return {};
        return { buttons->button(QDialogButtonBox::Open)->text(), lookIn->text() };
    }

    TempHome home;
    // Declared after home, since its initializer takes the locations from there.
    TConfig config { testConfigLocations(home) };
    TLanguageObject texts;
};

TEST_F(QtTranslationTest, ChineseGivesChineseButtonsAndFileChoosers)
{
    startWith(QStringLiteral("Chinese"));
    const QStringList buttons = messageBoxButtons();
    EXPECT_EQ(buttons,
        (QStringList { QString::fromUtf8("是(&Y)"), QString::fromUtf8("否(&N)"), QString::fromUtf8("确定"),
            QString::fromUtf8("取消") }));
    const QStringList chooser = fileChooserTexts();
    // Stops the test before at(0) and at(1) would reach past the end of an empty list.
    ASSERT_EQ(chooser.size(), 2);
    EXPECT_EQ(chooser.at(0), QString::fromUtf8("打开(&O)"));
    EXPECT_EQ(chooser.at(1), QString::fromUtf8("查找范围："));
}

TEST_F(QtTranslationTest, EnglishLeavesQtInEnglishAgain)
{
    startWith(QStringLiteral("Chinese"));
    // Shows that Chinese really was in force; without it the English checks below would also pass
    // if the first start had changed nothing.
    ASSERT_NE(messageBoxButtons().first(), "&Yes");
    startWith(QStringLiteral("English"));
    EXPECT_EQ(messageBoxButtons(), (QStringList { "&Yes", "&No", "OK", "Cancel" }));
    EXPECT_EQ(fileChooserTexts(), (QStringList { "&Open", "Look in:" }));
}

TEST(QtTranslation, ALanguageQtDoesNotKnowLeavesItInEnglish)
{
    // The refusal is reported as false, and the box below is still built with Qt's own English
    // texts.
    EXPECT_FALSE(platform::useQtTranslation(QStringLiteral("tlh")));
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Yes");
}

} // namespace

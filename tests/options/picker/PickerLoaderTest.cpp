/*
 * Runs the picker from its library inside the test process, through the same call the program
 * uses, and checks both a successful pick and a missing library. The picker is a modal dialog and
 * the call returns only after it closes, so whatever watches or closes it must be set up as a
 * timer beforehand. Message boxes are recorded and read back from their history.
 */
#include "options/picker/FillImagePicker.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/options/picker/PickerFixture.h"
#include "tests/support/TestConfigLocations.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

class PickerLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
    }
    void TearDown() override { MessageBoxes::setShowing(true); }

    TempHome home;
    TConfig config { testConfigLocations(home) };
    TLanguageObject language;
};

TEST_F(PickerLoader, ThePickerFromTheLibraryAsksTheSiteForItsPageAndReplacesTheProgramsPicture)
{
    // The library is looked for in the program folder; the test for a missing library simply
    // leaves out this link.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("MIREVO_BIN_DIR") + QLatin1Char('/') + kFillImagePickerLibrary,
        config.AppPath() + kFillImagePickerLibrary));
    PickerFixture site;
    // The page navigates to the marker address as soon as it has loaded, so the pick needs no
    // click.
    site.serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:sea.jpg';").arg(site.m_server.baseUrl()));
    config.iniFile().writeString(TConfig::kSection, QStringLiteral("WebSite"), site.m_server.baseUrl());
    const QString target = config.AppPath() + QStringLiteral("images/fill_in_blank_space.jpg");
    QDir().mkpath(config.AppPath() + QStringLiteral("images"));
    // QFile::copy() creates no folders, so the images folder has to be made first.
    ASSERT_TRUE(QFile::copy(site.target(), target));

    int reapplied = 0;
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && seen.isEmpty())
            seen = modal->objectName() + QLatin1Char('|') + modal->windowTitle();
        // The dialog is closed only after the callback has run; closing it earlier could end the
        // picker before the picture is replaced.
        if (modal && reapplied > 0)
            modal->close();
    });
    poll.start(50);
    // If the pick never comes, this closes the dialog after a minute, so the test fails on its
    // expectations instead of hanging. It captures nothing because it may fire after the test has
    // returned.
    QTimer::singleShot(60000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });

    openFillImagePicker(nullptr, config, language, QStringLiteral("fill_in_blank_space.jpg"), [&] { ++reapplied; });

    EXPECT_EQ(seen, QStringLiteral("FmSelFillBlankImg|") + language.FmSelFillBlankImgCaption());
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(PickerFixture::bytesOf(target), site.m_sea);
    const QStringList requests = site.m_server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first(),
        QStringLiteral("/sel_fill_blank_img.php?clang=%1&appver=%2").arg(GetSystemLanguageId(), GetAppVersion()));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(PickerLoader, AMissingLibraryIsReportedAndTheProgramGoesOn)
{
    openFillImagePicker(nullptr, config, language, QStringLiteral("fill_in_blank_space.jpg"), [] {});

    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).icon, QMessageBox::Critical);
    EXPECT_TRUE(shown.at(0).text.contains(QLatin1String("picture picker cannot be started")))
        << shown.at(0).text.toStdString();
}

} // namespace

#include "options/picker/FillImagePicker.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/options/picker/PickerFixture.h"
#include "tests/support/TestConfigLocations.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

class PickerLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
        config.iniFile().writeString(TConfig::kSection, QStringLiteral("WebSite"), refusingSite().toString());
    }
    void TearDown() override { MessageBoxes::setShowing(true); }

    TempHome home;
    TConfig config { testConfigLocations(home) };
    TLanguageObject language;
};

TEST_F(PickerLoader, OpensThePickerFromTheLibraryInTheProgramFolder)
{
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("MIREVO_BIN_DIR") + QLatin1Char('/') + kFillImagePickerLibrary,
        config.AppPath() + kFillImagePickerLibrary));
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->objectName() + QLatin1Char('|') + modal->windowTitle();
            modal->close();
        }
    });
    poll.start(50);

    openFillImagePicker(nullptr, config, language, QStringLiteral("fill_in_blank_space.jpg"), [] {});

    EXPECT_EQ(seen, QStringLiteral("FmSelFillBlankImg|") + language.FmSelFillBlankImgCaption());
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

/*
 * Opens the two options dialogs under four pairings of language and font size and checks that no
 * caption is cut off. The parameterized fixture loads the language and enlarges the application
 * font before a test body constructs its dialog, so the dialog is laid out with both. The shared
 * helper then walks the dialog's controls and compares the size each one got with the size it asks
 * for.
 */
#include "options/uFmCatalogOption.h"
#include "options/uFmOptions.h"
#include "tests/options/OptionsFixture.h"
#include "ui_uFmOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>

namespace {

// Every caption fits its control: each control got at least the size it asks for, and a
// word-wrapped label is tall enough for its lines at its width.
void expectNothingClipped(QWidget& window, const std::string& where)
{
    // Showing a window or changing a tab posts layout work; until it is processed, the controls
    // still have their earlier sizes.
    QApplication::processEvents();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Controls on a tab page that is not current count as hidden and are skipped, so a dialog
        // with tabs needs one call for each tab.
        if (!control->isVisibleTo(&window))
            continue;
        if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control)
            && !qobject_cast<QComboBox*>(control) && !qobject_cast<QTabBar*>(control))
            continue;
        const QSize hint = control->minimumSizeHint();
        const auto* label = qobject_cast<QLabel*>(control);
        const std::string name = where + " " + control->objectName().toStdString();
        // The height of a wrapped label depends on the width it was given, so it is measured by
        // heightForWidth() instead of by its size hint.
        if (label && label->wordWrap()) {
            EXPECT_GE(control->height(), label->heightForWidth(control->width())) << name;
            continue;
        }
        EXPECT_GE(control->width(), hint.width()) << name;
        EXPECT_GE(control->height(), hint.height()) << name;
    }
}

struct LayoutCase {
    const char* name;
    const char* languageFile; // empty: the built-in English texts
    double fontScale;
};

class OptionsLayoutTest : public OptionsTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        if (*GetParam().languageFile) {
            fixture.language.LoadFromFile(
                qEnvironmentVariable("MIREVO_SOURCE_DIR") + "/assets/languages/" + GetParam().languageFile);
        }
        // The application font is shared by the whole process, so the old one is kept for
        // TearDown() to put back; otherwise a doubled font would carry over into later tests.
        m_font = QApplication::font();
        QFont larger = m_font;
        larger.setPointSizeF(m_font.pointSizeF() * GetParam().fontScale);
        QApplication::setFont(larger);
    }
    void TearDown() override { QApplication::setFont(m_font); }

    QFont m_font;
};

TEST_P(OptionsLayoutTest, OptionsDialogShowsEveryCaptionWhole)
{
    TFmOptions dialog(&main(), config(), fixture.language, &engine().catalogs(), [](qint64) {});
    dialog.show();
    expectNothingClipped(dialog, "general tab");
    dialog.ui().PageControl1->setCurrentWidget(dialog.ui().tsWallpaperOpts);
    expectNothingClipped(dialog, "wallpaper tab");
}

TEST_P(OptionsLayoutTest, CatalogOptionsDialogShowsEveryCaptionWhole)
{
    TFmCatalogOption dialog(
        &main(), config(), fixture.language, main().wallPaper()->catalogs(), [](QWidget*, const QString&) {});
    dialog.setCatalogID(config().DftCatalogID());
    dialog.show();
    expectNothingClipped(dialog, "catalog options");
}

INSTANTIATE_TEST_SUITE_P(Texts, OptionsLayoutTest,
    ::testing::Values(LayoutCase { "english", "", 1.0 }, LayoutCase { "chinese", "Chinese.lng", 1.0 },
        LayoutCase { "englishDoubleSize", "", 2.0 }, LayoutCase { "chineseDoubleSize", "Chinese.lng", 2.0 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

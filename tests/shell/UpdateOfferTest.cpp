// The answer of the update check carried out on the application's thread: the question in the
// program's language, the updater's start and the end of the program.
#include "shell/UpdateOffer.h"
#include "settings/uLanguageObject.h"
#include "tests/support/QtPrinters.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Ends with a slash; the expected program path is this text followed directly by "update".
const QString kFolder = QStringLiteral("/opt/mirevo/");
const QString kNewVersion
    = QStringLiteral("There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");

// Runs OfferUpdate with the boxes switched off, so that a test sets the answer beforehand and
// reads the box from the history afterwards. The state of MessageBoxes is static and outlives a
// test, which is why it is set and cleared on both sides of each one.
class UpdateOfferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
    }
    void TearDown() override
    {
        MessageBoxes::clearHistory();
        MessageBoxes::setShowing(true);
    }

    // Records what would start and end instead of doing it.
    UpdateOfferActions recording()
    {
        // Both callbacks write to the same list, so the order of start and end can be checked too.
        // They capture this and must not be called after the test object is gone.
        UpdateOfferActions actions;
        actions.startUpdater = [this](const QString& program, const QStringList& arguments, const QString& folder) {
            // Joins the call into one line. With no arguments nothing stands between program and
            // folder: "start /opt/mirevo/update in /opt/mirevo/".
            events.append((QStringList { "start", program } + arguments + QStringList { "in", folder }).join(' '));
        };
        actions.endProgram = [this] { events.append(QStringLiteral("end")); };
        return actions;
    }

    TLanguageObject language;
    QStringList events;
};

// One offer with the answer given to its box, and the box and events expected from it. NoButton as
// the answer means that none is set beforehand.
struct OfferRow {
    const char* what;
    UpdateOffer offer;
    QMessageBox::StandardButton answer;
    QString text; // empty: no box
    QMessageBox::StandardButtons buttons;
    QStringList events;
};

TEST_F(UpdateOfferTest, TheBoxAndWhatFollowsItForEachOffer)
{
    using Kind = UpdateOffer::Kind;
    const QString started = QStringLiteral("start /opt/mirevo/update in /opt/mirevo/");
    const OfferRow rows[] = {
        { "nothing", { Kind::Nothing, {} }, QMessageBox::NoButton, {}, {}, {} },
        { "no new version", { Kind::NoNewVersion, {} }, QMessageBox::NoButton, "No new version.", QMessageBox::Ok, {} },
        { "necessary", { Kind::TellThenUpdate, { "-necessary", "4" } }, QMessageBox::NoButton, kNewVersion,
            QMessageBox::Ok, { "start /opt/mirevo/update -necessary 4 in /opt/mirevo/", "end" } },
        { "asked, yes", { Kind::AskThenUpdate, {} }, QMessageBox::Yes, kNewVersion, QMessageBox::Yes | QMessageBox::No,
            { started, "end" } },
        { "asked, no", { Kind::AskThenUpdate, {} }, QMessageBox::No, kNewVersion, QMessageBox::Yes | QMessageBox::No,
            {} },
        { "asked, closed", { Kind::AskThenUpdate, {} }, QMessageBox::NoButton, kNewVersion,
            QMessageBox::Yes | QMessageBox::No, {} },
    };
    // The rows share one history and one event list, so both are emptied before each round;
    // otherwise the count of one box would fail from the second box on.
    for (const OfferRow& row : rows) {
        MessageBoxes::clearHistory();
        events.clear();
        // Without an answer, the "asked" kind must start nothing, as when the box is closed, while
        // the "necessary" kind starts the updater all the same because its box only has OK.
        if (row.answer != QMessageBox::NoButton)
            MessageBoxes::setNextAnswer(row.answer);
        OfferUpdate(row.offer, kFolder, language, recording());
        const QList<MessageBoxes::Shown> shown = MessageBoxes::history();
        if (row.text.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << row.what;
        } else {
            // An assertion rather than an expectation, since first() on an empty list is not
            // allowed.
            ASSERT_EQ(shown.size(), 1) << row.what;
            EXPECT_EQ(shown.first().title, "Hint") << row.what;
            EXPECT_EQ(shown.first().text, row.text) << row.what;
            EXPECT_EQ(shown.first().icon, QMessageBox::Information) << row.what;
            EXPECT_EQ(shown.first().buttons, row.buttons) << row.what;
        }
        EXPECT_EQ(events, row.events) << row.what;
    }
}

TEST_F(UpdateOfferTest, TheQuestionSpeaksTheProgramsLanguage)
{
    // If the file were not loaded, the box and the language object could still agree on an English
    // text. The literal Chinese words below rule that out.
    language.LoadFromFile(qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/languages/Chinese.lng"));
    MessageBoxes::setNextAnswer(QMessageBox::No);
    OfferUpdate({ UpdateOffer::Kind::AskThenUpdate, {} }, kFolder, language, recording());
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().title, QString::fromUtf8("提示"));
    EXPECT_EQ(MessageBoxes::history().first().text, language.UpdateCheckNewVersion());
    EXPECT_TRUE(MessageBoxes::history().first().text.contains(QString::fromUtf8("新版本")));
}

// The box a person sees, on the application's thread, taking a click; a running program
// (boxes shown) keeps no history of them.
TEST_F(UpdateOfferTest, ThePersonClicksYesOnTheRealBox)
{
    MessageBoxes::setShowing(true);
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Has to be queued before OfferUpdate, which does not return until the box is answered. The
    // timer fires inside the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Copied out before the click, because the click ends the box and the checks run after it.
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    OfferUpdate({ UpdateOffer::Kind::AskThenUpdate, {} }, kFolder, language, recording());
    EXPECT_EQ(title, "Hint");
    EXPECT_EQ(text, kNewVersion);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(events, (QStringList { "start /opt/mirevo/update in /opt/mirevo/", "end" }));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

} // namespace

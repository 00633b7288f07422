/*
 * Drives the fill-blank picture picker against a local HTTP test server and checks which bytes end
 * up in the target file. A test scripts the server first, then opens the window, then waits on its
 * signals while the event loop runs the page. The served page navigates by script to the marker
 * followed by a file name, which makes the window start a download that either replaces the target
 * or leaves it alone. When the site has no usable page, the window shows its built-in tiles, and
 * clicks on those are simulated through JavaScript. Counters in the fixture class record how the
 * transfers ended.
 */
#include "options/picker/SelectionPage.h"
#include "options/picker/uFmDownloadBkgImg.h"
#include "options/picker/uFmSelFillBlankImg.h"
#include "settings/uLanguageObject.h"
#include "tests/options/picker/PickerFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

// Upper bound for the waits on signals and conditions. They return as soon as the event arrives,
// so the large value slows down only a failing run.
constexpr int kWaitMs = 30000;
// Where the server is asked for the picture when the page picks "sea.jpg". Behaviours, bodies and
// redirects are registered under this path, so it must match the address that the downloader
// builds from the name.
const QString kSeaPath = QStringLiteral("/images/fill_blank_bkg/sea.jpg");

class PickerWindow : public ::testing::Test, public PickerFixture {
protected:
    // Counting is connected before the window is shown, so no ended transfer is missed. The lambda
    // writes to the fixture, so the returned window must not outlive it; the tests keep it in a
    // local variable.
    std::unique_ptr<TFmSelFillBlankImg> open(const QUrl& site)
    {
        auto picker = std::make_unique<TFmSelFillBlankImg>(nullptr, request(site));
        QObject::connect(picker.get(), &TFmSelFillBlankImg::transferEnded, [this](bool replaced) {
            ++m_transfers;
            m_replacements += replaced ? 1 : 0;
        });
        picker->show();
        return picker;
    }

    QUrl site() const { return QUrl(m_server.baseUrl()); }

    // Counts exact matches in the server's list of requests, so fetching the same picture twice
    // gives 2.
    qsizetype requestsFor(const QString& path) const { return m_server.requestedPaths().count(path); }

    int m_transfers = 0; // ended either way
    int m_replacements = 0; // ended with the picture in place
};

TEST_F(PickerWindow, APickOnTheSitesPageDownloadsThePictureOnceAndReplacesTheTarget)
{
    // The marker is appended straight to the base URL, which works because that URL ends in a
    // slash.
    serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:sea.jpg';").arg(m_server.baseUrl()));
    const auto picker = open(site());
    // A spy records only what is emitted after its construction, so it is made before the wait
    // that lets the page load and run its script.
    QSignalSpy handled(picker.get(), &TFmSelFillBlankImg::pickHandled);

    ASSERT_TRUE(handled.wait(kWaitMs));
    // On failure the message lists the requested paths, which shows whether the picture was
    // fetched twice or under another address.
    EXPECT_EQ(requestsFor(kSeaPath), 1) << m_server.requestedPaths().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(targetBytes(), m_sea);
    EXPECT_EQ(m_replacements, 1);
    // Asked for as it is, so that the bytes counted are the bytes that arrive.
    EXPECT_EQ(m_server.headersFor(kSeaPath).value("accept-encoding"), "identity");
    EXPECT_FALSE(picker->showsBuiltInPage());
    EXPECT_TRUE(picker->isVisible()); // open for another pick
}

TEST_F(PickerWindow, ARedirectWithinTheWebIsFollowed)
{
    // A different picture from the one at the sea path, so equal bytes at the end prove that the
    // redirect was followed. It is a PNG while the target is named .jpg: the bytes are stored as
    // they came, without conversion.
    const QByteArray moved
        = bytesOf(testpictures::write(siteRoot() + QStringLiteral("/images/fill_blank_bkg/moved.png"),
            testpictures::solid(QSize(16, 16), Qt::green), "png"));
    m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Redirect);
    m_server.redirectTo(kSeaPath, (m_server.baseUrl() + QStringLiteral("images/fill_blank_bkg/moved.png")).toUtf8());
    serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:sea.jpg';").arg(m_server.baseUrl()));
    const auto picker = open(site());
    QSignalSpy handled(picker.get(), &TFmSelFillBlankImg::pickHandled);

    ASSERT_TRUE(handled.wait(kWaitMs));
    EXPECT_EQ(targetBytes(), moved);
}

// A page cannot write such an address itself ("select_bkg_img" is no scheme, so the browser
// resolves it against the page and the marker no longer starts it): the page is asked directly.
class ExposedSelectionPage : public SelectionPage {
public:
    using SelectionPage::acceptNavigationRequest;
    using SelectionPage::SelectionPage;
};

TEST_F(PickerWindow, AnAddressThatBeginsWithTheMarkerIsLeftToTheBrowser)
{
    // Declared before the page, because a web engine profile has to outlive the pages that use it.
    QWebEngineProfile profile;
    QStringList picked;
    ExposedSelectionPage page(&profile, nullptr, [&](const QString& name) { picked << name; });

    // True lets the browser carry on with the navigation, and the callback must not be given a
    // name for it.
    EXPECT_TRUE(page.acceptNavigationRequest(
        QUrl(QStringLiteral("select_bkg_img:sea.jpg")), QWebEnginePage::NavigationTypeLinkClicked, true));
    // Here the marker follows the site's address, so the page refuses the navigation and hands
    // over only the part after the marker, "sea.jpg".
    EXPECT_FALSE(page.acceptNavigationRequest(QUrl(m_server.baseUrl() + QStringLiteral("select_bkg_img:sea.jpg")),
        QWebEnginePage::NavigationTypeLinkClicked, true));
    // Lets the event loop run, so that a name reported late, including an unwanted second one, is
    // in the list before it is compared.
    QTest::qWait(100);
    EXPECT_EQ(picked, QStringList { QStringLiteral("sea.jpg") });
}

TEST_F(PickerWindow, ASiteWithoutTheSelectionPageShowsOurPage)
{
    const auto picker = open(site()); // nothing is served at the page's path: 404
    QSignalSpy shown(picker.get(), &TFmSelFillBlankImg::pageShown);
    ASSERT_TRUE(shown.wait(kWaitMs));
    EXPECT_TRUE(picker->showsBuiltInPage());
    EXPECT_EQ(shown.first().first().toBool(), true) << "the site's error page counts as no page";
    // Exactly one request: the window falls back after the first failed answer and does not ask
    // the site again.
    EXPECT_EQ(requestsFor(QStringLiteral("/sel_fill_blank_img.php")), 1);
}

// A failed pick: the downloader stays open with the reason, the target keeps every byte and
// no temporary file is left beside it.
struct FailureCase {
    // Used as the suffix of the test's name, so it must be unique and consist of letters and
    // digits.
    const char* what;
    // Pasted into a single-quoted JavaScript string, so it must not contain a quote or a
    // backslash.
    const char* pickedName;
    // Runs before the selection page is served and the window is opened, so the server already
    // misbehaves when the pick arrives.
    std::function<void(PickerFixture&)> arrange;
    // The reason shown; nothing for the network's own words.
    std::function<QString(const FillImagePickerTexts&)> reason = {};
    bool closeWhileRunning = false; // the user closes the downloader during the transfer
    int deadlineMs = TFmDownloadBkgImg::kDeadlineMs; // for the whole transfer
};

// Expected text for the three cases that exceed the size limit. The limit is kept in bytes and
// shown in whole MiB, by integer division.
QString tooLarge(const FillImagePickerTexts& texts)
{
    return texts.tooLarge.arg(TFmDownloadBkgImg::kMaxBody / (1024 * 1024));
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.what;
}

class FailedPick : public PickerWindow, public ::testing::WithParamInterface<FailureCase> { };

// Runs each case along one of two routes: wait for the error text and then close the downloader,
// or close it in mid-transfer. Both must end with a handled pick, no replacement and an untouched
// folder.
TEST_P(FailedPick, LeavesTheTargetByteForByte)
{
    GetParam().arrange(*this);
    // Both values go into one arg() call, so a percent sign inside the first is not mistaken for
    // the second placeholder.
    serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:%2';")
                           .arg(m_server.baseUrl(), QString::fromUtf8(GetParam().pickedName)));
    const auto picker = open(site());
    QSignalSpy handled(picker.get(), &TFmSelFillBlankImg::pickHandled);
    // The downloader exists only once the page's script has run and the pick has been taken up, so
    // its limits can't be set any earlier.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->downloader() != nullptr; }, kWaitMs));
    TFmDownloadBkgImg* downloader = picker->downloader();
    // One second, which is the 1 in the text expected by the Stalled case. In the same way the
    // deadline of 3000 ms appears as 3 in PastTheDeadline.
    downloader->setStallTimeout(1000);
    downloader->setDeadline(GetParam().deadlineMs);

    if (GetParam().closeWhileRunning) {
        // Closing must hit a running transfer, so wait until the server has begun to send.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.dripStarted(); }, kWaitMs));
        downloader->close();
        QTest::qWait(1000); // the drip would go on if the transfer were still running
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !downloader->errorText().isEmpty(); }, kWaitMs));
        EXPECT_TRUE(downloader->isVisible());
        // Checked while the error is still on display and again after closing, so neither the
        // failure nor the closing may touch the target.
        EXPECT_EQ(targetBytes(), m_original);
        if (GetParam().reason) {
            EXPECT_EQ(downloader->errorText(), GetParam().reason(fillImagePickerTexts(TLanguageObject())));
        }
        // The failure has already ended the transfer, although the downloader is still open.
        EXPECT_EQ(m_transfers, 1);
        downloader->close();
    }
    // The signal may have come during close() or the wait after it. QSignalSpy::wait() waits for a
    // further emission, so the count is looked at first.
    ASSERT_TRUE(handled.count() == 1 || handled.wait(kWaitMs));
    EXPECT_EQ(targetBytes(), m_original);
    EXPECT_EQ(m_replacements, 0);
    // Hidden and system files are included, so a temporary file whose name starts with a dot would
    // be found too.
    const QStringList leftovers = QDir(imagesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(leftovers, QStringList { QStringLiteral("fill_in_blank_space.jpg") });
}

INSTANTIATE_TEST_SUITE_P(Transfers, FailedPick,
    ::testing::Values(
        FailureCase { "NotFound", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::NotFound); } },
        FailureCase { "NotAPicture", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBody(kSeaPath, "<html><body>Sorry, moved.</body></html>"); },
            [](const FillImagePickerTexts& texts) { return texts.notAPicture; } },
        FailureCase { "CutOff", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::ShortBody); } },
        FailureCase { "Stalled", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Silent); },
            [](const FillImagePickerTexts& texts) { return texts.stalled.arg(1); } },
        // Never 1 s without a byte, but slower than the whole transfer may take.
        FailureCase { "PastTheDeadline", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Drip); },
            [](const FillImagePickerTexts& texts) { return texts.tooSlow.arg(3); }, false, 3000 },
        FailureCase { "ClosedWhileDripping", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Drip); }, {}, true },
        FailureCase { "RedirectToFile", "sea.jpg",
            [](PickerFixture& f) {
                // A real, readable picture, so following the redirect to the local file would
                // succeed and visibly change the target.
                const QString local = testpictures::write(
                    f.siteRoot() + QStringLiteral("/local.png"), testpictures::solid(QSize(8, 8), Qt::red), "png");
                f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Redirect);
                f.m_server.redirectTo(kSeaPath, QUrl::fromLocalFile(local).toEncoded());
            } },
        FailureCase { "Oversized", "sea.jpg",
            [](PickerFixture& f) {
                f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::OversizedBody);
                // One MiB beyond the limit, so the body is too large whatever the size of the
                // picture itself.
                f.m_server.setPadding(TFmDownloadBkgImg::kMaxBody + 1024 * 1024);
            },
            tooLarge },
        FailureCase { "Endless", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::EndlessChunked); },
            tooLarge },
        FailureCase { "AnnouncedAs100GiB", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::HugeAnnounced); },
            tooLarge },
        FailureCase { "Encoded", "sea.jpg",
            [](PickerFixture& f) { f.m_server.setBehaviour(kSeaPath, HttpTestServer::Behaviour::Encoded); },
            [](const FillImagePickerTexts& texts) { return texts.encoded.arg(QStringLiteral("gzip")); } },
        FailureCase { "NameLeavingTheFolder", "../secret.jpg",
            [](PickerFixture& f) {
                // Placed exactly where the name would lead: /images/fill_blank_bkg/../secret.jpg
                // is /images/secret.jpg. The case therefore can't pass merely because there is
                // nothing to fetch.
                testpictures::write(f.siteRoot() + QStringLiteral("/images/secret.jpg"),
                    testpictures::solid(QSize(8, 8), Qt::blue), "jpeg");
            } }),
    [](const auto& info) { return std::string(info.param.what); });

class BuiltInPage : public PickerWindow {
protected:
    // Opens the picker on an address that refuses connections and returns once the built-in page
    // can be clicked.
    std::unique_ptr<TFmSelFillBlankImg> openRefused()
    {
        auto picker = open(QUrl(HttpTestServer::refusingBaseUrl()));
        QSignalSpy loads(picker->browser()->page(), &QWebEnginePage::loadFinished);
        const bool shown = QTest::qWaitFor(
            [&] {
                // Both conditions are needed: the flag alone doesn't say that the page's elements
                // exist yet, and the refused load also ends in loadFinished, but with false.
                return picker->showsBuiltInPage()
                    && std::any_of(
                        loads.begin(), loads.end(), [](const QList<QVariant>& load) { return load.at(0).toBool(); });
            },
            kWaitMs);
        // ASSERT_TRUE can't be used in a function that returns a value, so callers that depend on
        // the page check it again.
        EXPECT_TRUE(shown);
        return picker;
    }

    // Clicks an element and returns once the pick has been handled. The selector is placed between
    // single quotes, so it may use only double quotes itself. It suits only clicks that lead to a
    // pick; others would run into the timeout.
    void click(TFmSelFillBlankImg& picker, const QString& selector)
    {
        QSignalSpy handled(&picker, &TFmSelFillBlankImg::pickHandled);
        picker.browser()->page()->runJavaScript(QStringLiteral("document.querySelector('%1').click();").arg(selector));
        ASSERT_TRUE(handled.wait(kWaitMs));
    }
};

TEST_F(BuiltInPage, ARefusedSiteShowsOurTilesAndEachPickCopiesTheShippedTile)
{
    const auto picker = openRefused();
    ASSERT_TRUE(picker->showsBuiltInPage());
    click(*picker, QStringLiteral("a[title=\"sea waves\"]"));
    EXPECT_EQ(targetBytes(), bytesOf(tilesFolder() + QStringLiteral("sea-waves.jpg")));
    EXPECT_EQ(m_replacements, 1);

    // The picker stays open; a second pick replaces the first.
    click(*picker, QStringLiteral("a[title=\"plaid\"]"));
    EXPECT_EQ(targetBytes(), bytesOf(tilesFolder() + QStringLiteral("plaid.jpg")));
    EXPECT_EQ(m_replacements, 2);
}

TEST_F(BuiltInPage, APictureFromThisComputerReplacesTheTargetAndACancelledChoiceChangesNothing)
{
    const auto picker = openRefused();
    const QString chosen
        = testpictures::write(m_site.path() + QStringLiteral("/mine.png"), testpictures::pattern(QSize(32, 32)), "png");

    // No file has been set in m_chosenFile yet, so this click stands for a cancelled choice. It
    // runs the script directly because click() would wait for a signal that must not come.
    QTest::qWait(200);
    picker->browser()->page()->runJavaScript(QStringLiteral("document.querySelector('#choose').click();"));
    // Nothing announces that nothing happened, so a fixed time is given for a wrong reaction to
    // show.
    QTest::qWait(1500);
    EXPECT_EQ(picker->downloader(), nullptr);
    EXPECT_EQ(targetBytes(), m_original);

    // From here on the same button yields a picture, which must arrive byte for byte, still as a
    // PNG.
    m_chosenFile = chosen;
    click(*picker, QStringLiteral("#choose"));
    EXPECT_EQ(targetBytes(), bytesOf(chosen));
    EXPECT_EQ(m_replacements, 1);
}

} // namespace

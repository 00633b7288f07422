/*
 * Runs ad fetches against a local HTTP server and checks what ends up in the ad list, which the
 * whole process shares. In most tests fetchBody sets the reply, fetch waits for the end in its own
 * event loop, and AdList gives the result. The outcomes to keep apart are ads read from the feed,
 * the default ad alone when a reply holds no usable one, no ad when the body is empty or far too
 * big, and an untouched list when no server answers. The last tests need no server and cover the
 * pick, the default ad and the opening of addresses.
 */
#include "online/uQuorlyAds.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <set>

namespace {

// Handed to the fetch as its fallback, and also the exact result expected of DefaultAd further
// down, so the two must change together.
const TAdItem kDefault { QStringLiteral("www.quorly.com - Useful Softwares"),
    QStringLiteral("https://www.quorly.com/?from=ad") };

class AdFeedTest : public ::testing::Test {
protected:
    // The list outlives a fixture, so it is emptied on both sides of a test; otherwise ads of one
    // test would show up in the next.
    void SetUp() override { SetAdList({}); }
    void TearDown() override { SetAdList({}); }

    // Runs one fetch against `serverUrl` and waits for its end; false when it never ended.
    bool fetch(const QString& serverUrl)
    {
        QEventLoop loop;
        bool finished = false;
        StartGetAds(
            QStringLiteral("Quorly%20Wallpaper%20Tessaly"), QStringLiteral("1.0.0.1"),
            [&] {
                finished = true;
                loop.quit();
            },
            serverUrl, kDefault);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // The callback may already have run inside StartGetAds. A quit() before exec() has no
        // effect, so entering the loop then would wait for the 30 second timer.
        if (!finished)
            loop.exec();
        return finished;
    }

    TAddata fetchBody(const QByteArray& body)
    {
        server.setBody(QStringLiteral("/getad.php"), body);
        EXPECT_TRUE(fetch(server.baseUrl()));
        return AdList();
    }

    HttpTestServer server;
};

QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ads>" + items + "</ads>";
}

// Text and address go in unescaped, so a caller can pass markup but must escape a plain & itself.
QByteArray item(const QByteArray& text, const QByteArray& url)
{
    return "<aditem><adtext>" + text + "</adtext><adurl>" + url + "</adurl></aditem>";
}

TEST_F(AdFeedTest, ThreeCompleteItemsGiveThreeAdsInFeedOrder)
{
    const TAddata ads = fetchBody(
        feed(item("One", "https://a.example/1") + item("Two", "https://a.example/2") + item("Three", "http://a/3")));
    ASSERT_EQ(ads.size(), 3);
    EXPECT_EQ(ads[0], (TAdItem { "One", "https://a.example/1" }));
    EXPECT_EQ(ads[1], (TAdItem { "Two", "https://a.example/2" }));
    EXPECT_EQ(ads[2], (TAdItem { "Three", "http://a/3" }));

    std::set<QString> picked;
    // With an even pick, the chance that 200 draws miss one of three ads is about (2/3)^200, far
    // below one in 10^30, so this does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        TAdItem ad;
        GetRandomAd(ad, kDefault);
        picked.insert(ad.AdText);
    }
    EXPECT_EQ(picked, (std::set<QString> { "One", "Two", "Three" }));
}

TEST_F(AdFeedTest, RequestCarriesTheQueryInOrderAndTheHeaders)
{
    fetchBody(feed(item("One", "https://a.example/1")));
    ASSERT_EQ(server.requests().size(), 1);
    const QString target = server.requests().first();
    EXPECT_TRUE(target.startsWith("/getad.php?clang=")) << target.toStdString();
    // The name was passed in already encoded: %20 must arrive as it is, not encoded again as
    // %2520.
    EXPECT_TRUE(target.endsWith("&app=Quorly%20Wallpaper%20Tessaly&appver=1.0.0.1")) << target.toStdString();
    const auto headers = server.lastHeaders();
    EXPECT_EQ(headers.value("referer"), server.baseUrl().toUtf8() + "getad.php");
    EXPECT_TRUE(
        headers.value("user-agent").startsWith("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Mozilla/4.0"))
        << headers.value("user-agent").constData();
    EXPECT_EQ(headers.value("accept-encoding"), "identity");
}

TEST_F(AdFeedTest, IncompleteItemIsSkippedAndTheNextReadOnItsOwn)
{
    // The first item has a text but no address. Its text must not be carried over and paired with
    // the address of the second.
    const TAddata ads = fetchBody(feed("<aditem><adtext>No address</adtext></aditem>" + item("Two", "https://b/2")));
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], (TAdItem { "Two", "https://b/2" }));
}

TEST_F(AdFeedTest, CommentAndOtherNodesBetweenItemsGiveNoAd)
{
    // Both the comment and the <other> element hold an adtext and an adurl, so a reader that
    // looked for those names anywhere would find four ads, not two.
    const TAddata ads = fetchBody(feed(item("One", "https://a/1") + "<!-- " + item("Hidden", "https://h") + " -->"
        + "text<other><adtext>x</adtext><adurl>y</adurl></other>" + item("Two", "https://a/2")));
    ASSERT_EQ(ads.size(), 2);
    EXPECT_EQ(ads[0].AdText, "One");
    EXPECT_EQ(ads[1].AdText, "Two");
}

TEST_F(AdFeedTest, MisspeltAdItemIsSkipped)
{
    // XML names are case-sensitive, so AdItem is not aditem and the feed counts as having no ad.
    const TAddata ads = fetchBody(feed("<AdItem><adtext>Wrong</adtext><adurl>https://w</adurl></AdItem>"));
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], kDefault);
}

TEST_F(AdFeedTest, AllItemsIncompleteGiveTheDefaultAdAlone)
{
    // One item lacks its text, the other has an empty address: empty counts the same as missing.
    const TAddata ads = fetchBody(feed("<aditem><adurl>https://x</adurl></aditem><aditem><adtext>t</adtext>"
                                       "<adurl></adurl></aditem>"));
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], kDefault);
}

TEST_F(AdFeedTest, EmptyBodyLeavesTheListEmpty)
{
    // Unlike a feed without usable ads, an empty body does not even bring the default ad.
    EXPECT_TRUE(fetchBody(QByteArray()).isEmpty());
}

TEST_F(AdFeedTest, BodyThatIsNotXmlGivesTheDefaultAd)
{
    const TAddata ads = fetchBody("this is <not> xml & never was");
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], kDefault);
}

TEST_F(AdFeedTest, FeedBrokenAfterGoodItemsGivesTheDefaultAd)
{
    // The first item is complete before the XML breaks off, yet it is not kept: a feed counts as a
    // whole or not at all.
    const TAddata ads = fetchBody("<ads>" + item("One", "https://a/1") + "<aditem>");
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], kDefault);
}

TEST_F(AdFeedTest, EntityExpansionBombIsRefusedQuickly)
{
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE ads [\n<!ENTITY l0 \"lol\">\n";
    // Each entity repeats the one before ten times, so l9 would grow to 10^9 times "lol", about 3
    // GB of text from a body of less than a kilobyte.
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY l" + QByteArray::number(i) + " \""
            + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    bomb += "]>\n<ads><aditem><adtext>&l9;</adtext><adurl>https://x</adurl></aditem></ads>";
    QElapsedTimer timer;
    timer.start();
    const TAddata ads = fetchBody(bomb);
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(ads.size(), 1);
    EXPECT_EQ(ads[0], kDefault);
}

TEST_F(AdFeedTest, HundredMegabyteBodyIsCutOffUnread)
{
    server.setBody(QStringLiteral("/getad.php"), QByteArray());
    server.setBehaviour(QStringLiteral("/getad.php"), HttpTestServer::Behaviour::OversizedBody);
    server.setPadding(100LL * 1024 * 1024);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(fetch(server.baseUrl()));
    // SetUp emptied the list, so this also shows that the default ad was not put in.
    EXPECT_TRUE(AdList().isEmpty());
    // The limit is well above zero because the server can send some data into socket buffers
    // before it notices that the client has gone.
    EXPECT_LT(server.paddingSent(), 8LL * 1024 * 1024);
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(AdFeedTest, NoServerEndsSilentlyWithTheListUnchanged)
{
    QString deadUrl;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
        // leaves an address where a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        deadUrl = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    SetAdList({ { "Kept", "https://kept" } });
    ASSERT_TRUE(fetch(deadUrl));
    ASSERT_EQ(AdList().size(), 1);
    EXPECT_EQ(AdList()[0].AdText, "Kept");
}

TEST(GetRandomAd, EmptyListLeavesTheRecordAlone)
{
    SetAdList({});
    TAdItem ad { "mine", "https://mine" };
    GetRandomAd(ad, kDefault);
    EXPECT_EQ(ad, (TAdItem { "mine", "https://mine" }));
}

TEST(DefaultAdTest, NamesTheSiteAndAsksFromAd)
{
    EXPECT_EQ(DefaultAd(QStringLiteral("https://www.quorly.com/")), kDefault);
}

TEST(OpenAdUrlTest, OnlyWebAddressesReachTheOpener)
{
    QList<QUrl> opened;
    const auto opener = [&](const QUrl& url) { opened.append(url); };
    for (const char* refused :
        { "file:///etc/passwd", "smb://host/share", "javascript:alert(1)", "data:text/html,<b>x</b>", "ftp://host/x",
            "mailto:a@b", "http://", "relative/path", "", "  javascript:alert(1)", "vbscript:x", "HTTP:/nohost" })
        EXPECT_FALSE(OpenAdUrl(QString::fromLatin1(refused), opener)) << refused;
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_TRUE(OpenAdUrl(QStringLiteral("https://ads.example/x?a=1"), opener));
    EXPECT_TRUE(OpenAdUrl(QStringLiteral("HTTP://Ads.Example/y"), opener));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), "https://ads.example/x?a=1");
    // QUrl turns the scheme into lower case, so HTTP comes out as http.
    EXPECT_EQ(opened[1].scheme(), "http");
}

} // namespace

/*
 * Fetches text ads, keeps them for the process and hands a clicked ad's address to an opener.
 * StartGetAds builds the feed address and starts a TAdFeedRequest, which gathers the reply in
 * chunks and, once it has ended without error, passes it through ReadAdFeed to SetAdList.
 * GetRandomAd draws from that list, and OpenAdUrl checks an address before the opener gets it.
 */
#include "online/uQuorlyAds.h"

#include "online/OnlineLog.h"
#include "platform/uFunctions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace {

const QByteArray kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; Mozilla/4.0 (compatible; MSIE "
                              "6.0; Windows NT 5.1; SV1) ; .NET CLR 2.0.50727; .NET CLR 1.1.4322; InfoPath.1)";

TAddata& adListStorage()
{
    // Built on first use, so it does not depend on the order in which other globals are
    // initialised.
    static TAddata list;
    return list;
}

QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// Reads the current "aditem": the first direct "adtext" and "adurl" children.
TAdItem readAdItem(QXmlStreamReader& xml)
{
    TAdItem item;
    bool haveText = false;
    bool haveUrl = false;
    // The flags make the first element of each name count even when it is empty; a repeated one is
    // skipped like an unknown child.
    while (xml.readNextStartElement()) {
        if (!haveText && xml.name() == u"adtext") {
            item.AdText = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            haveText = true;
        } else if (!haveUrl && xml.name() == u"adurl") {
            item.AdUrl = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            haveUrl = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    return item;
}

} // namespace

TAdItem DefaultAd(const QString& webSiteUrl)
{
    const QString site = withoutTrailingSlash(webSiteUrl);
    // An address written without a scheme has no host for QUrl, so the whole text then serves as
    // the name.
    QString name = QUrl(site).host();
    if (name.isEmpty())
        name = site;
    return { name + QStringLiteral(" - Useful Softwares"), site + QStringLiteral("/?from=ad") };
}

const TAddata& AdList()
{
    return adListStorage();
}

void SetAdList(const TAddata& ads)
{
    adListStorage() = ads;
}

void GetRandomAd(TAdItem& item, const TAdItem& defaultAd)
{
    const TAddata& ads = AdList();
    if (ads.isEmpty())
        return;
    // The upper bound is exclusive: three ads give an index from 0 to 2. An empty list has no
    // valid index, hence the return above.
    item = ads.at(QRandomGenerator::global()->bounded(ads.size()));
    if (item.AdText.isEmpty())
        item = defaultAd;
}

std::optional<TAddata> ReadAdFeed(const QByteArray& body, const TAdItem& defaultAd)
{
    if (body.isEmpty())
        return std::nullopt;

    TAddata ads;
    QXmlStreamReader xml(body);
    bool refused = false;
    // Reading goes on after the closing "ads" tag, so junk behind it still raises an error and
    // costs the items already collected.
    while (!xml.atEnd() && !refused) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD) {
            refused = true; // a feed has no use for declarations; entities could only be an attack
        } else if (xml.tokenType() == QXmlStreamReader::StartElement) {
            if (xml.name() == u"ads") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"aditem") {
                        TAdItem item = readAdItem(xml);
                        if (!item.AdText.isEmpty() && !item.AdUrl.isEmpty())
                            ads.append(item);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // A body that is not a whole, well-formed document counts as one without "ads".
    if (refused || xml.hasError())
        ads.clear();
    if (ads.isEmpty())
        ads.append(defaultAd);
    return ads;
}

QUrl AdFeedAddress(const QString& adServerUrl, const QString& languageId, const QString& appFlag, const QString& appVer)
{
    const QString address = withoutTrailingSlash(adServerUrl) + QStringLiteral("/getad.php?clang=") + languageId
        + QStringLiteral("&app=") + appFlag + QStringLiteral("&appver=") + appVer;
    // Parsed as already encoded, so a %2B in appVer stays %2B.
    return QUrl::fromEncoded(address.toUtf8());
}

TAdFeedRequest::TAdFeedRequest(QUrl address, TAdItem defaultAd, std::function<void()> onFinish, QObject* parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_defaultAd(std::move(defaultAd))
    , m_onFinish(std::move(onFinish))
    , m_network(new QNetworkAccessManager(this))
{
}

void TAdFeedRequest::start()
{
    QNetworkRequest request(m_address);
    QUrl referer = m_address;
    // A null string removes the query together with its question mark; an empty but non-null one
    // would leave the mark.
    referer.setQuery(QString());
    request.setRawHeader("Referer", referer.toEncoded());
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    request.setTransferTimeout(kTimeoutMs);
    // Uncompressed only: the size cap then bounds what is held, with no archive to unpack.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_network->get(request);
    // Keep Qt from buffering more than one chunk ahead of us; the cap below does the rest.
    m_reply->setReadBufferSize(64 * 1024);
    connect(m_reply, &QNetworkReply::readyRead, this, &TAdFeedRequest::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &TAdFeedRequest::finish);
}

bool TAdFeedRequest::takeAvailable()
{
    // Checked before reading, so m_body never grows past the cap of 262144 bytes: with 200000
    // held, 62144 more are accepted and 62145 are refused.
    if (m_reply->bytesAvailable() > kMaxBodyBytes - m_body.size())
        return false;
    m_body.append(m_reply->readAll());
    return true;
}

void TAdFeedRequest::readAvailable()
{
    if (!m_tooLarge && !takeAvailable()) {
        // Set before abort, which emits finished at once: finish then runs inside that call and
        // needs the flag to skip parsing and log the right reason.
        m_tooLarge = true;
        m_reply->abort(); // ends the transfer; finished follows
    }
}

void TAdFeedRequest::finish()
{
    disconnect(m_reply, nullptr, this, nullptr);
    // Bytes may still wait in the reply when it finishes, so they are taken here, under the same
    // cap, before parsing. An empty body yields no list and leaves the stored ads alone.
    if (!m_tooLarge && m_reply->error() == QNetworkReply::NoError && takeAvailable()) {
        if (const std::optional<TAddata> ads = ReadAdFeed(m_body, m_defaultAd))
            SetAdList(*ads);
    } else {
        // The person is not bothered with it; the default ad stays.
        qCInfo(lcOnline).noquote() << "No ads from" << m_address.toString() << "-"
                                   << (m_tooLarge ? QStringLiteral("the reply is too large") : m_reply->errorString());
    }
    m_reply->deleteLater();
    // Runs after success and failure alike, and after any new list is stored, so the callback can
    // read AdList.
    if (m_onFinish)
        m_onFinish();
    // Deferred because finish runs in a signal of m_reply, which this object owns through
    // m_network; deleting at once would destroy the sender while it is still emitting.
    deleteLater();
}

void StartGetAds(const QString& AppFlag, const QString& appVer, std::function<void()> onFinish,
    const QString& adServerUrl, const TAdItem& defaultAd)
{
    const QUrl address = AdFeedAddress(adServerUrl, GetSystemLanguageId(), AppFlag, appVer);
    // Has no parent and frees itself in finish, so whatever onFinish captures must live until the
    // transfer ends.
    auto* request = new TAdFeedRequest(address, defaultAd, std::move(onFinish));
    request->start();
}

bool OpenAdUrl(const QString& address, const std::function<void(const QUrl&)>& opener)
{
    // Strict parsing turns a malformed address into an invalid one instead of repairing it; outer
    // blanks are trimmed first, as they would make it fail.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    if (opener)
        opener(url);
    return true;
}

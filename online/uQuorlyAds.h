#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class TConfig;

// One text ad: the line shown in the ad labels and the address a click opens.
struct TAdItem {
    QString AdText;
    QString AdUrl;

    friend bool operator==(const TAdItem&, const TAdItem&) = default;
};

using TAddata = QList<TAdItem>;

// The ad that stands whenever the feed has none: the maker's site name + " - Useful Softwares",
// opening the maker's site with "?from=ad".
TAdItem DefaultAd(const QString& webSiteUrl);

// The process's fetched ads. Only the main thread reads or replaces it, and a fetch replaces
// it as a whole, so a reader never sees a half-filled list.
const TAddata& AdList();
void SetAdList(const TAddata& ads);

// Fills `item` with an ad picked at random from AdList; leaves it alone when the list is
// empty, and puts in `defaultAd` when the picked ad has no text.
void GetRandomAd(TAdItem& item, const TAdItem& defaultAd);

// Reads a feed reply: root "ads", children named exactly "aditem", each with a non-empty
// "adtext" and "adurl". Nothing for an empty body (the list then stays as it is); otherwise
// the complete items in feed order, or the default ad alone when there are none or the body
// is not well-formed XML. Document type declarations are refused outright, so no entity
// of the sender's can be expanded.
std::optional<TAddata> ReadAdFeed(const QByteArray& body, const TAdItem& defaultAd);

// Where the feed is asked: AdServerUrl + "/getad.php", with clang, app and appver in that
// order. appFlag and appVer come already URL-encoded.
QUrl AdFeedAddress(
    const QString& adServerUrl, const QString& languageId, const QString& appFlag, const QString& appVer);

// The one fetch of a run. It runs on the event loop (the transfer never blocks the main
// thread), reads at most kMaxBodyBytes and gives up after kTimeoutMs; any failure leaves
// AdList unchanged and is not reported. When it ends it replaces AdList, runs `onFinish`
// and deletes itself.
class TAdFeedRequest : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBodyBytes = 256 * 1024;
    static constexpr int kTimeoutMs = 15000;

    TAdFeedRequest(QUrl address, TAdItem defaultAd, std::function<void()> onFinish, QObject* parent = nullptr);
    void start();

private:
    bool takeAvailable();
    void readAvailable();
    void finish();

    QUrl m_address;
    TAdItem m_defaultAd;
    std::function<void()> m_onFinish;
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_body;
    bool m_tooLarge = false;
};

// Starts the run's fetch against `adServerUrl` (the setting AdServer).
void StartGetAds(const QString& AppFlag, const QString& appVer, std::function<void()> onFinish,
    const QString& adServerUrl, const TAdItem& defaultAd);

// Ad addresses come from the network: only http and https addresses with a host are handed
// to `opener`; file:, smb:, javascript:, data: and every other scheme are dropped. True when
// the address was handed over.
bool OpenAdUrl(const QString& address, const std::function<void(const QUrl&)>& opener);

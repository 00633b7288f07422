#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// How the tray program and the picker program (`mirevo-picker`, which alone holds the web
// engine) speak to each other: the picker's command line, the lines it prints as it goes,
// and its exit status. Both sides build and read these here, so they cannot drift apart.
namespace pickercall {

inline const QString kProgramName = QStringLiteral("mirevo-picker");

// Exit statuses. A picker that dies of a signal has none: that counts as a failure too.
constexpr int kReplaced = 0; // at least one pick replaced the picture
constexpr int kCancelled = 1; // closed without a replacement
constexpr int kFailed = 2; // could not do its work; the reason is on stderr

// One line on stdout for each of these, as it happens.
inline const QByteArray kSitePageLine = "page: site";
inline const QByteArray kBuiltInPageLine = "page: built-in";
inline const QByteArray kReplacedLine = "pick: replaced";
inline const QByteArray kNotReplacedLine = "pick: not replaced";
// The reason of a failure: a line on stderr that starts with this. Everything else on stderr
// is the web engine's own chatter.
inline const QByteArray kReasonPrefix = "mirevo-picker: ";

struct Call {
    QString targetFile; // the background picture that a pick replaces
    QUrl site; // the product web site, ending in '/'
    QUrl selectionPage; // the site's selection page, with the language and version query
    QString tilesFolder; // the shipped tiles of the built-in page, ending in '/'
    QString languageFile; // the language table's file; empty: English
    quint64 parentWindow = 0; // the opener's native window, which the picker stays above; 0: none

    bool operator==(const Call&) const = default;
};

QStringList toArguments(const Call& call);
// The call from the picker's arguments (without the program name); nothing, and the reason in
// `error`, when one is missing or wrong.
std::optional<Call> fromArguments(const QStringList& arguments, QString* error);

} // namespace pickercall

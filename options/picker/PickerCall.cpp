/*
 * Converts a Call to the picker's command line and back. toArguments writes each field as an
 * option followed by its value, and fromArguments parses the same option names, checks the values
 * and fills a new Call. Both use the constants below, so a new field needs a name here and a line
 * in both functions.
 */
#include "options/picker/PickerCall.h"

#include <QCommandLineParser>

namespace pickercall {

namespace {

    const QString kTarget = QStringLiteral("target");
    const QString kSite = QStringLiteral("site");
    const QString kPage = QStringLiteral("page");
    const QString kTiles = QStringLiteral("tiles");
    const QString kLanguage = QStringLiteral("language");
    const QString kParentWindow = QStringLiteral("parent-window");

    QString option(const QString& name)
    {
        return QStringLiteral("--") + name;
    }

    // Accepts only valid http and https addresses; a relative address has no scheme and is
    // refused.
    std::optional<QUrl> webAddress(const QString& text)
    {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return std::nullopt;
        return url;
    }

} // namespace

QStringList toArguments(const Call& call)
{
    // The addresses go out fully encoded, so that the strict parsing on the other side accepts
    // them.
    QStringList arguments { option(kTarget), call.targetFile, option(kSite), call.site.toString(QUrl::FullyEncoded),
        option(kPage), call.selectionPage.toString(QUrl::FullyEncoded), option(kTiles), call.tilesFolder };
    // The two optional fields are left out at their defaults, which a fresh Call already has on
    // the other side.
    if (!call.languageFile.isEmpty())
        arguments << option(kLanguage) << call.languageFile;
    if (call.parentWindow != 0)
        arguments << option(kParentWindow) << QString::number(call.parentWindow);
    return arguments;
}

std::optional<Call> fromArguments(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    // By default Qt reads a word after a single dash as a cluster of one-letter options; this
    // makes "-site" mean the same as "--site".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString& name : { kTarget, kSite, kPage, kTiles, kLanguage, kParentWindow })
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    // parse() skips its first entry as the program name, which `arguments` does not contain.
    // Unlike process(), it returns on an error instead of ending the program.
    if (!parser.parse(QStringList { kProgramName } + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    // An option given with an empty value counts as missing too.
    for (const QString& name : { kTarget, kSite, kPage, kTiles }) {
        if (parser.value(name).isEmpty()) {
            *error = QStringLiteral("%1 is missing.").arg(option(name));
            return std::nullopt;
        }
    }
    Call call;
    call.targetFile = parser.value(kTarget);
    call.tilesFolder = parser.value(kTiles);
    call.languageFile = parser.value(kLanguage);
    const std::optional<QUrl> site = webAddress(parser.value(kSite));
    const std::optional<QUrl> page = webAddress(parser.value(kPage));
    if (!site || !page) {
        *error = QStringLiteral("%1 and %2 must be web addresses.").arg(option(kSite), option(kPage));
        return std::nullopt;
    }
    call.site = *site;
    call.selectionPage = *page;
    if (parser.isSet(kParentWindow)) {
        bool ok = false;
        // Text, a negative number or one beyond 64 bits clears `ok`; "0" passes and means no
        // parent.
        call.parentWindow = parser.value(kParentWindow).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("%1 must be a window number.").arg(option(kParentWindow));
            return std::nullopt;
        }
    }
    return call;
}

} // namespace pickercall

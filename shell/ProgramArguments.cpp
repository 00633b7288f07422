/*
 * Turns the command line into numbered requests for an instance of the program, and words what is
 * printed about it. fromCommandLine() decodes the raw bytes and remembers the arguments that are
 * not valid UTF-8; parse() then gives the old form, help, version, an error or a list of requests.
 * CheckAddedFiles() works on that result afterwards: it removes the files that cannot be added and
 * needs the remembered bytes to name an undecodable one. OneLine() and EscapedBytes() keep odd
 * file names readable on a single line.
 */
#include "shell/ProgramArguments.h"

#include "decode/PictureFiles.h"
#include "platform/instance/InstanceProtocol.h"
#include "protocol/HandOver.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

using namespace instanceprotocol;

// One row serves both parse(), which registers the name as an option and looks its number up
// again, and usage(), which prints the description. A new verb that may not go with "--status"
// must also be entered in kChanges, and one with an opposite in kOneOf.
struct Verb {
    const char* name;
    std::uint32_t number;
    const char* description;
};

// In the order the help lists them.
constexpr Verb kVerbs[] = {
    { "next", kNextPicture, "Show the next picture." },
    { "previous", kPreviousPicture, "Show the previous picture." },
    { "pause", kPause, "Stop changing the wallpaper automatically." },
    { "resume", kResume, "Change the wallpaper automatically again." },
    { "toggle-pause", kTogglePause, "Pause if changing, resume if paused." },
    { "manager", kOpenManager, "Open the image manager." },
    { "options", kOpenOptions, "Open the options." },
    { "status", kStatus, "Print the picture, catalog, pause, next change and screens." },
};

const QString kAdd = QStringLiteral("add");
const QString kScreen = QStringLiteral("screen");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Verbs that ask for opposite things, of which one command line may hold one; "--status"
// reports and changes nothing, so it goes with no change.
const QList<QList<std::uint32_t>> kOneOf
    = { { kNextPicture, kNextPictureOnScreen, kPreviousPicture }, { kPause, kResume, kTogglePause } };
// Adding files is tested beside this list. Opening the manager or the options is not in it, so
// either may be given together with "--status".
const QList<std::uint32_t> kChanges
    = { kNextPicture, kNextPictureOnScreen, kPreviousPicture, kPause, kResume, kTogglePause };

// The longest path the system takes, its closing NUL included.
constexpr qsizetype kPathMax = 4096;

// Reads the words by position, because QCommandLineParser would take "-addfile" as a row of
// one-letter options. The caller must have checked that a word follows the program's name.
// "-addfile" without a file still sets addFile and leaves the path as it was.
ProgramArguments parseOldForm(const QStringList& arguments)
{
    ProgramArguments parsed;
    parsed.addFile = arguments.at(1) == QLatin1String("-addfile");
    if (parsed.addFile && arguments.size() > 2)
        parsed.path = arguments.at(2);
    if (arguments.size() > 2 && arguments.at(1) == handover::kUpdateFailed) {
        bool ok = false;
        const int version = arguments.at(2).toInt(&ok);
        // Text that is no number leaves the version unset, which is not the same as version 0.
        if (ok)
            parsed.failedUpdateVersion = version;
    }
    return parsed;
}

// Builds a fresh result, so requests gathered before the mistake was found are dropped.
ProgramArguments invalid(const QString& error)
{
    ProgramArguments parsed;
    parsed.kind = ProgramArguments::Kind::Invalid;
    parsed.error = error;
    return parsed;
}

// "JPEG, PNG, BMP or WebP".
QString takenFormats()
{
    QStringList names;
    for (const picturefiles::Format format : picturefiles::formats())
        names.append(picturefiles::name(format));
    // Taken off before joining, so that commas stand only between the others: A, B and C give "A,
    // B or C". takeLast() needs a list that is not empty, so there must be at least one format.
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

bool ProgramArguments::asksStatus() const
{
    return std::any_of(
        requests.begin(), requests.end(), [](const InstanceRequest& r) { return r.number == int(kStatus); });
}

ProgramArguments ProgramArguments::fromCommandLine(const QList<QByteArray>& arguments)
{
    QStringList decoded;
    QList<std::pair<QString, QByteArray>> unreadable;
    for (const QByteArray& argument : arguments) {
        // Every character counts, a leading U+FEFF too: it is a file name's, not a byte order.
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        decoded.append(decoder.decode(argument));
        // Undecodable bytes have become replacement characters, from which the file's real name
        // cannot be recovered, so the raw bytes are kept beside the decoded text. Being stateless,
        // the decoder also counts a sequence cut off at the end as an error.
        if (decoder.hasError())
            unreadable.append({ decoded.last(), argument });
    }
    ProgramArguments parsed = parse(decoded);
    // Set after parsing, since parse() returns a new object that knows nothing of the bytes.
    parsed.unreadableArguments = std::move(unreadable);
    return parsed;
}

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    // Word 0 is the program's name. The old forms are known by word 1 alone and never reach the
    // parser below.
    if (arguments.size() > 1
        && (arguments.at(1) == QLatin1String("-addfile") || arguments.at(1) == handover::kUpdateFailed))
        return parseOldForm(arguments);

    QCommandLineParser parser;
    for (const Verb& verb : kVerbs)
        parser.addOption(QCommandLineOption(QString::fromLatin1(verb.name)));
    parser.addOption(QCommandLineOption(kAdd));
    parser.addOption(QCommandLineOption(kScreen, QString(), QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(QStringList { QStringLiteral("h"), kHelp }));
    parser.addOption(QCommandLineOption(QStringList { QStringLiteral("v"), kVersion }));
    // parse() hands a mistake back as text, where process() would print it and end the program
    // itself.
    if (!parser.parse(arguments))
        return invalid(parser.errorText());

    ProgramArguments parsed;
    // Help comes before version, and both before the rules below: "--help --next --previous" gives
    // help, not an error. An unknown option has already failed above.
    if (parser.isSet(kHelp)) {
        parsed.kind = Kind::Help;
        return parsed;
    }
    if (parser.isSet(kVersion)) {
        parsed.kind = Kind::Version;
        return parsed;
    }
    // "--add" takes no value; its files are the words left over, wherever they stand. "--add a.png
    // --next b.png" adds both files.
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(kAdd) && files.isEmpty())
        return invalid(QStringLiteral("--add needs at least one file."));
    if (!parser.isSet(kAdd) && !files.isEmpty())
        return invalid(QStringLiteral("Unexpected argument '%1'; files are added with --add.").arg(files.first()));

    // "--next --screen NAME" moves that one screen on; the screen needs its "--next".
    const bool nextIsSet = parser.isSet(QStringLiteral("next"));
    if (parser.isSet(kScreen) && !nextIsSet)
        return invalid(QStringLiteral("--screen goes with --next."));
    // When "--screen" is given more than once, value() returns the last name.
    const QString screen = parser.value(kScreen);

    // The names come in the order typed and as often as typed, so the requests keep that order and
    // "--next --next" makes two of them.
    for (const QString& name : parser.optionNames()) {
        if (name == kScreen)
            continue;
        if (name == QLatin1String("next") && parser.isSet(kScreen)) {
            parsed.requests.append({ int(kNextPictureOnScreen), screen });
            continue;
        }
        if (name == kAdd) {
            // Named once or more, the files are added once.
            if (std::none_of(parsed.requests.begin(), parsed.requests.end(),
                    [](const InstanceRequest& r) { return r.number == int(kCopyData); })) {
                // Each file becomes a request of its own at the place of the first "--add": "--add
                // a.png b.png --pause" gives two files and then the pause.
                for (const QString& file : files)
                    parsed.requests.append({ int(kCopyData), file });
            }
            continue;
        }
        // The search cannot fail: help and version have returned, "screen" and "add" are handled
        // above, and the remaining options were registered from kVerbs. An option registered in
        // another way needs its own branch before this, or the line below reads past the table.
        const auto verb = std::find_if(
            std::begin(kVerbs), std::end(kVerbs), [&name](const Verb& v) { return name == QLatin1String(v.name); });
        parsed.requests.append({ int(verb->number), QString() });
    }
    const auto asked = [&parsed](std::uint32_t number) {
        return std::any_of(parsed.requests.cbegin(), parsed.requests.cend(),
            [number](const InstanceRequest& r) { return r.number == int(number); });
    };
    for (const QList<std::uint32_t>& opposites : kOneOf) {
        // Counts the different numbers asked for, not the requests: "--next --next" counts as one
        // and passes, "--next --previous" counts as two and is refused.
        if (std::count_if(opposites.cbegin(), opposites.cend(), asked) > 1)
            return invalid(QStringLiteral("Options that ask for opposite things were given together."));
    }
    if (asked(kStatus) && (std::any_of(kChanges.cbegin(), kChanges.cend(), asked) || asked(kCopyData)))
        return invalid(QStringLiteral("--status reports only; give it without an option that changes something."));
    return parsed;
}

QString ProgramArguments::usage()
{
    QString text = QStringLiteral("Usage: mirevo [OPTION]...\n"
                                  "       mirevo --add FILE...\n"
                                  "Without an option, starts Mirevo, which changes the desktop wallpaper from\n"
                                  "your picture catalogs. An option tells the running Mirevo what to do, and\n"
                                  "starts it first when it is not running (--status excepted).\n\n");
    const auto line = [&text](const QString& option, const QString& description) {
        // The negative width pads on the right, so "--next" is filled up to 18 characters and the
        // descriptions line up.
        text += QStringLiteral("  %1%2\n").arg(option, -18).arg(description);
    };
    for (const Verb& verb : kVerbs)
        line(QStringLiteral("--") + QLatin1String(verb.name), QString::fromLatin1(verb.description));
    line(QStringLiteral("--screen NAME"), QStringLiteral("With --next: only the screen NAME moves on."));
    line(QStringLiteral("--add FILE..."), QStringLiteral("Offer picture files for a catalog, in the add dialog."));
    line(QStringLiteral("-h, --help"), QStringLiteral("Show this help."));
    line(QStringLiteral("-v, --version"), QStringLiteral("Show the version."));
    text += QStringLiteral("\nExit status: 0 done; 1 a file was refused, Mirevo did not answer, there is no\n"
                           "display to start it on, or the output could not be written; 2 a mistake on\n"
                           "the command line; 3 Mirevo is not running (--status).\n");
    return text;
}

// Edits the requests in place: refused files are erased, accepted ones get their absolute path,
// and other requests are left alone. Returns one line for each refused file, and a single line for
// those beyond maxFiles.
QStringList CheckAddedFiles(ProgramArguments& arguments, qsizetype maxFiles)
{
    QList<InstanceRequest>& requests = arguments.requests;
    QStringList refused;
    qsizetype sent = 0;
    qsizetype notSent = 0;
    // The header has no step because erase() already returns the request after the removed one;
    // stepping as well would skip it. Kept requests step on by themselves and continue.
    for (auto request = requests.begin(); request != requests.end();) {
        if (request->number != int(kCopyData)) {
            ++request;
            continue;
        }
        const QFileInfo file(request->path);
        const auto unreadable
            = std::find_if(arguments.unreadableArguments.cbegin(), arguments.unreadableArguments.cend(),
                [&](const auto& argument) { return argument.first == request->path; });
        // Tested first, because a name with replacement characters would otherwise tend to be
        // reported as a missing file.
        if (unreadable != arguments.unreadableArguments.cend()) {
            refused.append(QStringLiteral("%1: its name is not valid UTF-8, and the picture library keeps only names "
                                          "that are; nothing added for it.")
                               .arg(EscapedBytes(unreadable->second)));
        } else if (QFile::encodeName(file.absoluteFilePath()).size() >= kPathMax) {
            // Measured in encoded bytes and on the absolute path, the one that is passed on. With
            // the closing NUL counted, 4095 bytes pass and 4096 do not. This comes before the test
            // for existence, which an overlong path would fail with a misleading message.
            refused.append(QStringLiteral("%1: the path is longer than the %2 bytes a path may have; nothing added "
                                          "for it.")
                               .arg(OneLine(request->path))
                               .arg(kPathMax - 1));
        } else if (!file.exists()) {
            refused.append(QStringLiteral("%1: no such file; nothing added for it.").arg(request->path));
        } else if (file.isDir()) {
            refused.append(
                QStringLiteral("%1: is a folder; only picture files can be added (the image manager adds folders).")
                    .arg(request->path));
        } else if (!picturefiles::isPictureFile(request->path)) {
            refused.append(
                QStringLiteral("%1: is not a picture (%2); nothing added for it.").arg(request->path, takenFormats()));
        } else if (sent == maxFiles) {
            // Tested last, so that a file refused for another reason takes no place: with maxFiles
            // 2, a missing file and three pictures give two sent and one counted here.
            ++notSent;
        } else {
            // Made absolute in this process, since a running instance may have another working
            // folder and would resolve a relative path differently.
            request->path = file.absoluteFilePath();
            ++sent;
            ++request;
            continue;
        }
        request = requests.erase(request);
    }
    if (notSent > 0)
        refused.append(
            QStringLiteral("%1 more files were not sent: at most %2 are offered at once.").arg(notSent).arg(maxFiles));
    // Files over the limit count as refused too, through the line just added for them.
    arguments.refusedFiles = !refused.isEmpty();
    return refused;
}

QString OneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is doubled so that a name really holding a backslash and an "n" differs
        // from an escaped line break. Controls without a short form become hex of at least two
        // digits: a carriage return gives \x0d, the line separator \x2028.
        if (c == u'\\')
            line += QStringLiteral("\\\\");
        else if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

QString EscapedBytes(const QByteArray& bytes)
{
    QString text;
    // Character by character: the longest valid sequence at each place, or one escaped byte.
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = 1;
        const auto lead = static_cast<unsigned char>(bytes.at(at));
        // The lead byte tells how long the sequence should be. Bytes from 0x80 to 0xBF cannot
        // start one; they keep length 1, fail to decode and are escaped.
        if (lead >= 0xC0)
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QByteArray piece = bytes.mid(at, length);
        QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = one.decode(piece);
        // mid() returns fewer bytes near the end, so the size is compared as well. The bytes 61 C3
        // A9 FF give "a", then "é" from two bytes, then \xff, as FF asks for four bytes and has
        // one.
        if (lead < 0x80 || (!one.hasError() && piece.size() == length)) {
            text += OneLine(decoded);
            at += length;
        } else {
            text += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            // Moves on by one byte, not by the expected length, so that good characters after a
            // broken lead survive: E2 41 42 gives \xe2AB.
            ++at;
        }
    }
    return text;
}

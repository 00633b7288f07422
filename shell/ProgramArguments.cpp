#include "shell/ProgramArguments.h"

#include "decode/PictureFiles.h"
#include "platform/instance/InstanceProtocol.h"
#include "protocol/HandOver.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

using namespace instanceprotocol;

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

ProgramArguments parseOldForm(const QStringList& arguments)
{
    ProgramArguments parsed;
    parsed.addFile = arguments.at(1) == QLatin1String("-addfile");
    if (parsed.addFile && arguments.size() > 2)
        parsed.path = arguments.at(2);
    if (arguments.size() > 2 && arguments.at(1) == handover::kUpdateFailed) {
        bool ok = false;
        const int version = arguments.at(2).toInt(&ok);
        if (ok)
            parsed.failedUpdateVersion = version;
    }
    return parsed;
}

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
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

bool ProgramArguments::asksStatus() const
{
    return std::any_of(
        requests.begin(), requests.end(), [](const InstanceRequest& r) { return r.number == int(kStatus); });
}

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    if (arguments.size() > 1
        && (arguments.at(1) == QLatin1String("-addfile") || arguments.at(1) == handover::kUpdateFailed))
        return parseOldForm(arguments);

    QCommandLineParser parser;
    for (const Verb& verb : kVerbs)
        parser.addOption(QCommandLineOption(QString::fromLatin1(verb.name)));
    parser.addOption(QCommandLineOption(kAdd));
    parser.addOption(QCommandLineOption(kScreen, QString(), QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(kHelp));
    parser.addOption(QCommandLineOption(kVersion));
    if (!parser.parse(arguments))
        return invalid(parser.errorText());

    ProgramArguments parsed;
    if (parser.isSet(kHelp)) {
        parsed.kind = Kind::Help;
        return parsed;
    }
    if (parser.isSet(kVersion)) {
        parsed.kind = Kind::Version;
        return parsed;
    }
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(kAdd) && files.isEmpty())
        return invalid(QStringLiteral("--add needs at least one file."));
    if (!parser.isSet(kAdd) && !files.isEmpty())
        return invalid(QStringLiteral("Unexpected argument '%1'; files are added with --add.").arg(files.first()));

    // "--next --screen NAME" moves that one screen on; the screen needs its "--next".
    const bool nextIsSet = parser.isSet(QStringLiteral("next"));
    if (parser.isSet(kScreen) && !nextIsSet)
        return invalid(QStringLiteral("--screen goes with --next."));
    const QString screen = parser.value(kScreen);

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
                for (const QString& file : files)
                    parsed.requests.append({ int(kCopyData), file });
            }
            continue;
        }
        const auto verb = std::find_if(
            std::begin(kVerbs), std::end(kVerbs), [&name](const Verb& v) { return name == QLatin1String(v.name); });
        parsed.requests.append({ int(verb->number), QString() });
    }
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
        text += QStringLiteral("  %1%2\n").arg(option, -18).arg(description);
    };
    for (const Verb& verb : kVerbs)
        line(QStringLiteral("--") + QLatin1String(verb.name), QString::fromLatin1(verb.description));
    line(QStringLiteral("--screen NAME"), QStringLiteral("With --next: only the screen NAME moves on."));
    line(QStringLiteral("--add FILE..."), QStringLiteral("Add picture files to the catalog in use."));
    line(QStringLiteral("--help"), QStringLiteral("Show this help."));
    line(QStringLiteral("--version"), QStringLiteral("Show the version."));
    text += QStringLiteral("\nExit status: 0 done; 1 a file was refused or Mirevo did not answer;\n"
                           "2 a mistake on the command line; 3 Mirevo is not running (--status).\n");
    return text;
}

QStringList CheckAddedFiles(ProgramArguments& arguments)
{
    QList<InstanceRequest>& requests = arguments.requests;
    QStringList refused;
    for (auto request = requests.begin(); request != requests.end();) {
        if (request->number != int(kCopyData)) {
            ++request;
            continue;
        }
        const QFileInfo file(request->path);
        if (!file.exists()) {
            refused.append(QStringLiteral("%1: no such file; nothing added for it.").arg(request->path));
        } else if (file.isDir()) {
            refused.append(
                QStringLiteral("%1: is a folder; only picture files can be added (the image manager adds folders).")
                    .arg(request->path));
        } else if (!picturefiles::isPictureFile(request->path)) {
            refused.append(
                QStringLiteral("%1: is not a picture (%2); nothing added for it.").arg(request->path, takenFormats()));
        } else {
            request->path = file.absoluteFilePath();
            ++request;
            continue;
        }
        request = requests.erase(request);
    }
    arguments.refusedFiles = !refused.isEmpty();
    return refused;
}

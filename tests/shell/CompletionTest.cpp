// The bash completion as bash runs it: with the bash-completion package's helpers loaded, as
// an installed copy finds them, and on a bare bash.
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kBashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");

// What the completion offers for `line` (the words so far, the last one being completed),
// sorted, one per line; `helpers` loads bash-completion's own functions first.
QString complete(const QString& folder, const QStringList& line, bool helpers)
{
    const QString script = QStringLiteral(R"(
        cd "$1" || exit 1
        %1
        source "$2" || exit 1
        complete -p mirevo >/dev/null || exit 1
        shift 2
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _mirevo
        printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
    )")
                               .arg(helpers ? QStringLiteral("source ") + kBashCompletion : QString());
    QProcess bash;
    bash.start(QStringLiteral("bash"),
        QStringList { QStringLiteral("-c"), script, QStringLiteral("bash"), folder,
            qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/completion/mirevo") }
            + line);
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(bash.readAllStandardError());
    return QString::fromLocal8Bit(bash.readAllStandardOutput());
}

TEST(CompletionTest, VerbsAndFilesAfterAdd)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        GTEST_SKIP() << "bash is not installed";
    TempHome home;
    // Pictures and a folder to go on into.
    const QString folder = home.root() + "/pictures";
    TempHome::writeFile(folder + "/a b.jpg", "x");
    TempHome::writeFile(folder + "/c.png", "x");
    TempHome::writeFile(folder + "/more/d.jpg", "x");
    const QString allVerbs = QStringLiteral("--add\n--help\n--manager\n--next\n--options\n--pause\n--previous\n"
                                            "--resume\n--status\n--toggle-pause\n--version\n");
    const struct {
        QStringList line;
        QString offered;
    } cases[] = {
        { { "mirevo", "" }, allVerbs },
        { { "mirevo", "--to" }, "--toggle-pause\n" },
        { { "mirevo", "--p" }, "--pause\n--previous\n" },
        { { "mirevo", "--next", "" }, allVerbs },
        { { "mirevo", "--add", "" }, "a b.jpg\nc.png\nmore\n" },
        { { "mirevo", "--add", "more/" }, "more/d.jpg\n" },
        { { "mirevo", "--add", "a" }, "a b.jpg\n" },
        { { "mirevo", "--add", "c.png", "--st" }, "--status\n" },
        { { "mirevo", "--status", "--add", "c" }, "c.png\n" },
    };
    for (const bool helpers : { false, true }) {
        if (helpers && !QFile::exists(kBashCompletion))
            continue; // the bare bash case has run
        for (const auto& c : cases)
            EXPECT_EQ(complete(folder, c.line, helpers), c.offered)
                << c.line.join(' ').toStdString() << (helpers ? " (bash-completion)" : " (bare bash)");
    }
}

} // namespace

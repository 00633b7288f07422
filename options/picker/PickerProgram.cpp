// mirevo-picker: the fill-image picker as a program of its own, so that Qt WebEngine (and
// Chromium's processes) live here and never in the tray program. The tray program starts it
// with the target file and the site (see PickerCall.h) and learns what happened from the
// lines it prints and its exit status.
#include "base/QtTranslation.h"
#include "decode/PictureFiles.h"
#include "options/picker/FillImagePickerRequest.h"
#include "options/picker/PickerCall.h"
#include "options/picker/uFmSelFillBlankImg.h"
#include "platform/TerminationSignals.h"
#include "settings/uLanguageObject.h"
#include "widgets/FileDialogs.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int failWith(QString reason)
{
    reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray line = pickercall::kReasonPrefix + reason.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    return pickercall::kFailed;
}

// Without a GL context (no GPU driver, a display without GLX or EGL, the offscreen platform)
// everything draws in software: Chromium without its GPU process, and the Qt Quick scene the
// view shows the page in with Qt Quick's software renderer. Without this the view fails to
// make a context and the picker dies at its first page. Both are read when the engine starts,
// at the first page, which comes after this.
void renderInSoftwareWithoutGl()
{
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared && shared->isValid())
        return;
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// The picker stays above the window that opened it, on X11, where a window of another
// process can be named.
std::unique_ptr<QWindow> stayAbove(QWidget& picker, quint64 parentWindow)
{
    if (parentWindow == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    std::unique_ptr<QWindow> parent(QWindow::fromWinId(WId(parentWindow)));
    if (parent) {
        picker.winId();
        picker.windowHandle()->setTransientParent(parent.get());
    }
    return parent;
}

} // namespace

int main(int argc, char** argv)
{
    // As Qt WebEngine's documentation asks: shared GL contexts, set before the application
    // object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to run its sandbox as root and would end at the first page; as root
    // the picker runs without it. Any other user keeps the sandbox.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    renderInSoftwareWithoutGl();

    TLanguageObject language;
    QString error;
    const std::optional<pickercall::Call> call = pickercall::fromArguments(app.arguments().mid(1), &error);
    if (!call)
        return failWith(language.FmSelFillBlankImgAlertWrongArguments().arg(error));
    if (!call->languageFile.isEmpty()) {
        language.LoadFromFile(call->languageFile);
        platform::useQtTranslation(QtLocaleForLanguage(QFileInfo(call->languageFile).completeBaseName()));
    }

    FillImagePickerRequest request;
    request.tilesFolder = call->tilesFolder;
    request.targetFile = call->targetFile;
    request.siteUrl = call->site;
    request.selectionPage = call->selectionPage;
    request.texts = fillImagePickerTexts(language);
    request.chooseLocalPicture = [filter = language.FmSelFillBlankImgPictureFilesFilter()](QWidget* parent) {
        return FileDialogs::openFile(parent, QString(), picturefiles::dialogFilter(filter));
    };
    TFmSelFillBlankImg picker(nullptr, request);
    // A plain `kill` (the tray program ending) closes the picker as its close box does. Set
    // once the web engine has started: Chromium puts the default handling back as it starts.
    TerminationSignals termination;
    bool replaced = false;
    QString failure;
    QObject::connect(&picker, &TFmSelFillBlankImg::pageShown,
        [](bool builtIn) { say(builtIn ? pickercall::kBuiltInPageLine : pickercall::kSitePageLine); });
    QObject::connect(&picker, &TFmSelFillBlankImg::transferEnded, [&replaced](bool pickReplaced) {
        replaced = replaced || pickReplaced;
        say(pickReplaced ? pickercall::kReplacedLine : pickercall::kNotReplacedLine);
    });
    QObject::connect(&picker, &TFmSelFillBlankImg::pageStopped, [&failure](const QString& reason) {
        failure = reason;
        QCoreApplication::quit();
    });
    QObject::connect(&picker, &QDialog::finished, &QCoreApplication::quit);
    const std::unique_ptr<QWindow> opener = stayAbove(picker, call->parentWindow);
    centerWindow(&picker);
    picker.show();
    app.exec();
    if (!failure.isEmpty())
        return failWith(failure);
    return replaced ? pickercall::kReplaced : pickercall::kCancelled;
}

/*
 * Gathers what the picker needs into a Call, runs the picker program with it and acts on how it
 * ended. While run() waits, pickEnded reapplies the wallpaper after each replacement; the outcome
 * then decides whether the user sees a message. run() keeps taking events, so a second request can
 * arrive before the first returns, and g_pickerRunning is what turns it away.
 */
#include "options/picker/FillImagePicker.h"

#include "engine/BackgroundPictures.h"
#include "options/picker/PickerCall.h"
#include "options/picker/PickerProcess.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "widgets/MessageBoxes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace {

// Resolving a relative address drops whatever follows the last '/' of the base path: from "/app"
// the selection page would become "/sel_fill_blank_img.php", while from "/app/" it stays under
// "/app/".
QUrl siteFolder(const QString& webSite)
{
    return QUrl(webSite.endsWith(QLatin1Char('/')) ? webSite : webSite + QLatin1Char('/'));
}

pickercall::Call pickerCall(QWidget* owner, const TConfig& config, const QString& localFile)
{
    pickercall::Call call;
    call.targetFile = backgroundpictures::picturePath(config, localFile, backgroundpictures::Access::Write);
    call.site = siteFolder(config.WebSiteUrl());
    call.selectionPage = call.site.resolved(QUrl(QStringLiteral("sel_fill_blank_img.php?clang=") + GetSystemLanguageId()
        + QStringLiteral("&appver=") + GetAppVersion()));
    call.tilesFolder = config.ShippedDataPath() + QStringLiteral("images/fill_blank_bkg/");
    const QString languageFile = LanguageFilePath(config);
    // Without the file the field stays empty, and the picker is started without a language option.
    if (QFileInfo(languageFile).isFile())
        call.languageFile = languageFile;
    // Only on X11 can the picker name a window of this process to stay above.
    if (owner && QGuiApplication::platformName() == QLatin1String("xcb"))
        call.parentWindow = quint64(owner->window()->winId());
    return call;
}

// One picker at a time: a second request while one runs is left to the one that runs.
bool g_pickerRunning = false;

} // namespace

void openFillImagePicker(QWidget* owner, TConfig& config, TLanguageObject& language, const QString& localFile,
    std::function<void()> reapplyWallpaper)
{
    const QString program = config.AppPath() + pickercall::kProgramName;
    if (!QFileInfo(program).isFile()) {
        MessageBoxes::information(owner, language.OthersHint(), language.FmSelFillBlankImgNotInstalled());
        return;
    }
    if (g_pickerRunning)
        return;
    g_pickerRunning = true;
    PickerProcess picker(program, pickerCall(owner, config, localFile));
    QObject::connect(&picker, &PickerProcess::pickEnded, [&reapplyWallpaper](bool replaced) {
        if (replaced)
            reapplyWallpaper();
    });
    const PickerProcess::Outcome outcome = picker.run();
    // Cleared before the message boxes below, so that an open one does not count as a running
    // picker.
    g_pickerRunning = false;
    switch (outcome) {
    // Nothing is left to reapply here: pickEnded has already done it for each replacement.
    case PickerProcess::Outcome::Replaced:
    case PickerProcess::Outcome::Cancelled:
        return;
    case PickerProcess::Outcome::NotStarted:
        MessageBoxes::error(owner, language.FmSelFillBlankImgAlertCannotStart().arg(picker.reason()));
        return;
    case PickerProcess::Outcome::Failed:
    case PickerProcess::Outcome::Crashed:
        // A pick may have put its picture in place before the end.
        reapplyWallpaper();
        MessageBoxes::error(owner,
            picker.reason().isEmpty() ? language.FmSelFillBlankImgAlertEndedUnexpectedly()
                                      : language.FmSelFillBlankImgAlertStopped().arg(picker.reason()));
        return;
    }
}

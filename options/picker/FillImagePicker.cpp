#include "options/picker/FillImagePicker.h"

#include "decode/PictureFiles.h"
#include "engine/BackgroundPictures.h"
#include "options/picker/FillImagePickerRequest.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QLibrary>

namespace {

QUrl siteFolder(const QString& webSite)
{
    return QUrl(webSite.endsWith(QLatin1Char('/')) ? webSite : webSite + QLatin1Char('/'));
}

} // namespace

FillImagePickerTexts fillImagePickerTexts(const TLanguageObject& language)
{
    FillImagePickerTexts texts;
    texts.pickerCaption = language.FmSelFillBlankImgCaption();
    texts.downloaderCaption = language.FmDownloadBkgImgCaption();
    texts.builtInPageTitle = language.FmSelFillBlankImgBuiltInPageTitle();
    texts.chooseLocalPicture = language.FmSelFillBlankImgChooseLocalPicture();
    texts.notAPictureName = language.FmSelFillBlankImgAlertNotAPictureName();
    texts.tooLarge = language.FmDownloadBkgImgAlertTooLarge();
    texts.stalled = language.FmDownloadBkgImgAlertStalled();
    texts.downloadFailed = language.FmDownloadBkgImgAlertFailed();
    texts.brokeOff = language.FmDownloadBkgImgAlertBrokeOff();
    texts.notAPicture = language.FmDownloadBkgImgAlertNotAPicture();
    return texts;
}

void openFillImagePicker(QWidget* owner, TConfig& config, TLanguageObject& language, const QString& localFile,
    std::function<void()> reapplyWallpaper)
{
    QLibrary library(config.AppPath() + QLatin1String(kFillImagePickerLibrary));
    // The web engine cannot be unloaded once started.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto open = reinterpret_cast<OpenFillImagePickerFunction>(library.resolve(kOpenFillImagePickerSymbol));
    if (!open) {
        MessageBoxes::error(owner, language.FmSelFillBlankImgAlertCannotStart().arg(library.errorString()));
        return;
    }
    FillImagePickerRequest request;
    request.imagesFolder = config.AppPath() + QStringLiteral("images/");
    request.targetFile = backgroundpictures::picturePath(config, localFile, backgroundpictures::Access::Write);
    request.siteUrl = siteFolder(config.WebSiteUrl());
    request.selectionPage = request.siteUrl.resolved(QUrl(QStringLiteral("sel_fill_blank_img.php?clang=")
        + GetSystemLanguageId() + QStringLiteral("&appver=") + GetAppVersion()));
    request.texts = fillImagePickerTexts(language);
    request.reapplyWallpaper = std::move(reapplyWallpaper);
    request.chooseLocalPicture = [filter = language.FmSelFillBlankImgPictureFilesFilter()](QWidget* parent) {
        return FileDialogs::openFile(parent, QString(), picturefiles::dialogFilter(filter));
    };
    open(owner, request);
}

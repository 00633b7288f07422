/*
 * Copies the picker's texts from the language table into a plain struct, one table entry per
 * field. Placeholders such as %1 stay in the texts, to be filled where a text is shown.
 */
#include "options/picker/FillImagePickerRequest.h"
#include "settings/uLanguageObject.h"

FillImagePickerTexts fillImagePickerTexts(const TLanguageObject& language)
{
    // This is a snapshot: a language loaded into the table later does not reach it, so load the
    // language first.
    FillImagePickerTexts texts;
    texts.pickerCaption = language.FmSelFillBlankImgCaption();
    texts.downloaderCaption = language.FmDownloadBkgImgCaption();
    texts.builtInPageTitle = language.FmSelFillBlankImgBuiltInPageTitle();
    texts.chooseLocalPicture = language.FmSelFillBlankImgChooseLocalPicture();
    texts.notAPictureName = language.FmSelFillBlankImgAlertNotAPictureName();
    texts.tooLarge = language.FmDownloadBkgImgAlertTooLarge();
    texts.stalled = language.FmDownloadBkgImgAlertStalled();
    texts.tooSlow = language.FmDownloadBkgImgAlertTooSlow();
    texts.encoded = language.FmDownloadBkgImgAlertEncoded();
    texts.downloadFailed = language.FmDownloadBkgImgAlertFailed();
    texts.brokeOff = language.FmDownloadBkgImgAlertBrokeOff();
    texts.notAPicture = language.FmDownloadBkgImgAlertNotAPicture();
    texts.pageStopped = language.FmSelFillBlankImgAlertPageStopped();
    return texts;
}

/*
 * Turns one macro table of sections, keys and English texts into everything that handles them. The
 * table is expanded four times inside TLanguageObject, as an enumeration, a row count, a constant
 * array and getter and setter pairs. All follow the table's order, so a TextId is also the index
 * of its row in kTexts and of its current wording in m_texts. A new object is usable at once;
 * loading then replaces the wording and saving writes it out. The free functions locate the
 * configured language's file, and LoadLanguageAtStart fills an object from it.
 */
#pragma once

#include <QString>

#include <array>
#include <cstddef>

class IniFile;
// Used here only by reference. An inline body that called a TConfig member would need the full
// definition, so code that reads settings belongs in the .cpp file.
class TConfig;

// Every text the program shows, as one table: section, key, English default. The table is
// the single source for the properties, the file loading and saving, and the defaults, so
// the three can never disagree. The order is the order in which a language file is written.
//
// A new text is one more row: in the section of the window that shows it (a new section
// goes after the others), with a key not used in that section yet, and its Simplified
// Chinese in assets/languages/Chinese.lng; assets/languages/English.lng is what
// TLanguageObject().SaveToFile writes. Language files without the key show the English
// default. The first texts keep their C-style "%s" and "%d"; new ones take QString::arg's
// "%1", "%2".
#define MIREVO_LANGUAGE_TEXTS(X)                                                                                       \
    X(FmMain, actExit_Caption, "Exit")                                                                                 \
    X(FmMain, actAbout_Caption, "About Us")                                                                            \
    X(FmMain, actHelp_Caption, "Help")                                                                                 \
    X(FmMain, actOptions_Caption, "Options")                                                                           \
    X(FmMain, actShowController_Caption, "Show Controller")                                                            \
    X(FmMain, actShowController_Hide, "Hide Controller")                                                               \
    X(FmMain, actImgManager_Caption, "Wallpaper Management")                                                           \
    X(FmMain, actRemoveCurrPic_Caption, "Remove Current Wallpaper")                                                    \
    X(FmMain, actOpenAppDir_Caption, "Open Application Folder")                                                        \
    X(FmMain, actOpenPicDir, "Open Folder of Current Picture")                                                         \
    X(FmMain, actEditImage_Caption, "Image Editor")                                                                    \
    X(FmMain, actRotateCW_Caption, "Rotate CW")                                                                        \
    X(FmMain, actRotateCCW_Caption, "Rotate CCW")                                                                      \
    X(FmMain, actFlipX_Caption, "Flip Horizontal")                                                                     \
    X(FmMain, actFlipY_Caption, "Flip Vertical")                                                                       \
    X(FmMain, mnuPrevPic_Caption, "Previous")                                                                          \
    X(FmMain, mnuNextPic_Caption, "Next")                                                                              \
    X(FmMain, mnuChangeAuto_Caption, "&Change Wallpaper Automatically")                                                \
    X(FmMain, mnuFileAndPath_Caption, "Files and Path")                                                                \
    X(FmMain, mnuCatalog_Caption, "Catalogs")                                                                          \
    X(FmMain, ImgEditAlert, "This action will change your original picture, do you want to do this?")                  \
    X(FmMain, ContextMenuAddto, "Add To %s")                                                                           \
    X(FmMain, AlertConfirmDelete, "Confirm Delete %1 ？")                                                              \
    X(FmMain, AlertNoPictures, "The current catalog has no pictures.")                                                 \
    X(FmMain, FirstRunBalloon,                                                                                         \
        "Your wallpaper now changes on its own. Click this icon for the next or previous picture, your catalogs, the " \
        "controller and the options.")                                                                                 \
    X(FmAddFolder, Caption, "Add Folder")                                                                              \
    X(FmAddFolder, lblFolder_Caption, "&Folder")                                                                       \
    X(FmAddFolder, chkSubFolder_Caption, "Include &Sub Folders")                                                       \
    X(FmAddFolder, lblImgWidth_Caption, "Image &Width")                                                                \
    X(FmAddFolder, lblImgHeight_Caption, "Image &Height")                                                              \
    X(FmAddFolder, btnStart_Caption, "S&tart")                                                                         \
    X(FmAddFolder, SelectFolderTitle, "Please Select a folder")                                                        \
    X(FmAddFolder, AlertNoFolderCaption, "Error")                                                                      \
    X(FmAddFolder, AlertNoFolder, "Please Select a folder first.")                                                     \
    X(FmAddFolder, btnSelectFolder_Hint, "Choose a folder")                                                            \
    X(FmAddFolder, seImageWidth_Hint, "Pictures narrower than this are left out; 0 takes every width.")                \
    X(FmAddFolder, seImageHeight_Hint, "Pictures lower than this are left out; 0 takes every height.")                 \
    X(FmImgMgr, Caption, "Wallpaper Management")                                                                       \
    X(FmImgMgr, tsLocalFile_Caption, "Local File")                                                                     \
    X(FmImgMgr, btnAddPicFile_Caption, "Add &Images")                                                                  \
    X(FmImgMgr, btnAddFolder_Caption, "Add &Folder")                                                                   \
    X(FmImgMgr, actSetWallpaper_Caption, "Set As &WP")                                                                 \
    X(FmImgMgr, btnDeletePicFile_Caption, "&Delete")                                                                   \
    X(FmImgMgr, btnCancelGetImg_Caption, "Cancel")                                                                     \
    X(FmImgMgr, LabelFileSize_Caption, "File Size:")                                                                   \
    X(FmImgMgr, LabelimgSize_Caption, "Image Size:")                                                                   \
    X(FmImgMgr, grpCatalog_Caption, "Catalog")                                                                         \
    X(FmImgMgr, actNewCatalog_Caption, "&New Catalog")                                                                 \
    X(FmImgMgr, actRenameCatalog_Caption, "&Rename Catalog")                                                           \
    X(FmImgMgr, actDelCatalog_Caption, "&Delete Catalog")                                                              \
    X(FmImgMgr, actSetDftCatalog_Caption, "&Use the Catalog")                                                          \
    X(FmImgMgr, actCatalogOptions_Caption, "Catalog &Options")                                                         \
    X(FmImgMgr, AlertCatalogIsExisted, "The catalog name is existed.")                                                 \
    X(FmImgMgr, AlertInputNewCatName, "Please input the name of new catalog:")                                         \
    X(FmImgMgr, AlertRenameCatName, "Please input the new name of catalog:")                                           \
    X(FmImgMgr, AlertDelCat, "Are you sure you want to delete this catalog?")                                          \
    X(FmImgMgr, RemovedOnePicture, "Removed 1 picture from %1")                                                        \
    X(FmImgMgr, RemovedPictures, "Removed %1 pictures from %2")                                                        \
    X(FmImgMgr, btnUndo_Caption, "&Undo")                                                                              \
    X(FmImgMgr, ClickToUndo, "Click here to undo.")                                                                    \
    X(FmImgMgr, ScanCancelled, "Cancelled: %1 pictures added")                                                         \
    X(FmImgMgr, ScanFinished, "Done: %1 pictures added")                                                               \
    X(FmImgMgr, UnreadableNamesSkipped, "%1 files with unreadable names were skipped")                                 \
    X(FmImgMgr, pnlPreview_Caption, "Preview")                                                                         \
    X(FmImgMgr, lvCatalog_Name, "Catalogs")                                                                            \
    X(FmImgMgr, lvCatalog_Description, "The catalog in use is checked. The Menu key opens the catalog commands.")      \
    X(FmImgMgr, lbPicFile_Name, "Pictures of the catalog")                                                             \
    X(FmImgMgr, lbPicFile_Description,                                                                                 \
        "Delete removes the selected pictures; the Menu key opens the picture commands.")                              \
    X(FmImgMgr, FileMissing, "The file is missing.")                                                                   \
    X(FmImgMgr, FilterAll, "All")                                                                                      \
    X(FmImgMgr, FilterJpeg, "JPEG Image File")                                                                         \
    X(FmImgMgr, FilterPng, "PNG Image File")                                                                           \
    X(FmImgMgr, FilterBmp, "Bitmaps")                                                                                  \
    X(FmImgMgr, FilterGif, "GIF Image File")                                                                           \
    X(FmImgMgr, FilterWebP, "WebP Image File")                                                                         \
    X(FmImgMgr, FilterTiff, "TIFF Image File")                                                                         \
    X(FmImgMgr, actFindDuplicates_Caption, "Fi&nd Duplicates")                                                         \
    X(FmImgMgr, DuplicatesSkipped, "%1 duplicates skipped")                                                            \
    X(FmOpt, Caption, "Options")                                                                                       \
    X(FmOpt, tsGeneral_Caption, "&General")                                                                            \
    X(FmOpt, chkRawss_Caption, "&Automatically Start Quorly Wallpaper Tessaly When I Start up my computer")            \
    X(FmOpt, chkChangeOnStart_Caption, "Change Wallpaper When App &Launches")                                          \
    X(FmOpt, chkChangePicRandom_Caption, "Change Wallpaper &Randomly")                                                 \
    X(FmOpt, lblPosition_Caption, "&Position")                                                                         \
    X(FmOpt, lblChangeIntervals_Caption, "Change &Frequency")                                                          \
    X(FmOpt, lblmins_Caption, "min(s)")                                                                                \
    X(FmOpt, cboItemCenter, "Center")                                                                                  \
    X(FmOpt, cboitemTitled, "Tiled")                                                                                   \
    X(FmOpt, cboItemStretched, "Stretched to Fill the Screen")                                                         \
    X(FmOpt, lblImageSize_Caption, "For &Big Picture")                                                                 \
    X(FmOpt, cboImgSizeOriginal, "Original Size")                                                                      \
    X(FmOpt, cboImgSizeAutoAdjust, "Fit screen width or height automatically")                                         \
    X(FmOpt, tsWallpaperOpts_Caption, "&Wallpaper Options")                                                            \
    X(FmOpt, chkAutoFillBlankSpace_Caption, "Use this picture to &fill in blank spaces")                               \
    X(FmOpt, btnSelFIBSPic_Caption, "&Select a picture...")                                                            \
    X(FmOpt, AlertSaveSucc, "Saved successfully.")                                                                     \
    X(FmOpt, lblWPOptionNote_Caption,                                                                                  \
        "Note: The catalog in use has its own options, so these do not change the current wallpaper. Change them "     \
        "with Catalog Options in the Wallpaper Management window.")                                                    \
    X(FmOpt, imgFillInBlank_Name, "The picture that fills the blank space")                                            \
    X(FmOpt, lblSeveralScreens_Caption, "Se&veral screens")                                                            \
    X(FmOpt, cboScreensSame, "The same picture on each screen")                                                        \
    X(FmOpt, cboScreensDifferent, "A different picture on each screen")                                                \
    X(FmOpt, cboScreensAcross, "One picture across all screens")                                                       \
    X(FmOpt, chkCountAcrossRestarts_Caption, "Count the interval across res&tarts")                                    \
    X(FmDownloadBkgImg, Caption, "Download Image")                                                                     \
    X(FmDownloadBkgImg, AlertTooLarge, "The picture is larger than %1 MB.")                                            \
    X(FmDownloadBkgImg, AlertStalled, "Nothing arrived for %1 seconds; the download was stopped.")                     \
    X(FmDownloadBkgImg, AlertFailed, "The picture could not be downloaded: %1")                                        \
    X(FmDownloadBkgImg, AlertBrokeOff, "The download broke off after %1 of %2 bytes.")                                 \
    X(FmDownloadBkgImg, AlertNotAPicture, "The file received is not a JPEG, PNG or BMP picture.")                      \
    X(FmDownloadBkgImg, AlertTooSlow, "The download took longer than %1 seconds and was stopped.")                     \
    X(FmDownloadBkgImg, AlertEncoded, "The server sent the picture encoded as \"%1\", which is not accepted.")         \
    X(FmSelFillBlankImg, Caption, "Select a image to fill in blank space")                                             \
    X(FmSelFillBlankImg, AlertNotAPictureName, "The page asked for \"%1\", which is not a picture name.")              \
    X(FmSelFillBlankImg, AlertCannotStart, "The picture picker cannot be started: %1")                                 \
    X(FmSelFillBlankImg, BuiltInPageTitle, "Pictures to fill the blank space around your wallpaper")                   \
    X(FmSelFillBlankImg, ChooseLocalPicture, "Choose a picture from this computer…")                                   \
    X(FmSelFillBlankImg, PictureFilesFilter, "Pictures")                                                               \
    X(FmSelFillBlankImg, NotInstalled,                                                                                 \
        "The picture picker is not installed. Install the package mirevo-picker to choose pictures from the web "      \
        "site.")                                                                                                       \
    X(FmSelFillBlankImg, AlertStopped, "The picture picker stopped: %1")                                               \
    X(FmSelFillBlankImg, AlertEndedUnexpectedly,                                                                       \
        "The picture picker ended unexpectedly. The background picture is the last one it put in place.")              \
    X(FmSelFillBlankImg, AlertPageStopped, "The selection page stopped working (exit code %1).")                       \
    X(FmSelFillBlankImg, AlertWrongArguments, "The picture picker was started with wrong arguments: %1")               \
    X(FmCatOption, chkuseownopt_Caption, "This catalog &uses its own options")                                         \
    X(FmAlert, Caption, "Alert")                                                                                       \
    X(FmAlert, chkDoNotShowAgain_Caption, "&Do not show this message again.")                                          \
    X(FmAddWPFromExplorer, Caption, "Add File")                                                                        \
    X(FmAddWPFromExplorer, grpSelectedPics_Caption, "Selected &Pictures (%d)")                                         \
    X(FmAddWPFromExplorer, lblSelectCatalog_Caption, "Please select the &catalog to add the pictures above to")        \
    X(FmAddWPFromExplorer, btnCreateNewCat_Caption, "&New Catalog")                                                    \
    X(FmAddWPFromExplorer, AlertSelACat, "Please select a catalog first.")                                             \
    X(FmAddWPFromExplorer, AlertAddSucc, "Added wallpapers successfully.")                                             \
    X(FmAddWPFromExplorer, AlertAddSuccAndChangeCat, "Added wallpapers successfully. Change catalog to [%s] now?")     \
    X(FmAddWPFromExplorer, actAddPictures_Caption, "&Add the Pictures to the Catalog")                                 \
    X(Others, oHomePage, "Homepage")                                                                                   \
    X(Others, btnOK_Caption, "OK")                                                                                     \
    X(Others, btnSave_Caption, "Save")                                                                                 \
    X(Others, btnExit_Caption, "Exit")                                                                                 \
    X(Others, btnClose_Caption, "Close")                                                                               \
    X(Others, btnCancel, "Cancel")                                                                                     \
    X(Others, btnYes_Caption, "&Yes")                                                                                  \
    X(Others, btnNo_Caption, "&No")                                                                                    \
    X(Others, DefaultCatalogName, "Default Catalog")                                                                   \
    X(Others, DefaultPhotoCatalog, "My Photos")                                                                        \
    X(Others, Hint, "Hint")                                                                                            \
    X(Others, SettingsNotSaved, "The settings could not be saved: %1")                                                 \
    X(Others, AdLink_Description, "Opens the advertised web page.")                                                    \
    X(UpdateCheck, NewVersion, "There are new version of Quorly Wallpaper Tessaly, click OK to update the program.")   \
    X(UpdateCheck, NoNewVersion, "No new version.")                                                                    \
    X(Library, Busy,                                                                                                   \
        "The picture library %1 is in use by another program (%2). Close that program; the next command tries again.") \
    X(Library, BusyStatement,                                                                                          \
        "The picture library is in use by another program; try again when it has finished (%1).")                      \
    X(Library, CannotOpen, "The picture library %1 cannot be opened: %2")                                              \
    X(Library, NotADatabase,                                                                                           \
        "The picture library %1 is not a database the program can read (%2). The file was left as it is.")             \
    X(Library, CannotPrepare, "The picture library %1 cannot be prepared: %2")                                         \
    X(Library, CannotUpgrade, "The picture library %1 cannot be brought up to date: %2")                               \
    X(Library, CommandFailed, "The picture library could not run a command: %1")                                       \
    X(Library, CannotStartChange, "The picture library could not start a change: %1")                                  \
    X(Library, CatalogMissing, "The catalog %1 is not in the library.")                                                \
    X(Library, CatalogNameTaken, "A catalog called \"%1\" exists already.")                                            \
    X(Library, CannotSaveChange, "The picture library could not save a change: %1")                                    \
    X(FmPlayer, Caption, "Controller")                                                                                 \
    X(FmPlayer, btnMenu_Hint, "Menu")                                                                                  \
    X(FmAbout, Caption, "About")                                                                                       \
    X(FmAbout, Label3_Caption, "&Home Page:")                                                                          \
    X(FmAbout, Label4_Caption, "&Email:")                                                                              \
    X(FmAbout, Link_Description, "Opens the address and closes this window.")                                          \
    X(FmFindDup, Caption, "Duplicates in %1")                                                                          \
    X(FmFindDup, Reading, "Reading pictures: %1 of %2")                                                                \
    X(FmFindDup, NoDuplicates, "No duplicates were found.")                                                            \
    X(FmFindDup, Found, "%1 pictures have copies. The oldest of each is kept; the copies selected are removed.")       \
    X(FmFindDup, Group, "%1 copies of one picture")                                                                    \
    X(FmFindDup, btnRemove_Caption, "&Remove Selected")

// One row of the text table.
struct TLanguageText {
    // Spelled from the table's first column by the preprocessor. The names there are plain ASCII
    // identifiers, so decoding them as Latin-1 loses nothing. The pointer refers to a string
    // literal, which lives as long as the program; a row owns nothing and can be copied freely.
    const char* section;
    // Unique within its section but not across the table: Caption stands in FmAddFolder, FmImgMgr
    // and FmOpt, among others, so a row is identified by section and key together. The spelling is
    // also what language files contain. After a key is renamed here, a file that still has the old
    // one yields the English default for that text.
    const char* key;
    // Must be decoded as UTF-8: ChooseLocalPicture ends with "…" and AlertConfirmDelete with a
    // full-width question mark, which Latin-1 would garble. Accelerator marks and placeholders
    // such as "%1" are stored as they stand; loading and saving neither fill nor strip them.
    const char* englishDefault;
};

// The program's texts: one read/write property per table row, named section + key
// (FmMainactExit_Caption, OthersDefaultCatalogName, ...). A new object holds the English
// defaults, so a missing language file leaves the program in English.
class TLanguageObject {
public:
    // Names a text by its row, counting from 0: FmMainactExit_Caption is 0 and
    // FmMainactAbout_Caption is 1. A row inserted between them would make the latter 2, so the
    // numbers must not be stored or sent anywhere that outlives a build. Language files use
    // section and key instead and are unaffected by such a shift.
    enum class TextId : int {
// Joins section and key into one name, so FmOpt with Caption becomes FmOptCaption, distinct from
// FmAlertCaption. Both parts must therefore be usable in an identifier; a key with a space or a
// hyphen would not compile. The join has no separator: a section FmOpt with key Caption and a
// section Fm with key OptCaption would give the same enumerator and stop the build, although
// keysAreDistinct accepts that pair. The third parameter is unused but must be there, since each
// row passes three arguments.
#define MIREVO_LANGUAGE_ID(section, key, englishDefault) section##key,
        MIREVO_LANGUAGE_TEXTS(MIREVO_LANGUAGE_ID)
#undef MIREVO_LANGUAGE_ID
    };

// Replaces each row by "+1", so a table of three rows would leave "0 +1 +1 +1", which is 3. The
// leading 0 keeps the expression valid even for a table with no rows.
#define MIREVO_LANGUAGE_COUNT(section, key, englishDefault) +1
    // One more than the largest TextId, and the size of both kTexts and m_texts. Since it is
    // computed from the same table as the enumerators, adding or removing a row resizes everything
    // together and there is no number to adjust by hand.
    static constexpr std::size_t kTextCount = 0 MIREVO_LANGUAGE_TEXTS(MIREVO_LANGUAGE_COUNT);
#undef MIREVO_LANGUAGE_COUNT

    // Turns the section and key into string literals exactly as typed, letter case included, so
    // X(Others, Hint, "Hint") becomes { "Others", "Hint", "Hint" }. The outer braces initialise
    // the std::array and the inner ones the plain array within it. There is one initialiser for
    // each counted row, so no row is left with null pointers. It has to stay constexpr because the
    // duplicate check reads it while compiling.
    static constexpr std::array<TLanguageText, kTextCount> kTexts = { {
#define MIREVO_LANGUAGE_ROW(section, key, englishDefault) { #section, #key, englishDefault },
        MIREVO_LANGUAGE_TEXTS(MIREVO_LANGUAGE_ROW)
#undef MIREVO_LANGUAGE_ROW
    } };

    // Copies each englishDefault into m_texts, so no text is left empty before a language file is
    // read. It touches no file and no settings, which lets a temporary object serve to write out
    // the English texts.
    TLanguageObject();

    // The reference points into this object's own array. It stays valid as long as the object
    // does, but shows new wording after setText or a load. A caller that needs the wording as it
    // was must keep a QString copy, and must not keep a reference obtained from a temporary
    // TLanguageObject.
    const QString& text(TextId id) const
    {
        // The cast is needed because a scoped enumeration does not convert to an index by itself.
        // FmMainactOptions_Caption, the fourth row, reads slot 3. The index is not checked, so a
        // TextId made from a number must lie below kTextCount.
        return m_texts[static_cast<std::size_t>(id)];
    }
    // Changes this object in memory only; the file keeps its old text until SaveSettings or
    // SaveToFile runs. No one is notified, so a caption already copied from text() keeps its
    // former wording until its owner reads it again. An empty value is stored as empty and does
    // not bring back the English default.
    void setText(TextId id, const QString& value)
    {
        // Uses the same unchecked index as text(), so a value written here is what the next text()
        // call with that id returns.
        m_texts[static_cast<std::size_t>(id)] = value;
    }

// Gives each row a getter and a setter: for FmOpt and Caption these are FmOptCaption() and
// setFmOptCaption(). The getter may share its name with the enumerator because TextId is scoped.
// Both go through text() and setText(), so named access and access by id see the same slot. The
// backslashes join these lines before comments are removed; a "//" comment inside the body would
// swallow everything after it.
#define MIREVO_LANGUAGE_PROPERTY(section, key, englishDefault)                                                         \
    const QString& section##key() const                                                                                \
    {                                                                                                                  \
        return text(TextId::section##key);                                                                             \
    }                                                                                                                  \
    void set##section##key(const QString& value)                                                                       \
    {                                                                                                                  \
        setText(TextId::section##key, value);                                                                          \
    }
    // The bodies are defined inside the class and so are implicitly inline, which lets many source
    // files include this header without clashing definitions. Removing or renaming a row takes its
    // getter, setter and enumerator away, so remaining uses fail to compile and do not go wrong at
    // run time. Any change to the number or order of rows requires every file that includes this
    // header to be rebuilt.
    MIREVO_LANGUAGE_TEXTS(MIREVO_LANGUAGE_PROPERTY)
#undef MIREVO_LANGUAGE_PROPERTY

    // Reads every text from the file, each with its English default when the key is
    // missing. A null file changes nothing.
    void LoadSettings(const IniFile* ini);
    // Writes every text under its section and key, in table order. A null file is ignored.
    // False when the file cannot be written.
    bool SaveSettings(IniFile* ini) const;
    // Opens the file for this one call and passes it to LoadSettings. The present wording is not
    // used as a fallback: loading a partial German file over Chinese texts leaves German and
    // English, with no Chinese. Nothing is returned, so a caller that has to know whether the file
    // exists must test for it first, as LoadLanguageAtStart does.
    void LoadFromFile(const QString& fileName);
    // Writes the wording the object holds now, whether it came from the defaults, a loaded file or
    // the setters. The object itself is left unchanged. The result is the one from SaveSettings
    // and has to be checked, as no other sign of a failed write is given here.
    bool SaveToFile(const QString& fileName) const;

private:
    // Current wording, one slot per row, at the same index as the row in kTexts and the value of
    // its TextId. That agreement is what lets loading and saving walk both arrays with one
    // counter. Each object has its own set, so changing a separate TLanguageObject does not affect
    // the one from GetLanguage.
    std::array<QString, kTextCount> m_texts;
};

namespace languagetable {

// Section and key names compare as INI files compare them: ASCII letters without regard to case.
constexpr bool sameName(const char* a, const char* b)
{
    // Maps only A to Z, by distance from 'A': for 'C' it computes 'C' - 'A' + 'a', which is 'c'.
    // Digits, underscores and other bytes pass unchanged and must match exactly. Unlike
    // std::tolower it does not depend on the locale and can run during compilation. The sum is an
    // int, hence the conversion back to char.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Stops at the end of the shorter name, so neither pointer is read past its terminating zero.
    // Both arguments must be real zero-terminated strings; null is not accepted.
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    // Reached when at least one name has ended, and true only if both have. For "Hint" and "Hints"
    // the loop matches four letters, then the zero is compared with 's' and the names differ. Two
    // empty names count as the same.
    return *a == *b;
}

// True when no two rows share both section and key. N is deduced from the array, so the check
// follows the table's size by itself. The enumerators alone would not catch every clash: they are
// case-sensitive, so Others with Hint and Others with hint would compile as two names while
// meaning one entry in a file.
template <std::size_t N> constexpr bool keysAreDistinct(const std::array<TLanguageText, N>& rows)
{
    // The last value of i has no partner left and its inner loop does not run; an array of no rows
    // or one row therefore passes.
    for (std::size_t i = 0; i < N; ++i) {
        // Starting after i takes each pair once and keeps a row from being compared with itself,
        // which would always match. Three rows give the pairs 0-1, 0-2 and 1-2. The work grows
        // with the square of the row count, but is spent at compile time only.
        for (std::size_t j = i + 1; j < N; ++j) {
            // Both parts must match, since sections may reuse a key: FmOpt and FmAlert each have a
            // Caption and pass. The section is compared first, so rows of different sections skip
            // the key comparison, which saves steps in the compile-time evaluation.
            if (sameName(rows[i].section, rows[j].section) && sameName(rows[i].key, rows[j].key))
                return false;
        }
    }
    // Only this result lets the build continue; the static_assert below turns the other one into
    // an error.
    return true;
}

} // namespace languagetable

// A second row with the same name would be read from, and written to, the first one's line.
static_assert(languagetable::keysAreDistinct(TLanguageObject::kTexts),
    "two rows of the text table name the same section and key");

// The process's one language object, created with the English texts at the first call.
TLanguageObject& GetLanguage();

// The language file the settings name: shipped-data folder + "languages/" + Language + ".lng".
// A file whose name differs only in letter case is taken too, as the setting is often
// typed by hand. Empty when the setting is not a plain file name (it may not lead the
// program outside its languages folder).
QString LanguageFilePath(const QString& shippedDataPath, const QString& language);
// Takes the folder and the language name from the settings and applies the rule above. The
// language is asked for anew at each call, so a changed setting is followed the next time. The
// path is only worked out: the file is not opened, and a non-empty result may name a file that
// does not exist.
QString LanguageFilePath(const TConfig& config);

// A caption as plain text, where no accelerator applies (a window title, a hint, an accessible
// name): "&Delete" gives "Delete", "删除(&D)" gives "删除", "&&" gives "&".
QString WithoutMnemonic(const QString& caption);

// The Qt locale of a language file's name, which is its language's English name ("Chinese"
// gives "zh_CN", "German" "de_DE"), for Qt's own texts; empty for English and for a name of
// no language Qt knows. A name that is a locale already ("de", "pt_BR") stands for itself.
QString QtLocaleForLanguage(const QString& language);

// The start-up step: loads the language file named by the settings into `language` when
// that file exists, and Qt's own texts (the buttons of message boxes, the file and folder
// choosers) in the same language; otherwise the texts stay as they are. True when a file
// was loaded.
bool LoadLanguageAtStart(const TConfig& config, TLanguageObject& language);

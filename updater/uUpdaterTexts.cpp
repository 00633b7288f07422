/*
 * Keeps the updater's messages as global strings and fills them from one built-in table. fill()
 * runs first during static initialisation with the English column, then again when
 * LoadUpdaterTexts() has turned a language number into a column. Each pass assigns every string,
 * so no text of an earlier language remains. Code that copies a text, as the window does for its
 * buttons and headers, keeps what it copied, so the language must be chosen before that.
 */
#include "updater/uUpdaterTexts.h"

#include "base/QtTranslation.h"
#include "base/SystemLanguage.h"

#include <array>

// Each of these strings gets its content only through its row in kRows; one added without a row
// would stay empty. They are defined above kFilledAtStart because globals of one source file are
// initialised from top to bottom, and that constant already writes to them before main() runs.
QString TextUpdate;
QString TextStop;
QString TextCancel;
QString TextIgnore;
QString TextFileName;
QString TextFileSize;
QString TextLocalVersion;
QString TextNewVersion;
QString TextFinished;
QString TextMD5Error;
QString TextFailed;
QString TextCancelled;
QString TextPackageManaged;
QString TextTransferAnnouncedTooLarge;
QString TextTransferTooLarge;
QString TextTransferCannotWrite;
QString TextTransferNotWebAddress;
QString TextTransferRedirectRefused;
QString TextTransferTooSlow;
QString TextTransferStatus;
QString TextTransferStopped;
QString TextOutsideProgramFolder;
QString TextDigestMismatch;
QString TextCannotCreateFolder;
QString TextCannotWrite;
QString TextRestoreLater;
QString TextUnsignedRelease;
QString TextNoVersionInstalled;
QString TextJournalRefused;
QString TextJournalForeign;

namespace {

// The languages of the table, in the order of its columns.
enum Column { English, SimplifiedChinese, TraditionalChinese, German, French, ColumnCount };

// Qt's translation of its own texts for each column (none for English).
constexpr std::array<const char*, ColumnCount> kQtLocales = { "", "zh_CN", "zh_TW", "de", "fr" };

// One text in every language; a language without its own text (nullptr) shows the English.
struct UpdaterTextRow {
    // Points at the global to be filled, so the table itself can be const while fill() writes
    // through it.
    QString* text;
    // Indexed by Column, so the texts must stand in the order of that enum. Entries left off at
    // the end of a row become nullptr too. The English entry must be present, since nothing stands
    // in for it.
    std::array<const char*, ColumnCount> columns;
};

// The order of the rows is free, as each names its target, but a translation must keep the
// placeholders of the English text. "%s" and "%1" are not interchangeable: QString::arg replaces
// "%1" and leaves "%s" untouched. In TextCannotWrite, %1 is the file and %2 the reason in both
// languages, wherever they stand in the sentence.
const UpdaterTextRow kRows[] = {
    { &TextUpdate, { "Update", "更新", "更新", "Aktualisieren", "Mettre à jour" } },
    { &TextStop, { "Stop", "停止更新", "停止更新", "Anhalten", "Arrêter" } },
    { &TextCancel, { "Cancel", "取消", "取消", "Abbrechen", "Annuler" } },
    { &TextIgnore,
        { "Ignore This Version", "对此版本不再提醒", "對此版本不再提醒", "Diese Version ignorieren",
            "Ignorer cette version" } },
    { &TextFileName, { "File Name", "文件名", "檔案名稱", "Dateiname", "Nom du fichier" } },
    { &TextFileSize, { "File Size", "文件大小", "檔案大小", "Dateigröße", "Taille" } },
    { &TextLocalVersion, { "Local Version", "当前版本", "目前版本", "Installierte Version", "Version locale" } },
    { &TextNewVersion, { "New Version", "新版本", "新版本", "Neue Version", "Nouvelle version" } },
    { &TextFinished,
        { "Update finished!", "更新完成！", "更新完成！", "Aktualisierung abgeschlossen!", "Mise à jour terminée !" } },
    { &TextMD5Error,
        { "Failed to download %s, the MD5 value is not right. Please try again!",
            "下载 [%s] 失败，MD5错误，请重新尝试！", "下載 [%s] 失敗，MD5錯誤，請重新嘗試！",
            "%s konnte nicht heruntergeladen werden, die MD5-Prüfsumme stimmt nicht. Bitte versuchen Sie es erneut!",
            "Échec du téléchargement de %s, la somme MD5 est incorrecte. Veuillez réessayer !" } },
    { &TextFailed,
        { "Failed to update!", "更新失败！", "更新失敗！", "Aktualisierung fehlgeschlagen!",
            "Échec de la mise à jour !" } },
    { &TextCancelled,
        { "User cancelled.", "用户取消更新。", "使用者取消更新。", "Vom Benutzer abgebrochen.",
            "Annulé par l'utilisateur." } },
    { &TextPackageManaged,
        { "This copy was installed by the package manager, which also updates it.",
            "此副本由软件包管理器安装，也由它负责更新。", "此副本由套件管理程式安裝，也由它負責更新。",
            "Diese Kopie wurde von der Paketverwaltung installiert, die sie auch aktualisiert.",
            "Cette copie a été installée par le gestionnaire de paquets, qui la met aussi à jour." } },
    { &TextTransferAnnouncedTooLarge,
        { "The server announced %1 bytes, more than the %2 allowed.",
            "服务器声明文件有 %1 字节，超过了允许的 %2 字节。", nullptr, nullptr, nullptr } },
    { &TextTransferTooLarge,
        { "The server sent more than the %1 bytes allowed.", "服务器发送的数据超过了允许的 %1 字节。", nullptr, nullptr,
            nullptr } },
    { &TextTransferCannotWrite,
        { "The download cannot be written: %1", "无法写入下载的文件：%1", nullptr, nullptr, nullptr } },
    { &TextTransferNotWebAddress,
        { "\"%1\" is not an http or https address.", "“%1”不是 http 或 https 地址。", nullptr, nullptr, nullptr } },
    { &TextTransferRedirectRefused,
        { "A redirect to \"%1\" was refused.", "已拒绝重定向到“%1”。", nullptr, nullptr, nullptr } },
    { &TextTransferTooSlow,
        { "The server took too long to answer.", "服务器响应时间过长。", nullptr, nullptr, nullptr } },
    { &TextTransferStatus,
        { "The server answered with status %1.", "服务器返回了状态码 %1。", nullptr, nullptr, nullptr } },
    { &TextTransferStopped, { "The transfer was stopped.", "传输已停止。", nullptr, nullptr, nullptr } },
    { &TextOutsideProgramFolder,
        { "The name leads outside the program folder.", "该名称指向程序文件夹之外。", nullptr, nullptr, nullptr } },
    { &TextDigestMismatch,
        { "Its MD5 digest is not the one the release names.", "其 MD5 值与发布版本中记录的不一致。", nullptr, nullptr,
            nullptr } },
    { &TextCannotCreateFolder,
        { "Cannot create the folder of %1.", "无法创建 %1 所在的文件夹。", nullptr, nullptr, nullptr } },
    { &TextCannotWrite, { "Cannot write %1: %2", "无法写入 %1：%2", nullptr, nullptr, nullptr } },
    { &TextRestoreLater,
        { "Some old files could not be put back yet; they are put back at the next start.",
            "部分旧文件暂时无法恢复，将在下次启动时恢复。", nullptr, nullptr, nullptr } },
    { &TextUnsignedRelease,
        { "The release on the update server does not carry a valid signature of its publisher, so it was not "
          "installed.",
            "更新服务器上的发布版本没有发布者的有效签名，因此未安装。", nullptr, nullptr, nullptr } },
    { &TextNoVersionInstalled,
        { "filever.xml is damaged, so every file of this release is installed again.",
            "filever.xml 已损坏，因此将重新安装此版本的所有文件。", nullptr, nullptr, nullptr } },
    { &TextJournalRefused,
        { "An interrupted update left a record of its changes that names %s, which lies outside the program folder "
          "or behind a link. Nothing in that record was done; it was set aside.",
            "中断的更新留下的更改记录中含有 %s，它位于程序文件夹之外或经由链接。该记录中的内容均未执行，已移到一旁。",
            nullptr, nullptr, nullptr } },
    { &TextJournalForeign,
        { "An interrupted update left a record of its changes that is not the updater's own. Nothing in it was "
          "done; it was set aside.",
            "中断的更新留下的更改记录不是更新程序自己的格式。其中的内容均未执行，已移到一旁。", nullptr, nullptr,
            nullptr } },
};

// The number is compared whole, region included: 1031 gives German, while 2055, German as used in
// Switzerland, falls to the default. The result is always a real column, never ColumnCount, so it
// can index both tables unchecked.
Column columnFor(int languageId)
{
    switch (languageId) {
    case 2052:
        return SimplifiedChinese;
    case 1028:
    case 3076:
        return TraditionalChinese; // Taiwan and Hong Kong read Traditional Chinese
    case 1031:
        return German;
    case 1036:
        return French;
    default:
        return English;
    }
}

void fill(Column column)
{
    for (const UpdaterTextRow& row : kRows) {
        // The choice is made for each text on its own, so one language can show a mix: with
        // German, TextStop becomes "Anhalten", while TextRestoreLater has nullptr in that column
        // and takes the English sentence.
        const char* text = row.columns[column] ? row.columns[column] : row.columns[English];
        *row.text = QString::fromUtf8(text);
    }
}

// English until a language is chosen.
[[maybe_unused]] const bool kFilledAtStart = (fill(English), true);

} // namespace

void LoadUpdaterTexts(int languageId)
{
    // One column serves both the texts and Qt's translation, which keeps message box buttons in
    // step with the message: 3076 selects TraditionalChinese, hence the third text of each row and
    // "zh_TW". Adding a language therefore takes an enum entry before ColumnCount, a locale at the
    // same position in kQtLocales and a case in columnFor(); rows without its text show English.
    const Column column = columnFor(languageId);
    fill(column);
    platform::useQtTranslation(QString::fromLatin1(kQtLocales[column]));
}

void LoadUpdaterTexts()
{
    // Picks the other overload by its argument, so a detected language and one given by number
    // take the same path.
    LoadUpdaterTexts(platform::systemLanguageId());
}

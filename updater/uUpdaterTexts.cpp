#include "updater/uUpdaterTexts.h"

#include "base/SystemLanguage.h"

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
QString TextNoVersionInstalled;
QString TextJournalRefused;
QString TextJournalForeign;

namespace {

// One column of the table, in the order of the declarations; nullptr where the language
// has no text of its own yet.
struct UpdaterTextColumn {
    const char* update;
    const char* stop;
    const char* cancel;
    const char* ignore;
    const char* fileName;
    const char* fileSize;
    const char* localVersion;
    const char* newVersion;
    const char* finished;
    const char* md5Error;
    const char* failed;
    const char* cancelled;
    const char* packageManaged;
    const char* noVersionInstalled;
    const char* journalRefused;
    const char* journalForeign;
};

constexpr UpdaterTextColumn kEnglish {
    "Update",
    "Stop",
    "Cancel",
    "Ignore This Version",
    "File Name",
    "File Size",
    "Local Version",
    "New Version",
    "Update finished!",
    "Failed to download %s, the MD5 value is not right. Please try again!",
    "Failed to update!",
    "User cancelled.",
    "This copy was installed by the package manager, which also updates it.",
    "filever.xml is damaged, so every file of this release is installed again.",
    "An interrupted update left a record of its changes that names %s, which lies outside the program folder or "
    "behind a link. Nothing in that record was done; it was set aside.",
    "An interrupted update left a record of its changes that is not the updater's own. Nothing in it was done; it "
    "was set aside.",
};

constexpr UpdaterTextColumn kSimplifiedChinese {
    "更新",
    "停止更新",
    "取消",
    "对此版本不再提醒",
    "文件名",
    "文件大小",
    "当前版本",
    "新版本",
    "更新完成！",
    "下载 [%s] 失败，MD5错误，请重新尝试！",
    "更新失败！",
    "用户取消更新。",
    "此副本由软件包管理器安装，也由它负责更新。",
    "filever.xml 已损坏，因此将重新安装此版本的所有文件。",
    "中断的更新留下的更改记录中含有 %s，它位于程序文件夹之外或经由链接。该记录中的内容均未执行，已移到一旁。",
    "中断的更新留下的更改记录不是更新程序自己的格式。其中的内容均未执行，已移到一旁。",
};

// Taiwan and Hong Kong read Traditional Chinese.
constexpr UpdaterTextColumn kTraditionalChinese {
    "更新",
    "停止更新",
    "取消",
    "對此版本不再提醒",
    "檔案名稱",
    "檔案大小",
    "目前版本",
    "新版本",
    "更新完成！",
    "下載 [%s] 失敗，MD5錯誤，請重新嘗試！",
    "更新失敗！",
    "使用者取消更新。",
    "此副本由套件管理程式安裝，也由它負責更新。",
    nullptr,
    nullptr,
    nullptr,
};

constexpr UpdaterTextColumn kGerman {
    "Aktualisieren",
    "Anhalten",
    "Abbrechen",
    "Diese Version ignorieren",
    "Dateiname",
    "Dateigröße",
    "Installierte Version",
    "Neue Version",
    "Aktualisierung abgeschlossen!",
    "%s konnte nicht heruntergeladen werden, die MD5-Prüfsumme stimmt nicht. Bitte versuchen Sie es erneut!",
    "Aktualisierung fehlgeschlagen!",
    "Vom Benutzer abgebrochen.",
    "Diese Kopie wurde von der Paketverwaltung installiert, die sie auch aktualisiert.",
    nullptr,
    nullptr,
    nullptr,
};

constexpr UpdaterTextColumn kFrench {
    "Mettre à jour",
    "Arrêter",
    "Annuler",
    "Ignorer cette version",
    "Nom du fichier",
    "Taille",
    "Version locale",
    "Nouvelle version",
    "Mise à jour terminée !",
    "Échec du téléchargement de %s, la somme MD5 est incorrecte. Veuillez réessayer !",
    "Échec de la mise à jour !",
    "Annulé par l'utilisateur.",
    "Cette copie a été installée par le gestionnaire de paquets, qui la met aussi à jour.",
    nullptr,
    nullptr,
    nullptr,
};

const UpdaterTextColumn& columnFor(int languageId)
{
    switch (languageId) {
    case 2052:
        return kSimplifiedChinese;
    case 1028:
    case 3076:
        return kTraditionalChinese;
    case 1031:
        return kGerman;
    case 1036:
        return kFrench;
    default:
        return kEnglish;
    }
}

// The language's text, or the English one where it has none.
QString textOf(const char* UpdaterTextColumn::*text, const UpdaterTextColumn& column)
{
    return QString::fromUtf8(column.*text ? column.*text : kEnglish.*text);
}

} // namespace

void LoadUpdaterTexts(int languageId)
{
    const UpdaterTextColumn& c = columnFor(languageId);
    TextUpdate = QString::fromUtf8(c.update);
    TextStop = QString::fromUtf8(c.stop);
    TextCancel = QString::fromUtf8(c.cancel);
    TextIgnore = QString::fromUtf8(c.ignore);
    TextFileName = QString::fromUtf8(c.fileName);
    TextFileSize = QString::fromUtf8(c.fileSize);
    TextLocalVersion = QString::fromUtf8(c.localVersion);
    TextNewVersion = QString::fromUtf8(c.newVersion);
    TextFinished = QString::fromUtf8(c.finished);
    TextMD5Error = QString::fromUtf8(c.md5Error);
    TextFailed = QString::fromUtf8(c.failed);
    TextCancelled = QString::fromUtf8(c.cancelled);
    TextPackageManaged = QString::fromUtf8(c.packageManaged);
    TextNoVersionInstalled = textOf(&UpdaterTextColumn::noVersionInstalled, c);
    TextJournalRefused = textOf(&UpdaterTextColumn::journalRefused, c);
    TextJournalForeign = textOf(&UpdaterTextColumn::journalForeign, c);
}

void LoadUpdaterTexts()
{
    LoadUpdaterTexts(platform::systemLanguageId());
}

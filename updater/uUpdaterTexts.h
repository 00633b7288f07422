#pragma once

#include <QString>

// The updater's own user-visible texts. It reads no language file: the texts are built in
// and chosen once, from the system language. They hold the English texts until a language
// is chosen, so that a message made before (by the check library, for example) is never
// blank.
extern QString TextUpdate;
extern QString TextStop;
extern QString TextCancel;
extern QString TextIgnore;
extern QString TextFileName;
extern QString TextFileSize;
extern QString TextLocalVersion;
extern QString TextNewVersion;
extern QString TextFinished;
// "%s" receives the file name.
extern QString TextMD5Error;
extern QString TextFailed;
extern QString TextCancelled;
// The program folder is read-only: an installed package, updated by the package manager.
extern QString TextPackageManaged;
// The installed record "filever.xml" cannot be read: every file is installed again.
extern QString TextNoVersionInstalled;
// An interrupted install's journal named a place through a link or outside the program
// folder; "%s" receives the entry. It was set aside, nothing of it done.
extern QString TextJournalRefused;
// An interrupted install's journal was not the updater's own; it was set aside.
extern QString TextJournalForeign;

// Why a transfer failed ("%1", "%2" for QString::arg).
extern QString TextTransferAnnouncedTooLarge; // %1 bytes announced, %2 allowed
extern QString TextTransferTooLarge; // %1 bytes allowed
extern QString TextTransferCannotWrite; // %1 the reason
extern QString TextTransferNotWebAddress; // %1 the address
extern QString TextTransferRedirectRefused; // %1 the address
extern QString TextTransferTooSlow;
extern QString TextTransferStatus; // %1 the HTTP status
extern QString TextTransferStopped;
// Why the release was not installed, behind the file it concerns.
extern QString TextOutsideProgramFolder;
extern QString TextDigestMismatch;
extern QString TextCannotCreateFolder; // %1 the file
extern QString TextCannotWrite; // %1 the file, %2 the reason
extern QString TextRestoreLater;
extern QString TextUnsignedRelease;

// Fills the texts for the system's language.
void LoadUpdaterTexts();
// Fills them for a Windows language number: 2052 Simplified Chinese, 1028 and 3076
// Traditional Chinese, 1031 German, 1036 French, anything else English; a text a language
// does not have yet is the English one. Qt's own texts (the buttons of message boxes) follow
// the same language.
void LoadUpdaterTexts(int languageId);

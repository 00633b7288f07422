#pragma once

class QComboBox;
class QLabel;
class TLanguageObject;

// The "Several screens" choice, as both options dialogs show it: the label's text and the
// list's items from the language texts, in the order of the codes they store (ScreensMode).
// The list's accessible name is the label's text without its mnemonic.
void fillScreensList(QLabel& label, QComboBox& list, const TLanguageObject& language);

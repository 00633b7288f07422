#pragma once

#include <QString>

class TFmMain;

// The command-line verbs (2001..2007), carried out with the tray menu's own commands so that
// the menu's check marks and enabled states follow, and what a disabled command would not do
// is not done. False for any other number.
bool RunCommandVerb(TFmMain& main, int number);

// "--next --screen NAME": that screen moves on, as "Next" of the tray menu would move every
// screen (and not while that command is disabled).
void RunNextOnScreen(TFmMain& main, const QString& screen);

// The answer to "--status", one "key: value" a line:
//   path: the current picture (empty when there is none)
//   catalog: the name of the catalog in use
//   paused: yes when "Change Wallpaper Automatically" is off
//   next change: local time with its UTC offset (ISO 8601), or "none"
//   history: the last five pictures shown in the catalog in use, newest first, tab-separated
//   windows: the program's visible windows in the user's words ("controller", "image
//            manager", "options", "add pictures", ...), sorted and comma-separated
//   screens: how several screens are used ("the same picture on each screen", "a different
//            picture on each screen", "one picture across all screens")
//   screen NAME: the picture that screen shows, one line a screen, left to right
//   read-back: "yes" when the desktop is asked afterwards what it shows, else "not
//            available on this desktop (NAME)"
QString CommandLineStatus(TFmMain& main);

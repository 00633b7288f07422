#pragma once

#include <QString>

class TFmMain;

// The command-line verbs (2001..2007), carried out with the tray menu's own commands so that
// the menu's check marks and enabled states follow, and what a disabled command would not do
// is not done. False for any other number.
bool RunCommandVerb(TFmMain& main, int number);

// The answer to "--status", one "key: value" a line:
//   path: the current picture (empty when there is none)
//   catalog: the name of the catalog in use
//   paused: yes when "Change Wallpaper Automatically" is off
//   next change: local time with its UTC offset (ISO 8601), or "none"
//   history: the last five pictures shown in the catalog in use, newest first, tab-separated
//   windows: the program's visible windows in the user's words ("controller", "image
//            manager", "options", "add pictures", ...), sorted and comma-separated
QString CommandLineStatus(TFmMain& main);

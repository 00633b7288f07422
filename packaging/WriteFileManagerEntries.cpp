// Writes the file managers' "Add To" entries that an installed copy ships in the system's data
// folder, with the same code that writes a per-user copy's entries into its home, so that the
// two never differ. Run at build time.
// Usage: write-file-manager-entries STAGING_DATA_FOLDER PROGRAM LAUNCHER
//   STAGING_DATA_FOLDER  where the files are written (applications/, kio/, nemo/, ...)
//   PROGRAM              the installed command the entries start (/usr/bin/mirevo)
//   LAUNCHER             where the launcher script will be installed, for the Nemo action
#include "platform/filemanager/FileManagerEntries.h"
#include "settings/uLanguageObject.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The application loads Qt's picture readers, whose types the entries offer.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: write-file-manager-entries STAGING_DATA_FOLDER PROGRAM LAUNCHER\n";
        return 2;
    }
    FileManagerLocations locations;
    locations.dataHome = arguments.at(1);
    // The built-in English text: the package's entries are read before any language is chosen.
    const QString menuText = FileManagerEntries::menuTextFor(TLanguageObject().FmMainContextMenuAddto());
    const QStringList written
        = FileManagerEntries(locations).registerSharedEntries(arguments.at(2), menuText, arguments.at(3));
    // Every shared entry, or the package would lack one.
    if (written.size() != 5) {
        err << "write-file-manager-entries: only these entries were written: " << written.join(QLatin1Char(' '))
            << "\n";
        return 1;
    }
    return 0;
}

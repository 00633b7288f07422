#include "base/ProgramFolder.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool isWritableFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // AT_EACCESS: the effective ids and capabilities decide, as for the write itself; plain
    // access() would let root's saved file access override answer for a process that has
    // given it up.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace platform

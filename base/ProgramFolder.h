#pragma once

#include <QString>

namespace platform {

// Whether this process may create and replace files in `folder`, judged with its effective
// user and capabilities, as a write would be: false for an installed copy's folder that
// belongs to root, for a folder on a read-only mount, and for a folder that does not exist.
bool isWritableFolder(const QString& folder);

} // namespace platform

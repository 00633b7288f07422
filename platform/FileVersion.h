#pragma once

#include <QString>

namespace platform {

// The four-part version ("1.2.3.4") our build stamps into every executable, read back from
// the ELF section ".mirevo_version" of `fileName`. Empty when the file cannot be read, is
// not an ELF file of this machine's byte order, or has no such section; "-1" when the file
// is an ELF file whose section table or version section is damaged or cut short.
QString fileVersionString(const QString& fileName);

} // namespace platform

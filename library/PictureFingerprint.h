#pragma once

#include <QString>

#include <functional>

// A picture file's content fingerprint, by which a copy of it under another name is known:
// its size with a hash of its first and last 64 KiB (of the whole file when it is smaller), as
// text. Reading 128 KiB at most keeps it cheap enough to take for every picture imported.
// Empty when the file cannot be read.
namespace picturefingerprint {

// Up to `length` bytes at `offset` into `into`: the number read, -1 on an error.
using Reader = std::function<qint64(qint64 offset, char* into, qint64 length)>;

QString ofContent(qint64 size, const Reader& readAt);
QString ofFile(const QString& path);

} // namespace picturefingerprint

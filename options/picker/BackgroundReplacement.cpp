/*
 * Writes incoming bytes to a temporary file and swaps it in for the target once it proves to be a
 * picture. The calls go begin, then append for each block, then finish; a failed append or a
 * failed check cancels the file, so the target stays untouched.
 */
#include "options/picker/BackgroundReplacement.h"

#include "decode/DecodeLimits.h"
#include "decode/PictureDecoder.h"
#include "decode/PictureFiles.h"

namespace {

// Read back from the file, so that the check sees what the rename will put in place.
bool decodesAsPicture(const QString& path)
{
    using picturefiles::Format;
    const std::optional<Format> format = picturefiles::fileFormat(path);
    // An unrecognised file gives an empty optional, which differs from all three formats and so
    // fails here too.
    if (format != Format::Jpeg && format != Format::Png && format != Format::Bmp)
        return false;
    return !PictureDecoder(path).readWhole(decodelimits::kMaxWholePictureBytes).isNull();
}

} // namespace

BackgroundReplacement::BackgroundReplacement(const QString& target)
    : m_file(target)
{
}

bool BackgroundReplacement::begin(QString* error)
{
    m_size = 0;
    if (m_file.open())
        return true;
    *error = m_file.errorString();
    return false;
}

bool BackgroundReplacement::append(const char* data, qint64 size, QString* error)
{
    if (m_file.write(data, size) != size) {
        *error = m_file.errorString();
        m_file.cancel();
        return false;
    }
    m_size += size;
    return true;
}

bool BackgroundReplacement::finish(const QString& notAPictureText, QString* error)
{
    // Without an open file there is nothing to check or commit, for example after begin failed.
    if (!m_file.isOpen()) {
        *error = m_file.errorString();
        return false;
    }
    if (!decodesAsPicture(m_file.temporaryPath())) {
        *error = notAPictureText;
        m_file.cancel();
        return false;
    }
    if (m_file.commit())
        return true;
    *error = m_file.errorString();
    return false;
}

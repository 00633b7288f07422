// libFuzzer target: the header reader fed arbitrary bytes. Besides not faulting, it must agree
// with libjpeg: a JPEG whose header libjpeg reads has its size here. The header reader takes
// the EXIF orientation only from an EXIF block in front of the frame header, and only from its
// first kilobytes, where cameras put it; libjpeg's reading takes it from any EXIF block up to
// the picture data, so the two may differ by a quarter turn.
#include "decode/PictureDecoder.h"
#include "decode/PictureHeader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// Qt's warnings (a seek past the end of the bytes, a damaged picture) would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QSize> header = pictureheader::uprightSize(buffer);
    if (!content.startsWith("\xFF\xD8") || !buffer.seek(0))
        return 0;
    const QSize decoded = PictureDecoder(&buffer).uprightSize();
    if (decoded.isValid() && header != decoded && header != decoded.transposed())
        __builtin_trap();
    return 0;
}

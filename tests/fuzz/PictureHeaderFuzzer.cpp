// libFuzzer target: the header reader fed arbitrary bytes. Besides not faulting, it must agree
// with libjpeg: a JPEG whose header libjpeg reads has its size here. The header reader takes
// the EXIF orientation only from an EXIF block in front of the frame header, and only from its
// first kilobytes, where cameras put it; libjpeg's reading takes it from any EXIF block up to
// the picture data, so the two may differ by a quarter turn.
#include "decode/PictureDecoder.h"
#include "decode/PictureHeader.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInput input(bytes, size);
    const std::optional<QSize> header = pictureheader::uprightSize(input.device());
    if (!input.bytes().startsWith("\xFF\xD8") || !input.device().seek(0))
        return 0;
    const QSize decoded = PictureDecoder(&input.device()).uprightSize();
    if (decoded.isValid() && header != decoded && header != decoded.transposed())
        __builtin_trap();
    return 0;
}

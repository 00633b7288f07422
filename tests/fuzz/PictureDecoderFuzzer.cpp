// libFuzzer target: a picture file's bytes through the decoder, every way the program draws a
// picture: its size, drawn shrunk over what is there, drawn in part at its own size, and read
// whole for an edit. A decode may fail; it must not fault, leak or misbehave.
#include "decode/PictureDecoder.h"
#include "tests/fuzz/FuzzInput.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzInput input(bytes, size);
    PictureDecoder decoder(&input.device());
    const QSize upright = decoder.uprightSize();
    if (!decoder.decodable())
        return 0;
    if (upright.isEmpty())
        __builtin_trap(); // a decodable picture has a size

    // The preview's and the wallpaper's way: shrunk to a small box, blended over a canvas.
    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::green);
    decoder.drawOnto(canvas, QPoint(0, 0), upright.scaled(canvas.size(), Qt::KeepAspectRatio).expandedTo({ 1, 1 }));
    // A centred picture larger than the screen: at its own size, only the middle shows.
    QImage screen(32, 24, QImage::Format_RGB32);
    screen.fill(Qt::black);
    decoder.drawOnto(screen, QPoint(16 - upright.width() / 2, 12 - upright.height() / 2), upright, false);
    // The edits' way: the whole picture as stored, within a small budget.
    const QImage whole = decoder.readWhole(qint64(16) << 20);
    if (!whole.isNull() && whole.size() != upright)
        __builtin_trap();
    return 0;
}

// hostile-decode-probe PICTURE: decodes PICTURE every way the program does and prints one line
// for each, "<way> <outcome> <processor ms>", then "peak_mb <N>", the most memory this process
// held. A program of its own, so that the peak is this picture's alone:
//   info     the pixel size the management windows and the folder scan take from the file;
//   compose  the wallpaper's composition: centred and fitted on 1920 x 1080 over a tile;
//   preview  the library's preview, decoded at the size of its box;
//   screen   the picture a bare X root window gets, stretched over the screen;
//   edit     a quarter turn, which decodes the picture whole and rewrites the file.
#include "decode/PictureDecoder.h"
#include "engine/PictureEdit.h"
#include "engine/WallpaperComposer.h"
#include "engine/uImageFileObject.h"
#include "platform/desktop/ScreenPicture.h"
#include "tests/engine/CentredComposition.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>
#include <functional>

#include <sys/resource.h>

namespace {

double processorMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void measure(const char* way, const std::function<QString()>& work)
{
    const double start = processorMilliseconds();
    const QString outcome = work();
    std::printf("%s %s %.1f\n", way, qPrintable(outcome), processorMilliseconds() - start);
    std::fflush(stdout);
}

// The preview's own decode: the largest size that fits its box, proportions kept.
bool previewDecodes(const QString& path, QSize box)
{
    PictureDecoder picture(path);
    if (!picture.decodable())
        return false;
    const QSize fitted = picture.uprightSize().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
    return !image.isNull() && picture.drawOnto(image, QPoint(0, 0), fitted, false);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: hostile-decode-probe PICTURE\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    TempHome home;
    const CompositionRequest request = centredOverGreen(home, path, QSize(1920, 1080), 1);

    measure("info", [&] {
        const TImageInfo info = TImageFileObject::GetImageInfo(path);
        return QStringLiteral("%1x%2").arg(info.ImgWidth).arg(info.ImgHeight);
    });
    measure("compose", [&] {
        const CompositionResult result = WallpaperComposer().compose(request);
        return QString::fromLatin1(result.pictureReadable ? "drawn" : "unreadable");
    });
    measure(
        "preview", [&] { return QString::fromLatin1(previewDecodes(path, QSize(320, 240)) ? "drawn" : "unreadable"); });
    measure("screen", [&] {
        const bool drawn = !composeScreenPicture(path, QSize(1920, 1080), WallpaperPosition::Stretch).isNull();
        return QString::fromLatin1(drawn ? "drawn" : "unreadable");
    });
    measure("edit", [&] {
        return QString::fromLatin1(editPictureFile(path, PictureEdit::RotateClockwise) ? "drawn" : "unreadable");
    });
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_mb %ld\n", usage.ru_maxrss / 1024);
    return 0;
}

/*
 * Streams each screen's rows from screenPictureRows straight into one bitmap writer, stops at the
 * first failure, and commits after the last screen.
 */
#include "platform/desktop/SpannedCanvas.h"

#include "decode/BmpRows.h"
#include "platform/desktop/ScreenPicture.h"

bool writeSpannedCanvas(const DesktopWallpaper& wallpaper, const QString& target, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QRect box = wallpaper.boundingBox();
    if (box.isEmpty())
        return fail(QStringLiteral("the screens' places are not known"));
    bmprows::Writer canvas(target, box.size(), bmprows::Writer::Depth::Opaque24);
    for (const ScreenWallpaper& screen : wallpaper.screens) {
        // Screens starting at x = -1920 and 0 give a box starting at -1920, so they land at canvas
        // x 0 and 1920.
        const QPoint at = screen.screen.geometry.topLeft() - box.topLeft();
        const bool drawn = screenPictureRows(screen, [&](int top, int count, const uchar* rows, qsizetype stride) {
            return canvas.write(at + QPoint(0, top), rows, screen.screen.geometry.width(), count, stride);
        });
        // Reading and writing both end in false here; a canvas still open puts the blame on the
        // picture.
        if (!drawn)
            return fail(canvas.isOpen() ? screen.path + QStringLiteral(" could not be read") : canvas.errorString());
    }
    if (!canvas.commit())
        return fail(canvas.errorString());
    return true;
}

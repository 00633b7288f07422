#include "platform/desktop/X11Backend.h"

#include "platform/desktop/ScreenPicture.h"
#include "platform/desktop/XcbConnection.h"

#include <QImage>
#include <QList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using xcbhandles::Connection;
using xcbhandles::Reply;
using xcbhandles::screenOf;

// The QImage format whose memory is the server's pixel layout at the root's depth, for the
// layouts servers use (little-endian 32 bits per pixel for depths 24 and 32, 5-6-5 for 16).
std::optional<QImage::Format> uploadFormat(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return std::nullopt;
    int bitsPerPixel = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            bitsPerPixel = it.data->bits_per_pixel;
    }
    if ((screen->root_depth == 24 || screen->root_depth == 32) && bitsPerPixel == 32)
        return QImage::Format_RGB32;
    if (screen->root_depth == 16 && bitsPerPixel == 16)
        return QImage::Format_RGB16;
    return std::nullopt;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<xcb_pixmap_t> pixmapProperty(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// Sends rows of a picture to `at` on the pixmap in slices of whole rows, each within the
// server's request size.
void putImageInRows(
    xcb_connection_t* connection, xcb_pixmap_t pixmap, xcb_gcontext_t gc, const QImage& image, QPoint at, uint8_t depth)
{
    constexpr uint64_t kPutImageHeader = 24;
    // In four-byte units; with BIG-REQUESTS far beyond 64 KiB.
    const uint64_t maxRequestBytes = uint64_t(xcb_get_maximum_request_length(connection)) * 4;
    const uint32_t stride = image.bytesPerLine();
    const int rowsPerRequest
        = int(std::clamp<uint64_t>((maxRequestBytes - kPutImageHeader) / stride, 1, uint64_t(image.height())));
    for (int y = 0; y < image.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, image.width(), rows, int16_t(at.x()),
            int16_t(at.y() + y), 0, depth, rows * stride, image.constScanLine(y));
    }
}

// The screens whose place is known, each with its picture; where none is known, the one
// picture fills the whole root window.
QList<ScreenWallpaper> placedScreens(const DesktopWallpaper& wallpaper, QSize rootSize)
{
    QList<ScreenWallpaper> placed;
    for (const ScreenWallpaper& screen : wallpaper.screens) {
        if (!screen.screen.geometry.isEmpty())
            placed << screen;
    }
    if (placed.isEmpty() && !wallpaper.screens.isEmpty()) {
        ScreenWallpaper whole = wallpaper.primary();
        whole.screen.geometry = QRect(QPoint(0, 0), rootSize);
        placed << whole;
    }
    return placed;
}

} // namespace

X11Backend::X11Backend(QString displayName)
    : m_displayName(std::move(displayName))
{
}

bool X11Backend::applyWallpaper(const DesktopWallpaper& wallpaper)
{
    int screenNumber = 0;
    const QByteArray display = m_displayName.toLocal8Bit();
    // Our own connection: its resources are handed to the server when it closes, which a
    // toolkit's connection must never do.
    Connection connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    if (xcb_connection_has_error(connection.get())) {
        const QString name = m_displayName.isEmpty() ? qEnvironmentVariable("DISPLAY") : m_displayName;
        hint(QStringLiteral("Cannot set the wallpaper: the X display \"") + name
            + QStringLiteral("\" could not be opened."));
        return false;
    }
    xcb_connection_t* c = connection.get();
    xcb_screen_t* screen = screenOf(c, screenNumber);
    const auto format = screen ? uploadFormat(c, screen) : std::nullopt;
    if (!format) {
        hint(QStringLiteral("Cannot set the wallpaper: the X display's pixel format is not supported."));
        return false;
    }
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, size.width(), size.height());
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t black = screen->black_pixel;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
    // Black wherever no screen shows (the gaps of a layout whose screens do not line up).
    const xcb_rectangle_t whole { 0, 0, uint16_t(size.width()), uint16_t(size.height()) };
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
    // Each screen's picture at its place, one screen and a slice of rows at a time.
    for (const ScreenWallpaper& placed : placedScreens(wallpaper, size)) {
        const QPoint at = placed.screen.geometry.topLeft();
        const bool shown = screenPictureRows(placed, [&](int top, int count, const uchar* rows, qsizetype stride) {
            const QImage slice(rows, placed.screen.geometry.width(), count, stride, QImage::Format_RGB32);
            putImageInRows(c, pixmap, gc, slice.convertToFormat(*format), at + QPoint(0, top), screen->root_depth);
            return true;
        });
        if (!shown) {
            xcb_free_gc(c, gc);
            xcb_free_pixmap(c, pixmap);
            hint(QStringLiteral("Cannot set the wallpaper: the picture ") + placed.path
                + QStringLiteral(" could not be read."));
            return false;
        }
    }
    xcb_free_gc(c, gc);

    const xcb_atom_t rootPixmapAtom = internAtom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetrootAtom = internAtom(c, "ESETROOT_PMAP_ID");
    if (rootPixmapAtom == XCB_ATOM_NONE || esetrootAtom == XCB_ATOM_NONE) {
        hint(QStringLiteral("Cannot set the wallpaper: the X server did not answer."));
        return false;
    }
    // Both atoms naming one pixmap means a setter like us kept it alive; freeing it (with
    // every resource of its closed connection) keeps the server from filling up. Were they
    // to differ, the pixmap might belong to a live program, which must not be killed.
    const auto previous = pixmapProperty(c, screen->root, rootPixmapAtom);
    if (previous && previous == pixmapProperty(c, screen->root, esetrootAtom) && *previous != pixmap)
        xcb_discard_reply(c, xcb_kill_client_checked(c, *previous).sequence);

    for (const xcb_atom_t atom : { rootPixmapAtom, esetrootAtom })
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);

    // A round trip, then any error the server sent about the requests above.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    bool failed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        failed = failed || event->response_type == 0;
        free(event);
    }
    if (failed || xcb_connection_has_error(c)) {
        // Nothing of a failed attempt may outlive the connection.
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_DESTROY_ALL);
        xcb_flush(c);
        hint(QStringLiteral("Cannot set the wallpaper: the X server refused the picture."));
        return false;
    }
    // What the root now announces, read back: another setter in between means ours is not shown.
    const auto announced = pixmapProperty(c, screen->root, rootPixmapAtom);
    if (announced != pixmap) {
        hintNotTaken(announced ? QStringLiteral("the picture of another program") : QString());
        return false;
    }
    return true;
}

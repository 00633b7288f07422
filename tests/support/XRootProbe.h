#pragma once

#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// A test connection of its own, to look at what the program left on an X server: the root
// window's pixels and its pixmap atoms.
class XProbe {
    struct FreeReply {
        void operator()(void* reply) const { std::free(reply); }
    };
    template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

public:
    explicit XProbe(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), &m_screenNumber))
    {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
    }
    ~XProbe() { xcb_disconnect(m_connection); }
    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // What the screen shows, windows included.
    QImage rootPixels() const { return pixels(m_root); }
    // The pixels of a window or a pixmap (the root's background pixmap: what the root shows
    // where no window covers it).
    QImage pixels(xcb_drawable_t drawable) const
    {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, drawable), nullptr));
        if (!geometry)
            return QImage();
        const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection,
            xcb_get_image(
                m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, geometry->width, geometry->height, ~0u),
            nullptr));
        if (!reply)
            return QImage();
        // Depth 24 at 32 bits per pixel, little-endian: QImage's RGB32 in memory.
        const QImage view(xcb_get_image_data(reply.get()), geometry->width, geometry->height, geometry->width * 4,
            QImage::Format_RGB32);
        return view.copy();
    }

    std::optional<xcb_pixmap_t> pixmapAtom(const char* name) const
    {
        const Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 1, std::strlen(name), name), nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return std::nullopt;
        const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, atom->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
        if (!property || property->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(property.get()) != 4)
            return std::nullopt;
        return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
    }

    // True while the server still holds the pixmap.
    bool pixmapExists(xcb_pixmap_t pixmap) const
    {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, pixmap), &error));
        std::free(error);
        return geometry != nullptr;
    }

private:
    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

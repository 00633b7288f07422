#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Owning handles for the X connections the desktop code opens of its own (so that they can
// be used from any thread and closed at once) and for the replies xcb hands out.
namespace xcbhandles {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The screen numbered `number` of the connection's server, or nullptr.
inline xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
        if (i == number)
            return it.data;
    }
    return nullptr;
}

} // namespace xcbhandles

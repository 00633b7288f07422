#include "platform/desktop/RandrMonitors.h"

#include "platform/desktop/XcbConnection.h"

#include <xcb/randr.h>

using xcbhandles::Reply;

QStringList randrMonitorNames(const QString& displayName)
{
    int screenNumber = 0;
    const QByteArray display = displayName.toLocal8Bit();
    // A connection of our own: this may run on any thread, and it is closed at once.
    const xcbhandles::Connection connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return {};
    const xcb_screen_t* screen = xcbhandles::screenOf(c, screenNumber);
    if (!screen)
        return {};
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return {};

    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (!resources)
        return {};
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        // An output without a CRTC shows nothing, and the desktop keeps no picture for it.
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        names << QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
            xcb_randr_get_output_info_name_length(info.get()));
    }
    return names;
}

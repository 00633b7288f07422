/*
 * Asks the X server through RandR which outputs or monitors are in use. Both public functions go
 * through askRandr, which opens a connection, checks that RandR is present and runs the query
 * given to it. The connection closes when askRandr returns, so a query must copy what it finds
 * into Qt values. A failed connection or query gives an empty list, just as having no monitors
 * does.
 */
#include "platform/desktop/RandrMonitors.h"

#include "platform/desktop/XcbConnection.h"

#include <xcb/randr.h>

using xcbhandles::Reply;

namespace {

// Opens a connection of our own to the display (this may run on any thread, and it is closed
// at once) and hands it with its screen to `ask`, where RandR is there.
template <typename Result, typename Ask> Result askRandr(const QString& displayName, Ask ask)
{
    int screenNumber = 0;
    const QByteArray display = displayName.toLocal8Bit();
    // With a null name xcb takes the display from the DISPLAY variable. xcb_connect does not
    // return null on failure, so the error has to be asked for below.
    const xcbhandles::Connection connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return {};
    const xcb_screen_t* screen = xcbhandles::screenOf(c, screenNumber);
    if (!screen)
        return {};
    // This reply belongs to the connection's cache and must not be freed, hence the plain pointer
    // instead of a Reply.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return {};
    return ask(c, screen);
}

QStringList outputNames(xcb_connection_t* c, const xcb_screen_t* screen)
{

    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    if (!resources)
        return {};
    // Points into the reply's own memory, so `resources` must outlive the loop.
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        // An output without a CRTC shows nothing, and the desktop keeps no picture for it.
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->crtc == XCB_NONE)
            continue;
        // X names carry no terminating zero; the length has to be passed along.
        names << QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
            xcb_randr_get_output_info_name_length(info.get()));
    }
    return names;
}

QList<RandrMonitor> monitors(xcb_connection_t* c, const xcb_screen_t* screen)
{
    // The 1 asks for active monitors only.
    const Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr));
    if (!reply)
        return {};
    QList<RandrMonitor> found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        // A monitor's name comes as an atom, which takes another round trip to turn into text; a
        // monitor whose name cannot be fetched is left out.
        const Reply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, it.data->name), nullptr));
        if (!name)
            continue;
        found << RandrMonitor { QString::fromUtf8(
                                    xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())),
            QRect(it.data->x, it.data->y, it.data->width, it.data->height) };
    }
    return found;
}

} // namespace

QStringList randrMonitorNames(const QString& displayName)
{
    return askRandr<QStringList>(displayName, outputNames);
}

QList<RandrMonitor> randrMonitors(const QString& displayName)
{
    return askRandr<QList<RandrMonitor>>(displayName, monitors);
}

/*
 * Opens its own Xlib connection on each call and closes it before returning, so no X state carries
 * from one call to the next. find_window walks the window tree from the root to the first viewable
 * window whose _NET_WM_NAME or WM_NAME equals the title exactly, then reads its size, minimum-size
 * hint, Motif decoration hint and WM_WINDOW_ROLE into WindowFacts. request_close sends a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW to a window id, such as the one
 * find_window returned.
 */
#include "x11_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>

namespace talvek::host_testing {
namespace {

// The length argument counts 32-bit units, so at most 4096 bytes are read; a missing property or a
// format other than 8 gives an empty string.
std::string text_property(Display* display, Window window, const char* name) {
    Atom property = XInternAtom(display, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// Depth-first: each child is tested first, then searched below if it did not match, and the loop
// stops at the first match; 0 means no match or a failed XQueryTree.
Window find_titled(Display* display, Window parent, const std::string& title) {
    Window root, parent_out, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parent_out, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable &&
            (text_property(display, children[i], "_NET_WM_NAME") == title ||
             text_property(display, children[i], "WM_NAME") == title))
            found = children[i];
        if (found == 0)
            found = find_titled(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Motif hints are five longs (flags, functions, decorations, input mode, status); decorations
// count as off only when the flags mark the decorations field as set and that field is 0.
bool decorations_off(Display* display, Window window) {
    Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool off = false;
    if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands back format-32 property data as an array of long, whatever the platform's
        // long width.
        auto* values = reinterpret_cast<long*>(data);
        constexpr long kDecorationsFlag = 1L << 1;
        off = count >= 3 && (values[0] & kDecorationsFlag) != 0 && values[2] == 0;
        XFree(data);
    }
    return off;
}

} // namespace

std::optional<WindowFacts> find_window(const std::string& display_name, const std::string& title) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return std::nullopt;
    std::optional<WindowFacts> facts;
    Window window = find_titled(display, DefaultRootWindow(display), title);
    if (window != 0) {
        WindowFacts f;
        f.id = window;
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        f.width = attributes.width;
        f.height = attributes.height;
        XSizeHints hints{};
        long supplied = 0;
        // The minimum size is copied only when PMinSize is set; otherwise it stays 0.
        if (XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PMinSize)) {
            f.min_width = hints.min_width;
            f.min_height = hints.min_height;
        }
        f.decorations_off = decorations_off(display, window);
        f.role = text_property(display, window, "WM_WINDOW_ROLE");
        facts = f;
    }
    XCloseDisplay(display);
    return facts;
}

bool request_close(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // l[0] carries the WM_DELETE_WINDOW atom and l[1] the timestamp, the layout a WM_PROTOCOLS
    // message uses.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window; a nonzero
    // result means the request was queued, not that the window closed.
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

} // namespace talvek::host_testing

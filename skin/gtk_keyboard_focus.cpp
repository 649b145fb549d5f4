/*
 * Tells whether GTK is dispatching a key press right now.
 */
#include <gtk/gtk.h>

#include "skin/keyboard_focus.h"

namespace kelvane {

bool HandlingKeyPress() {
    // Returns a copy, freed below.
    GdkEvent* event = gtk_get_current_event();
    if (event == nullptr) {
        return false;
    }
    const bool key = event->type == GDK_KEY_PRESS;
    gdk_event_free(event);
    return key;
}

}  // namespace kelvane

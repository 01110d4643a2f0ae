// What the menu item does: bring the running client's main window to the
// front, or start the client through its App Paths entry, or tell the user
// that the client cannot be found.
#pragma once

#include <windows.h>

namespace vesk::brevant {

// module: the one whose strings name the App Paths key and the message.
// Shows a modal message box when the entry is missing.
void bringForwardOrStartClient(HMODULE module);

}  // namespace vesk::brevant

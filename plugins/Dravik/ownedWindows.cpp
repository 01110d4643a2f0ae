#include "plugins/Dravik/ownedWindows.h"

#include <vector>

namespace vesk::ui {

namespace {

bool isShownOwned(HWND window, HWND owner) {
    return ::GetWindow(window, GW_OWNER) == owner && ::IsWindowVisible(window);
}

bool isTopmost(HWND window) { return (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

constexpr UINT onlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

}  // namespace

void KeepOwnedWindowsAbove(HWND owner) {
    std::vector<HWND> above, below;  // visible owned windows, from the top down
    bool ownerSeen = false, othersAbove = false;
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (window == owner)
            ownerSeen = true;
        else if (isShownOwned(window, owner))
            (ownerSeen ? below : above).push_back(window);
        else if (!ownerSeen && ::IsWindowVisible(window) && !isTopmost(window))
            othersAbove = true;
    }
    if (below.empty())
        return;
    if (othersAbove) {
        HWND after = ::GetWindow(owner, GW_HWNDPREV);
        for (HWND window : below) {
            ::SetWindowPos(window, after, 0, 0, 0, 0, onlyOrder);
            after = window;
        }
        return;
    }
    // Wine restacks its X windows only for a window put on top: each is,
    // the lowest first, those that were above the owner staying above.
    for (auto window = below.rbegin(); window != below.rend(); ++window)
        ::SetWindowPos(*window, HWND_TOP, 0, 0, 0, 0, onlyOrder);
    for (auto window = above.rbegin(); window != above.rend(); ++window)
        ::SetWindowPos(*window, HWND_TOP, 0, 0, 0, 0, onlyOrder);
}

}  // namespace vesk::ui

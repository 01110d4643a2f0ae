// The window class of the client's main frame. Other programs find the
// running client by it (the shell extension, a second start in the same
// folder), so it never changes.
#pragma once

namespace vesk::ui {

constexpr const char clientFrameClass[] = "Pelloran:Dravik32:FrameWnd:1";

}  // namespace vesk::ui

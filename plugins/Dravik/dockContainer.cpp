/*
 * Gives a dock window's content a host child window which, while docked, carries its own
 * non-client frame. Create registers the class and makes the container a child of the dock window.
 * OnNcCalcSize reserves the border and the gripper room, and OnNcPaint fills and draws that frame
 * through DrawBorder and DrawGripper. DrawGripper is the only place that sets closeBox_, which hit
 * testing and the mouse handlers then read. A press on the close box or the gripper captures the
 * mouse, moves update the close box or the drag rectangle, and the button-up ends the press
 * through EndPress.
 */
#include "plugins/Dravik/dockContainer.h"

#include "plugins/Dravik/dock.h"
#include "plugins/Dravik/dockArea.h"
#include "plugins/Dravik/dockBand.h"
#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/dockWnd.h"
#include "plugins/Dravik/paint.h"
#include "plugins/Dravik/skin.h"
#include "plugins/Dravik/wndProcs.h"

namespace vesk::ui {

namespace {

// Window class name registered and used by Create.
const char containerClass[] = "Pelloran:Dravik32:DockContainer:1";
constexpr DWORD containerStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// Subtracted from both pointer coordinates when a gripper drag starts and on every move during it,
// so the dock window always gets the same shifted point.
constexpr int pointerInset = 15;
constexpr int gripperDepth = 20;  // the leading strip that drags the window
constexpr int gripperRoom = 11;   // beyond the border on the leading edge

// Indices into borders_, in the same order SetBorders takes its arguments.
enum border { topEdge, bottomEdge, leftEdge, rightEdge };

}  // namespace

VDockContainer::VDockContainer() {
    registerInterfaceOf<IDockContainer>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<Igeneric>(this);
}

// Returns null without a dock window or when class registration fails. If the window is not a
// VDockWnd, dockWindow_ stays null and the container is still created, but every handler that
// needs the dock window falls back.
HWND VDockContainer::Create(const char* name, IWnd* dockWindow, RECT* rect) {
    if (!dockWindow)
        return nullptr;
    dockWindow_ = dynamic_cast<VDockWnd*>(dockWindow);
    if (!Register(containerClass, CS_DBLCLKS | CS_CLASSDC, nullptr, nullptr, nullptr, ___DefWindowProc))
        return nullptr;
    return VWnd::Create(containerClass, dockWindow->GetHandle(), rect, name, containerStyle, 0, nullptr, nullptr);
}

void VDockContainer::SetBorders(int top, int bottom, int left, int right) {
    borders_[topEdge] = top;
    borders_[bottomEdge] = bottom;
    borders_[leftEdge] = left;
    borders_[rightEdge] = right;
}

// Only slot 0 or 1 is accepted; any other value or a null rectangle returns 0 and stores nothing.
int VDockContainer::SetDockRect(DWORD vertical, RECT* rect) {
    if (vertical > 1 || !rect)
        return 0;
    docked_[vertical] = *rect;
    return 1;
}

int VDockContainer::GetDockRect(DWORD vertical, RECT* out) {
    if (vertical > 1 || !out)
        return 0;
    // An empty slot is replaced by the default and kept, so later calls keep returning (0, 0, 100,
    // 100) until SetDockRect or FollowDockedPlace stores a real one.
    if (::IsRectEmpty(&docked_[vertical]))
        docked_[vertical] = RECT{0, 0, 100, 100};
    *out = docked_[vertical];
    return 1;
}

int VDockContainer::SetRect(RECT* rect) {
    if (!rect)
        return 0;
    // Both rectangles take the same value; GetRect reads placement_.
    floating_ = placement_ = *rect;
    return 1;
}

// Docked means the dock window has an area; without a dock window the answer is 0.
int VDockContainer::IsDocked() { return dockWindow_ && dockWindow_->Area() ? 1 : 0; }
int VDockContainer::IsVertical() { return dockWindow_ ? dockWindow_->IsVertical() : 0; }
bool VDockContainer::InBand() const { return dockWindow_ && dockWindow_->Band(); }

// Only a dock that reports itself not dockable locks the container; with no dock it counts as
// dockable. Locked containers get no gripper and no drag or close-box press.
bool VDockContainer::Dockable() const {
    VDock* dock = dockWindow_ ? dockWindow_->Dock() : nullptr;
    return !dock || dock->GetDockable();
}

LRESULT VDockContainer::OnSize(LONG_PTR, LONG_PTR) {
    // With auto-sizing on, the first child window is stretched over the whole client area.
    if (autoSizeChild_) {
        RECT client;
        ::GetClientRect(hWnd_, &client);
        if (HWND child = ::GetWindow(hWnd_, GW_CHILD))
            ::MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
    }
    FollowDockedPlace();
    return -1;
}

LRESULT VDockContainer::OnMove(LONG_PTR, LONG_PTR) {
    FollowDockedPlace();
    return -1;
}

// A resizable container's docked rectangle is where its band shows it, in
// the area's client coordinates: those the band places it in and the area
// docks it by, so that a rectangle saved and docked again lands where it
// was. A hidden window is not placed by its band and keeps the place it was
// docked at; a fixed one's band stores where it placed it.
void VDockContainer::FollowDockedPlace() {
    VDockArea* area = dockWindow_ ? dockWindow_->Area() : nullptr;
    // Records nothing unless the container is resizable, in a band, visible and currently parented
    // to the area window itself.
    if (!resizable_ || !area || !InBand() || !dockWindow_->GetVisible() || ::GetParent(hWnd_) != area->GetHandle())
        return;
    RECT own;
    if (!::GetWindowRect(hWnd_, &own))
        return;
    ::MapWindowPoints(nullptr, area->GetHandle(), reinterpret_cast<POINT*>(&own), 2);
    docked_[area->IsVertical() ? 1 : 0] = own;
}

LRESULT VDockContainer::OnUnDocking(LONG_PTR, LONG_PTR) {
    if (!dockWindow_)
        return -1;
    HWND dockWindow = dockWindow_->GetHandle();
    // Puts the container back under the dock window, then reapplies the dock window's own position
    // and size.
    SetParent(dockWindow);
    RECT window;
    if (::GetWindowRect(dockWindow, &window))
        ::MoveWindow(dockWindow, window.left, window.top, Width(window), Height(window), TRUE);
    RECT client;
    ::GetClientRect(dockWindow, &client);
    // Floating, the container has no frame of its own any more.
    ::SetWindowPos(hWnd_, nullptr, 0, 0, client.right, client.bottom, SWP_FRAMECHANGED | SWP_NOZORDER);
    // Passes the client size packed the way WM_SIZE carries it.
    dockWindow_->OnSize(0, MAKELPARAM(client.right, client.bottom));
    return -1;
}

bool VDockContainer::OverCloseBox(POINT screen) const {
    RECT window;
    // closeBox_ is in window coordinates, so the screen point is shifted by the window's top-left
    // corner: with the window at (100, 50), the point (110, 58) becomes (10, 8), inside a
    // horizontal close box (2, 4, 14, 16). It is false while the box is empty, as it is before the
    // first gripper paint or when not resizable.
    if (::IsRectEmpty(&closeBox_) || !::GetWindowRect(hWnd_, &window))
        return false;
    return Contains(closeBox_, POINT{screen.x - window.left, screen.y - window.top});
}

LRESULT VDockContainer::OnNcHitTest(LONG_PTR, LONG_PTR lParam) {
    POINT screen = PointOf(lParam);
    // Outside a band the whole window is client area.
    if (!InBand())
        return HTCLIENT;
    // Tested before the gripper, since the close box lies inside the gripper strip.
    if (OverCloseBox(screen))
        return HTCLOSE;
    RECT window;
    ::GetWindowRect(hWnd_, &window);
    // The gripper is the first 20 pixels from the top when vertical, from the left otherwise: with
    // the window's left at 100, x = 115 gives 15 and so HTCAPTION.
    bool onGripper = IsVertical() ? screen.y - window.top < gripperDepth : screen.x - window.left < gripperDepth;
    return onGripper ? HTCAPTION : HTCLIENT;
}

LRESULT VDockContainer::OnNcLButtonDown(LONG_PTR wParam, LONG_PTR lParam) {
    ::SetForegroundWindow(::GetAncestor(hWnd_, GA_ROOT));
    // The root window is brought to the foreground even when locked; a locked container then
    // swallows the press.
    if (!Dockable())
        return 1;
    // Both are answered here: the default processing would close or move
    // the container itself.
    if (wParam == HTCLOSE) {
        closePressed_ = true;
        DrawCloseBox(closeLook::pressed);
        ::SetCapture(hWnd_);
        return 0;
    }
    if (wParam == HTCAPTION && dockWindow_) {
        ::BringWindowToTop(hWnd_);
        POINT at = PointOf(lParam);
        // The drag origin is the press point shifted by pointerInset: a press at (200, 300) starts
        // the drag at (185, 285).
        dragPress_ = POINT{at.x - pointerInset, at.y - pointerInset};
        dragging_ = true;
        dockWindow_->BeginGripperDrag(dragPress_);
        ::SetCapture(hWnd_);
        return 0;
    }
    return -1;
}

LRESULT VDockContainer::OnMouseMove(LONG_PTR, LONG_PTR lParam) {
    POINT screen = PointOf(lParam);
    ::ClientToScreen(hWnd_, &screen);
    if (closePressed_) {
        // While the close box is held, it looks pressed only while the pointer is over it.
        DrawCloseBox(OverCloseBox(screen) ? closeLook::pressed : closeLook::normal);
        return 0;
    }
    if (dragging_ && dockWindow_) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
        dockWindow_->DrawDragRect(screen.x - pointerInset, screen.y - pointerInset);
        return 0;
    }
    return -1;
}

LRESULT VDockContainer::OnNcMouseMove(LONG_PTR wParam, LONG_PTR) {
    if (wParam == HTCLOSE) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        // The hot look is used only with a skin; the system glyph has no hot state here.
        if (Skinned())
            DrawCloseBox(closeLook::hot);
        return -1;
    }
    if (!Dockable()) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        return -1;
    }
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
    // Leaving the close box restores its normal look if it was last drawn hot or pressed.
    if (closeDrawn_ != closeLook::normal)
        DrawCloseBox(closeLook::normal);
    return -1;
}

void VDockContainer::EndPress() {
    // Sets back the same values the members start with.
    dragPress_ = POINT{-1, -1};
    dragging_ = false;
    closePressed_ = false;
}

LRESULT VDockContainer::OnNcLButtonUp(LONG_PTR, LONG_PTR) {
    ::ReleaseCapture();
    EndPress();
    return -1;
}

LRESULT VDockContainer::OnLButtonUp(LONG_PTR wParam, LONG_PTR lParam) {
    ::ReleaseCapture();
    POINT screen = PointOf(lParam);
    ::ClientToScreen(hWnd_, &screen);
    // The press state is read before EndPress clears it; the dock window is hidden only when the
    // button is released over the close box.
    bool closing = closePressed_;
    bool onClose = closing && OverCloseBox(screen);
    EndPress();
    if (closing) {
        DrawCloseBox(closeLook::normal);
        if (onClose && dockWindow_)
            dockWindow_->Hide();
        return 0;
    }
    // Any other button-up, including the end of a gripper drag, goes to the dock window.
    return dockWindow_ ? dockWindow_->OnLButtonUp(wParam, lParam) : -1;
}

LRESULT VDockContainer::OnNotify(LONG_PTR wParam, LONG_PTR lParam) {
    return dockWindow_ ? dockWindow_->OnNotify(wParam, lParam) : -1;
}

LRESULT VDockContainer::OnNcCalcSize(LONG_PTR wParam, LONG_PTR lParam) {
    if (!IsDocked())
        return -1;
    // A nonzero wParam means lParam is an NCCALCSIZE_PARAMS whose first rectangle is adjusted;
    // otherwise lParam is a plain RECT.
    RECT& r = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
    bool vertical = IsVertical() != 0;
    int top, bottom, left, right;
    if (Dockable()) {
        top = borders_[topEdge];
        bottom = borders_[bottomEdge];
        left = borders_[leftEdge];
        right = borders_[rightEdge];
        (vertical ? top : left) += gripperRoom;
    } else {
        // No gripper: a fixed container keeps room on its leading edge.
        top = left = 4;
        right = bottom = 2;
        // A fixed, non-resizable container gets 9 pixels on its leading edge instead of 4.
        if (!resizable_)
            (vertical ? top : left) = 9;
    }
    r.top += top;
    r.left += left;
    r.right -= right;
    r.bottom -= bottom;
    // Clamping keeps the rectangle from inverting when the window is smaller than its frame.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return 0;
}

LRESULT VDockContainer::OnNcPaint(LONG_PTR, LONG_PTR) {
    if (!IsDocked())
        return -1;
    RECT client, window;
    ::GetClientRect(hWnd_, &client);
    if (!::GetWindowRect(hWnd_, &window))
        return 0;
    windowDC dc(hWnd_, DCX_WINDOW | DCX_CACHE);
    if (!dc)
        return 0;
    // The strips between the border, the gripper and the client area: the
    // class has no brush and the content may just have moved off them.
    RECT frame = {0, 0, Width(window), Height(window)};
    POINT clientOrigin = {0, 0};
    ::ClientToScreen(hWnd_, &clientOrigin);
    int saved = ::SaveDC(dc.get());
    ::ExcludeClipRect(dc.get(), clientOrigin.x - window.left, clientOrigin.y - window.top,
                      clientOrigin.x - window.left + client.right, clientOrigin.y - window.top + client.bottom);
    FillBackground(dc.get(), frame);
    ::RestoreDC(dc.get(), saved);
    // With a zero-width client area only the background is painted.
    if (client.right == 0)
        return 0;
    DrawBorder(dc.get(), &frame);
    // Since the gripper is drawn only here, closeBox_ stays as last set while the container is
    // locked.
    if (Dockable())
        DrawGripper(dc.get(), &frame);
    return 0;
}

void VDockContainer::DrawCloseBox(closeLook look) {
    windowDC dc(hWnd_, DCX_WINDOW | DCX_CACHE);
    if (!dc || ::IsRectEmpty(&closeBox_))
        return;
    RECT window;
    ::GetWindowRect(hWnd_, &window);
    int part = look == closeLook::normal ? skinPart::closeNormal
               : look == closeLook::pressed ? skinPart::closePressed
                                            : skinPart::closeHot;
    // A skin part is tried first; without it the system caption close glyph is drawn, pushed when
    // pressed.
    if (!DrawSkinPart(hWnd_, dc.get(), closeBox_.left, closeBox_.top, Width(window), 10, part)) {
        RECT box = closeBox_;
        ::DrawFrameControl(dc.get(), &box, DFC_CAPTION,
                           DFCS_CAPTIONCLOSE | (look == closeLook::pressed ? DFCS_PUSHED : 0));
    }
    // Recorded so OnNcMouseMove knows whether the look needs resetting.
    closeDrawn_ = look;
}

long VDockContainer::DrawGripper(HDC dc, const RECT* rect) {
    if (!dc || !rect)
        return 0;
    const RECT& r = *rect;
    bool skinned = Skinned();
    // Vertical: strips run across the top, and a resizable container puts a 12-pixel close box at
    // their right end and shortens them by 14. Horizontal: the box sits at the top left and the
    // strips start 14 lower.
    if (IsVertical()) {
        // Along the top: two raised strips, the close box at their end.
        int stripLeft = r.left + 4, stripRight = r.right - 4;
        if (resizable_) {
            closeBox_ = RECT{stripRight - 12, 2, stripRight, 14};
            stripRight -= 14;
        } else {
            ::SetRectEmpty(&closeBox_);
        }
        if (skinned) {
            DrawSkinPart(hWnd_, dc, stripLeft, 0, Width(r), 15, skinPart::gripperVertical);
        } else {
            for (int i = 0; i < 2; ++i) {
                // Unskinned, two 3-pixel raised strips 4 pixels apart, at offsets 4 to 7 and 8 to
                // 11 from the leading edge.
                RECT strip = {stripLeft, r.top + 4 + 4 * i, stripRight, r.top + 7 + 4 * i};
                ::DrawEdge(dc, &strip, BDR_RAISEDINNER, BF_RECT);
            }
        }
    } else {
        // Down the left edge, below the close box.
        int stripTop = r.top + 4, stripBottom = r.bottom - 4;
        if (resizable_) {
            closeBox_ = RECT{2, 4, 14, 16};
            stripTop += 14;
        } else {
            ::SetRectEmpty(&closeBox_);
        }
        if (skinned) {
            DrawSkinPart(hWnd_, dc, 0, stripTop, 15, Height(r), skinPart::gripperHorizontal);
        } else {
            for (int i = 0; i < 2; ++i) {
                RECT strip = {r.left + 4 + 4 * i, stripTop, r.left + 7 + 4 * i, stripBottom};
                ::DrawEdge(dc, &strip, BDR_RAISEDINNER, BF_RECT);
            }
        }
    }
    // The current press state is kept, so a repaint during a close-box press still shows it
    // pressed.
    if (resizable_)
        DrawCloseBox(closePressed_ ? closeLook::pressed : closeLook::normal);
    return 1;
}

long VDockContainer::DrawBorder(HDC dc, const RECT* rect) {
    // Nothing is drawn unless the dock window is in an area or a band.
    if (!dc || !rect || !dockWindow_ || (!dockWindow_->Area() && !dockWindow_->Band()))
        return 0;
    struct edge {
        bool drawn;
        COLORREF colour;
    };
    const libraryColours& c = LibraryColours();
    // Starts from a raised look, light top and left, dark bottom and right, which the per-side
    // rules below then adjust by the neighbouring bands and dock windows.
    edge top{true, c.highlight}, left{true, c.highlight}, bottom{true, c.shadow}, right{true, c.shadow};
    const edge none{false, 0};

    VDockBand* band = dockWindow_->Band();
    auto* before = band ? dynamic_cast<VDockBand*>(band->GetBandPrevious()) : nullptr;
    auto* after = band ? dynamic_cast<VDockBand*>(band->GetBandNext()) : nullptr;
    bool ownResizable = band && band->IsResizable();
    bool ownVisible = band && band->IsBandVisible();
    bool windowBefore = dockWindow_->GetDockWndPrevious() != nullptr;
    bool windowAfter = dockWindow_->GetDockWndNext() != nullptr;
    bool fullRow = dockWindow_->GetDockFullRow() != 0;
    bool locked = !Dockable();
    // Shared by the left and right sides for a resizable band: light right edge when the band is
    // visible, dark top after a preceding window, and a bottom edge only before a following one.
    auto inBandRule = [&] {
        if (ownVisible)
            right = edge{true, c.highlight};
        if (windowBefore)
            top = edge{true, c.darkShadow};
        bottom = windowAfter ? edge{true, c.highlight} : none;
    };

    switch (dockWindow_->GetDockAreaPos()) {
    case side::top:
        if (fullRow && !locked)
            left = right = none;
        if (!after)
            bottom = none;
        if (before && before->IsResizable())
            top.colour = c.darkShadow;
        if (ownResizable && ownVisible)
            bottom = edge{true, c.highlight};
        break;
    case side::right:
        if (!before && !ownResizable)
            left = none;
        if (ownResizable) {
            if (ownVisible)
                left = edge{true, c.darkShadow};
            inBandRule();
        }
        if (after && after->IsResizable())
            right = edge{true, c.highlight};
        if (!after)
            right = none;
        break;
    case side::bottom:
        if (fullRow)
            left = right = none;
        if (after && after->IsResizable())
            bottom.colour = c.highlight;
        if (ownResizable) {
            top.colour = c.darkShadow;
            right = windowAfter ? edge{true, c.highlight} : none;
            left = windowBefore ? edge{true, c.darkShadow} : none;
        }
        break;
    case side::left:
        if (!before)
            left = none;
        if (ownResizable)
            inBandRule();
        if (before && before->IsResizable())
            left = edge{true, c.darkShadow};
        break;
    default:
        break;
    }

    const RECT& r = *rect;
    int w = Width(r), h = Height(r);
    // A drawn skin part replaces all four lines; the separator below is drawn either way.
    if (!DrawSkinPart(hWnd_, dc, 0, 0, 10, h, skinPart::band)) {
        if (top.drawn)
            HorizontalLine(dc, r.left, r.right, r.top, top.colour);
        if (bottom.drawn)
            HorizontalLine(dc, r.left, r.right, r.bottom - 1, bottom.colour);
        if (left.drawn)
            VerticalLine(dc, r.left, r.top, r.bottom, left.colour);
        if (right.drawn)
            VerticalLine(dc, r.right - 1, r.top, r.bottom, right.colour);
    }
    if (locked && !resizable_ && !windowAfter) {
        // A separator at the far end of a fixed window that ends the band.
        if (IsVertical()) {
            // Shadow then highlight on the last two rows or columns: with h = 30 these are rows
            // r.top + 28 and r.top + 29.
            HorizontalLine(dc, r.left, r.right, r.top + h - 2, c.shadow);
            HorizontalLine(dc, r.left, r.right, r.top + h - 1, c.highlight);
        } else {
            VerticalLine(dc, r.left + w - 2, r.top, r.bottom, c.shadow);
            VerticalLine(dc, r.left + w - 1, r.top, r.bottom, c.highlight);
        }
    }
    return 1;
}

}  // namespace vesk::ui

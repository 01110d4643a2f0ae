/*
 * Runs a floating, dockable tool window that owns a VDockContainer holding the real content. The
 * container sits in the popup while floating and is moved into a dock area's window while docked.
 * A caption press captures the mouse; once the pointer moves past the system drag threshold, an
 * inverted ghost rectangle is drawn on the screen, and GetDragRect picks the first dock area under
 * the pointer as dropTarget_. On release, the window is docked into that area, or else undocked
 * and moved to lastDrag_. The area answers with OnDocking or OnUnDocking, which reparent the
 * container and show or hide the popup, while press_ at (-1, -1) marks that no press is in
 * progress.
 */
#include "plugins/Dravik/dockWnd.h"

#include <cstdlib>

#include "plugins/Dravik/dock.h"
#include "plugins/Dravik/dockArea.h"
#include "plugins/Dravik/dockBand.h"
#include "plugins/Dravik/dockContainer.h"
#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/paint.h"
#include "plugins/Dravik/skin.h"
#include "plugins/Dravik/wndProcs.h"

namespace vesk::ui {

namespace {

const char dockWindowClass[] = "Pelloran:Dravik32:DockWindow:1";
constexpr DWORD dockWindowStyle = 0x84CC1200;  // popup, caption, system menu, sizing border
constexpr DWORD dockWindowExStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
// The dragged rectangle's corner is this far up and left of the pointer.
constexpr int pointerInset = 15;
// The thickness passed to InvertFrame for the ghost rectangle.
constexpr int ghostThickness = 2;

}  // namespace

// dragStart_ is the system's drag threshold, the distance a press must move before it counts as a
// drag. The container is held by one reference, which the destructor gives back.
VDockWnd::VDockWnd()
    : container_(new capsule<VDockContainer>()),
      dragStart_{::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG)} {
    static_cast<IDockContainer*>(container_)->addRef();
    registerInterfaceOf<IDockWnd>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<IWndEvents>(this);
    registerInterfaceOf<Igeneric>(this);
}

// The ghost is drawn on the screen rather than in this window, so it is erased before the object
// goes away; the band is also told to drop this window.
VDockWnd::~VDockWnd() {
    RemoveGhost();
    if (band_)
        band_->RemoveWindow(this);
    static_cast<IDockContainer*>(container_)->release();
}

// Clears the dock, area, band and target pointers without telling any of them.
void VDockWnd::ForgetDocking() {
    RemoveGhost();
    dock_ = nullptr;
    area_ = nullptr;
    band_ = nullptr;
    dropTarget_ = nullptr;
}

// The dock's window is used as the parent, and dock_ is null if the dock is not a VDock. The
// container is created to fill the new window's client area.
HWND VDockWnd::Create(const char* name, IWnd* dock, RECT* rect) {
    if (!dock)
        return nullptr;
    if (!Register(dockWindowClass, CS_DBLCLKS | CS_CLASSDC, nullptr, nullptr,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(2)), ___DefWindowProc))
        return nullptr;
    HWND made = VWnd::Create(dockWindowClass, dock->GetHandle(), rect, name, dockWindowStyle, dockWindowExStyle,
                             nullptr, nullptr);
    if (!made)
        return nullptr;
    dock_ = dynamic_cast<VDock*>(dock);
    RECT client;
    ::GetClientRect(made, &client);
    container_->Create(name, this, &client);
    return made;
}

IDockContainer* VDockWnd::GetContainer() { return container_; }
IDockArea* VDockWnd::GetDockedToDockArea() { return area_; }
IDockBand* VDockWnd::GetDockedToBand() { return band_; }

void VDockWnd::SetLastDragRect(RECT* rect) {
    if (rect)
        lastDrag_ = *rect;
}

int VDockWnd::SetDockedToBand(IDockBand* band) {
    band_ = dynamic_cast<VDockBand*>(band);
    return band ? 1 : 0;
}

void VDockWnd::DrawGhostRect(HDC dc, RECT* rect) {
    if (dc && rect)
        InvertFrame(dc, *rect, ghostThickness);
}

// The same drawing again: the inverted frame inverts back.
void VDockWnd::CleanGhostRect(HDC dc, RECT* rect) { DrawGhostRect(dc, rect); }

// Erases drawn_, the rectangle actually on screen, rather than ghost_, which GetDragRect
// overwrites before the next drawing. Since a second inversion restores the screen, ghostShown_
// keeps a second erase from drawing the ghost again.
void VDockWnd::RemoveGhost() {
    if (!ghostShown_)
        return;
    windowDC screen(nullptr);
    CleanGhostRect(screen.get(), &drawn_);
    ghostShown_ = false;
}

// The old ghost is erased before the new one is computed at (x, y). With no screen DC nothing is
// drawn and ghostShown_ stays false. Always returns 1.
int VDockWnd::DrawDragRect(int x, int y) {
    RemoveGhost();
    RECT out;
    GetDragRect(&out, POINT{x, y});
    windowDC screen(nullptr);
    if (screen) {
        drawn_ = ghost_;
        DrawGhostRect(screen.get(), &drawn_);
        ghostShown_ = true;
    }
    return 1;
}

int VDockWnd::EraseDragRect() {
    RemoveGhost();
    return 1;
}

// Tries left, right, top and bottom in that order, skipping sides where docking is off; the first
// area whose window covers a small probe at the point wins. Returns 1 with dropTarget_ set, or 0
// with the window's own rectangle moved to the point.
long VDockWnd::GetDragRect(RECT* out, POINT point) {
    dropTarget_ = nullptr;
    bool resizable = container_->IsResizable() != 0;
    RECT containerRect = {0, 0, 0, 0};
    ::GetWindowRect(container_->GetHandle(), &containerRect);
    int x = point.x, y = point.y;
    // At (200, 150), a container 80 wide and 30 high gives {200, 150, 280, 180}. A resizable
    // container gives a 100x100 square instead.
    RECT candidate = resizable ? RECT{x, y, x + 100, y + 100}
                               : RECT{x, y, x + Width(containerRect), y + Height(containerRect)};
    struct tried {
        int side;
        int allowed;
    } order[] = {{side::left, dockVertical_}, {side::right, dockVertical_}, {side::top, dockHorizontal_},
                 {side::bottom, dockHorizontal_}};
    for (const tried& t : order) {
        VDockArea* area = dock_ ? dock_->Area(t.side) : nullptr;
        if (!t.allowed || !area)
            continue;
        // Each side uses a differently shifted and sized probe, with a thin strip for top and
        // bottom when the container is resizable.
        RECT probe;
        if (!resizable)
            probe = t.side == side::top ? RECT{x, y, x + 1, y + 10} : RECT{x, y, x + 10, y + 10};
        else if (t.side == side::top)
            probe = RECT{x - 1, y + 3, x + 1, y + 20};
        else if (t.side == side::bottom)
            probe = RECT{x - 1, y - 1, x + 1, y + 100};
        else
            probe = RECT{x - 10, y - 10, x + 100, y + 10};
        if (!area->IsRectWindowOver(&probe))
            continue;
        dropTarget_ = area;
        lastDrag_ = candidate;
        if (out)
            *out = candidate;
        ghost_ = candidate;
        if (resizable) {
            // As deep as the area across it, the candidate's extent along it.
            ::GetWindowRect(area->GetHandle(), &ghost_);
            if (IsVerticalSide(t.side)) {
                ghost_.left = candidate.left;
                ghost_.right = candidate.right;
            } else {
                ghost_.top = candidate.top;
                ghost_.bottom = candidate.bottom;
            }
        }
        return 1;
    }
    // When no area takes the window, the ghost is the window as it is, with its top-left corner at
    // the point.
    RECT own = {0, 0, 0, 0};
    ::GetWindowRect(hWnd_, &own);
    ::OffsetRect(&own, x - own.left, y - own.top);
    ghost_ = lastDrag_ = own;
    if (out)
        *out = own;
    return 0;
}

void VDockWnd::SetRect(const RECT* rect) {
    if (rect)
        placement_ = *rect;
}

// On a side, the container's rectangle is returned, since that is what lies in the area; otherwise
// the whole window's rectangle.
long VDockWnd::GetRect(int sideId, RECT* out) {
    if (!out)
        return 0;
    if (sideId >= side::top && sideId <= side::left)
        ::GetWindowRect(GetContainerHandle(), out);
    else
        ::GetWindowRect(hWnd_, out);
    return 1;
}

// Both the placement and the last drag rectangle take this value, so a later release with no
// target moves the window back here.
void VDockWnd::SetDockRect(RECT* rect) {
    if (!rect)
        return;
    placement_ = lastDrag_ = *rect;
    MoveWindow(rect, TRUE);
    container_->SetFloatingRect(*rect);
}

void VDockWnd::GetDockRect(RECT* out) {
    if (out)
        *out = container_->PlacementRect();
}

int VDockWnd::GetDockAreaPos() { return area_ ? area_->Side() : 0; }

// Returns -1 unless the window is in both an area and a band.
int VDockWnd::GetDockBandPos() { return area_ && band_ ? area_->GetBandPos(band_) : -1; }

int VDockWnd::IsVertical() { return area_ ? area_->IsVertical() : 0; }

HWND VDockWnd::GetContainerHandle() { return container_ ? container_->GetHandle() : nullptr; }

void VDockWnd::LayOutFrame() {
    if (area_)
        area_->LayOutFrame();
}

// The area is laid out again so that it closes the gap the hidden container leaves.
void VDockWnd::Hide() {
    visible_ = 0;
    ::ShowWindow(hWnd_, SW_HIDE);
    ::ShowWindow(GetContainerHandle(), SW_HIDE);
    LayOutFrame();
}

// A docked window is shown by laying out its area; only a floating window shows the popup.
void VDockWnd::Show() {
    visible_ = 1;
    ::ShowWindow(GetContainerHandle(), SW_SHOW);
    if (area_)
        LayOutFrame();
    else
        ::ShowWindow(hWnd_, SW_SHOW);
}

// Walks the band forward, skipping windows whose container is hidden. Returns null past the end or
// when there is no band.
IDockWnd* VDockWnd::GetDockWndNext() {
    for (IDockWnd* next = band_ ? band_->GetDockWindowOffset(this, 1) : nullptr; next;
         next = band_->GetDockWindowOffset(next, 1))
        if (::IsWindowVisible(next->GetContainerHandle()))
            return next;
    return nullptr;
}

// The same walk, backward through the band.
IDockWnd* VDockWnd::GetDockWndPrevious() {
    for (IDockWnd* previous = band_ ? band_->GetDockWindowOffset(this, -1) : nullptr; previous;
         previous = band_->GetDockWindowOffset(previous, -1))
        if (::IsWindowVisible(previous->GetContainerHandle()))
            return previous;
    return nullptr;
}

// Starts a drag at once, with no threshold, and draws the first ghost at the press point.
void VDockWnd::BeginGripperDrag(POINT start) {
    RemoveGhost();
    press_ = start;
    dragging_ = true;
    DrawDragRect(start.x, start.y);
}

// (-1, -1) is the no-press state that OnMouseMove and OnLButtonUp test for.
void VDockWnd::EndPress() {
    press_ = POINT{-1, -1};
    dragging_ = false;
    dropTarget_ = nullptr;
}

LRESULT VDockWnd::OnClose(LONG_PTR, LONG_PTR) {
    // Never destroyed by closing: the window comes back with Show.
    if (closable_)
        Hide();
    return 1;
}

// Only a caption press starts tracking. pressOffset_ is the pointer's distance from the window's
// top-left corner.
LRESULT VDockWnd::OnNcLButtonDown(LONG_PTR wParam, LONG_PTR lParam) {
    ::SetForegroundWindow(hWnd_);
    if (wParam != HTCAPTION)
        return -1;
    ::BringWindowToTop(hWnd_);
    press_ = PointOf(lParam);
    RECT window;
    ::GetWindowRect(hWnd_, &window);
    pressOffset_ = POINT{press_.x - window.left, press_.y - window.top};
    RemoveGhost();
    ::SetRectEmpty(&ghost_);
    ::SetCapture(hWnd_);
    // The library moves the window itself: no move loop of the platform.
    return 0;
}

// With a drag threshold of 4 pixels, a move of 5 from the press point starts dragging; from then
// on, each move redraws the ghost.
LRESULT VDockWnd::OnMouseMove(LONG_PTR, LONG_PTR lParam) {
    if (press_.x == -1 && press_.y == -1)
        return -1;
    POINT pointer = PointOf(lParam);
    ::ClientToScreen(hWnd_, &pointer);
    if (!dragging_ &&
        (std::abs(pointer.x - press_.x) > dragStart_.cx || std::abs(pointer.y - press_.y) > dragStart_.cy))
        dragging_ = true;
    if (dragging_)
        DrawDragRect(pointer.x - pointerInset, pointer.y - pointerInset);
    return 0;
}

// Capture is released before the no-press check, so it is freed on every button release.
LRESULT VDockWnd::OnLButtonUp(LONG_PTR, LONG_PTR) {
    ::ReleaseCapture();
    if (press_.x == -1 && press_.y == -1)
        return -1;
    RemoveGhost();
    // A click without a drag leaves the window where it is.
    if (dragging_) {
        // With a target, the area docks the window. Without one, a docked window is first undocked
        // and then moved to lastDrag_.
        if (IDockArea* target = dropTarget_) {
            target->Dock(this);
        } else {
            if (area_)
                area_->UnDock(this);
            MoveWindow(&lastDrag_, TRUE);
        }
    }
    EndPress();
    return 0;
}

LRESULT VDockWnd::OnSize(LONG_PTR, LONG_PTR lParam) {
    // Only the floating window holds its container; a docked container
    // belongs to its band.
    HWND container = GetContainerHandle();
    if (container && ::GetParent(container) == hWnd_)
        ::MoveWindow(container, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return -1;
}

// Only area_ is cleared here. The popup comes back only when the release found no new area and the
// window is meant to be shown, so a move from one area to another keeps the popup hidden.
LRESULT VDockWnd::OnUnDocking(LONG_PTR area, LONG_PTR band) {
    area_ = nullptr;
    container_->OnUnDocking(area, band);
    if (!dropTarget_ && visible_)
        ::ShowWindow(hWnd_, SW_SHOW);
    return -1;
}

// The popup is hidden while docked, and a window hidden with Hide keeps its container hidden too.
// An area that is not a VDockArea stops here, leaving the container where it was.
LRESULT VDockWnd::OnDocking(LONG_PTR area, LONG_PTR band) {
    ::ShowWindow(hWnd_, SW_HIDE);
    HWND container = GetContainerHandle();
    if (!visible_)
        ::ShowWindow(container, SW_HIDE);
    area_ = dynamic_cast<VDockArea*>(reinterpret_cast<IDockArea*>(area));
    band_ = dynamic_cast<VDockBand*>(reinterpret_cast<IDockBand*>(band));
    if (!area_)
        return -1;
    // Read before the container moves into the area: from then on its
    // docked rectangle follows it, and it still has its floating size.
    RECT docked;
    container_->GetDockRect(area_->IsVertical(), &docked);
    container_->SetParent(area_->GetHandle());
    ::MoveWindow(container, docked.left, docked.top, Width(docked), Height(docked), FALSE);
    // The band places it; the frame changes with the docked state.
    ::SetWindowPos(container, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE);
    // With even resizing on, the band divides its space among its windows again.
    if (dock_ && dock_->GetDockResizePercentEven() && band_) {
        RECT bandRect = band_->BandRect();
        band_->ResizePercent(&bandRect, nullptr, 0, 0);
    }
    return -1;
}

// With wParam set, rgrc[0] is the proposed client rectangle, which is shrunk by the skin's four
// border widths. Unskinned windows keep the default frame.
LRESULT VDockWnd::OnNcCalcSize(LONG_PTR wParam, LONG_PTR lParam) {
    if (!Skinned())
        return -1;
    if (wParam) {
        const skinData& skin = CurrentSkin();
        RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        client.top += skin.Number(skinValue::borderTop);
        client.left += skin.Number(skinValue::borderLeft);
        client.right -= skin.Number(skinValue::borderRight);
        client.bottom -= skin.Number(skinValue::borderBottom);
    }
    return 0;
}

// Draws the skin's frame over the whole window, starting from its own top-left corner. A missing
// DC or a failed draw returns -1.
LRESULT VDockWnd::OnNcPaint(LONG_PTR, LONG_PTR) {
    if (!Skinned())
        return -1;
    RECT window;
    ::GetWindowRect(hWnd_, &window);
    windowDC dc(hWnd_, DCX_WINDOW | DCX_CACHE);
    if (!dc)
        return -1;
    return DrawSkinPart(hWnd_, dc.get(), 0, 0, Width(window), Height(window), skinPart::frame) ? 0 : -1;
}

}  // namespace vesk::ui

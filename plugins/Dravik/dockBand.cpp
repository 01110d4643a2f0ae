/*
 * Lays out a row of docked windows inside one dock area and handles the mouse drags that change
 * it. The band has no window of its own: it paints and takes mouse input through its area's
 * window. It keeps its windows ordered by where they start along the band. Resize and
 * ResizePercent first place resizable containers by stored percentage shares or an even split, and
 * PlaceWindows then moves every visible container. A press on the inner sizer edge or between two
 * windows starts a drag shown as a ghost on the screen. Releasing it either changes the area's
 * thickness through the frame or moves the boundary between two windows and their shares.
 */
#include "plugins/Dravik/dockBand.h"

#include <algorithm>
#include <cmath>

#include "plugins/Dravik/dock.h"
#include "plugins/Dravik/dockArea.h"
#include "plugins/Dravik/dockContainer.h"
#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/dockWnd.h"
#include "plugins/Dravik/paint.h"
#include "plugins/Dravik/skin.h"

namespace vesk::ui {

namespace {

// Thickness of the sizer strip on the band's edge that faces the frame's centre.
constexpr int sizerWidth = 4;
// Thickness of the ghost line that follows the pointer during a drag.
constexpr int ghostLine = 3;

// Coordinates along the band (x in a horizontal area, y in a vertical one)
// and across it.
int alongStart(const RECT& r, bool horizontal) { return horizontal ? r.left : r.top; }
int alongEnd(const RECT& r, bool horizontal) { return horizontal ? r.right : r.bottom; }
int along(POINT p, bool horizontal) { return horizontal ? p.x : p.y; }
int across(POINT p, bool horizontal) { return horizontal ? p.y : p.x; }
void setAlong(RECT& r, bool horizontal, int start, int end) {
    if (horizontal) {
        r.left = start;
        r.right = end;
    } else {
        r.top = start;
        r.bottom = end;
    }
}

void moveContainer(HWND container, const RECT& r, UINT flags) {
    ::SetWindowPos(container, nullptr, r.left, r.top, Width(r), Height(r), flags);
}

// System cursors are shared, so they are never destroyed here.
HCURSOR sharedCursor(LPCSTR id) { return ::LoadCursorA(nullptr, id); }

}  // namespace

VDockBand::VDockBand() {
    registerInterfaceOf<IDockBand>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<Igeneric>(this);
}

VDockBand::~VDockBand() {
    HideGhost();
    // The band has no window of its own: the handle is its area's.
    hWnd_ = nullptr;
}

// Always reports success. An area that is not a VDockArea leaves area_ null, and the methods that
// need it fall back to defaults.
int VDockBand::Create(IDockArea* area) {
    area_ = dynamic_cast<VDockArea*>(area);
    hWnd_ = area_ ? area_->GetHandle() : nullptr;
    return 1;
}

int VDockBand::Side() const { return area_ ? area_->Side() : 0; }
bool VDockBand::Horizontal() const { return !IsVerticalSide(Side()); }

// With no dock object the band counts as dockable.
bool VDockBand::Dockable() const {
    VDock* dock = area_ ? area_->DockObject() : nullptr;
    return !dock || dock->GetDockable();
}

std::vector<VDockWnd*> VDockBand::VisibleWindows() const {
    std::vector<VDockWnd*> shown;
    for (VDockWnd* window : windows_)
        if (window->GetVisible())
            shown.push_back(window);
    return shown;
}

// Any one window with a resizable container, hidden or not, makes the band resizable; an empty
// band is not.
int VDockBand::IsResizable() {
    for (VDockWnd* window : windows_)
        if (window->Container()->IsResizable())
            return 1;
    return 0;
}

// Any window asking for a full row, hidden or not, marks the band full.
int VDockBand::IsFull() {
    for (VDockWnd* window : windows_)
        if (window->GetDockFullRow())
            return 1;
    return 0;
}

int VDockBand::IsBandVisible() { return VisibleWindows().empty() ? 0 : 1; }

// The strip lies on the inner edge: the bottom 4 pixels of a top band, the right 4 of a left band,
// and so on. A top band 0,0,800,30 gives 0,26,800,30.
RECT VDockBand::SizerStrip(const RECT& b) const {
    switch (Side()) {
    case side::top:
        return RECT{b.left, b.bottom - sizerWidth, b.right, b.bottom};
    case side::right:
        return RECT{b.left, b.top, b.left + sizerWidth, b.bottom};
    case side::bottom:
        return RECT{b.left, b.top, b.right, b.top + sizerWidth};
    case side::left:
        return RECT{b.right - sizerWidth, b.top, b.right, b.bottom};
    default:
        return RECT{0, 0, 0, 0};
    }
}

int VDockBand::GetSizerRect(RECT* out) {
    if (!out)
        return 0;
    // A non-resizable band reports an empty rect and 0.
    if (!IsResizable()) {
        ::SetRectEmpty(out);
        return 0;
    }
    *out = SizerStrip(rect_);
    return 1;
}

int VDockBand::GetWindowRect(RECT* out) {
    if (!out)
        return 0;
    *out = rect_;
    // The rect is copied even when empty; the 0 result only tells the caller so.
    return ::IsRectEmpty(&rect_) ? 0 : 1;
}

int VDockBand::AddWindow(IDockWnd* dockWindow) {
    auto* window = dynamic_cast<VDockWnd*>(dockWindow);
    if (!window)
        return 0;
    window->SetDockedToBand(this);
    bool horizontal = Horizontal();
    int start = alongStart(window->PlacementRect(), horizontal);
    // Keeps windows_ sorted by start along the band; a window starting where another does goes
    // after it. With starts 0 and 100, a new window at 100 lands third.
    auto at = std::find_if(windows_.begin(), windows_.end(), [&](VDockWnd* other) {
        return alongStart(other->PlacementRect(), horizontal) > start;
    });
    windows_.insert(at, window);
    return 1;
}

long VDockBand::RemoveWindow(IDockWnd* dockWindow) {
    auto* window = dynamic_cast<VDockWnd*>(dockWindow);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    // The window is detached from any band even if it was not listed here.
    if (window)
        window->SetDockedToBand(nullptr);
    // This way a gap drag never ends on a window the band no longer holds.
    if (gapBefore_ == window || gapAfter_ == window)
        ResetDrag();
    return static_cast<long>(windows_.size());
}

// Takes the widest visible window plus 5 pixels for a resizable band or 1 otherwise, plus any
// pending widthAdjust_. Widths 100 and 120 in a resizable band give 125; no visible window gives
// 0.
long VDockBand::GetWidth() {
    int largest = 0;
    bool any = false;
    for (VDockWnd* window : VisibleWindows()) {
        RECT r;
        window->GetRect(Side(), &r);
        largest = std::max(largest, static_cast<int>(Width(r)));
        any = true;
    }
    if (!any)
        return 0;
    return std::max(0, largest + (IsResizable() ? 5 : 1) + widthAdjust_);
}

long VDockBand::GetHeight() {
    int largest = 0;
    bool any = false;
    for (VDockWnd* window : VisibleWindows()) {
        RECT r;
        window->GetRect(Side(), &r);
        largest = std::max(largest, static_cast<int>(Height(r)));
        any = true;
    }
    if (!any)
        return 0;
    // A tallest window of 20 in a resizable band gives 26, and no adjustment takes it below 7.
    if (IsResizable())
        return std::max(7, largest + 6 + heightAdjust_);
    return std::max(0, largest + heightAdjust_);
}

void VDockBand::ChangeThickness(int change, int& adjustment) {
    // The layout in between stores the new sizes in the containers, so the
    // change stays once the adjustment is gone.
    adjustment = change;
    // The frame lays out twice on its client size with the adjustment in place, so GetWidth or
    // GetHeight report the new thickness during that layout.
    VDock* dock = area_ ? area_->DockObject() : nullptr;
    IFrameWnd* frame = dock ? dock->Frame() : nullptr;
    IWnd* frameWindow = interfaceCast<IWnd>(frame);
    RECT client;
    // Without a frame or its window nothing is laid out, and the adjustment is just cleared.
    if (frame && frameWindow && ::GetClientRect(frameWindow->GetHandle(), &client)) {
        frame->Resize(&client, nullptr, client.right, client.bottom);
        frame->Resize(&client, nullptr, client.right, client.bottom);
    }
    adjustment = 0;
}

int VDockBand::SetWidth(int change) {
    long now = GetWidth();
    // Keeps the band at least 5 pixels wide; a width of 30 with a change of -40 becomes a change
    // of -25.
    if (now + change < 5)
        change = 5 - static_cast<int>(now);
    ChangeThickness(change, widthAdjust_);
    return 1;
}

int VDockBand::SetHeight(int change) {
    // Height has no floor here; GetHeight keeps a resizable band at 7 or more.
    ChangeThickness(change, heightAdjust_);
    return 1;
}

// The band's rectangle across the band, each side inset as its containers
// need: by `inset` on the edge facing the frame's centre, by the side
// margins elsewhere.
RECT VDockBand::AcrossRange(const RECT& b, int inset) const {
    switch (Side()) {
    case side::top:
        return RECT{b.left, b.top, b.right, b.bottom - inset};
    case side::bottom:
        return RECT{b.left, b.top + inset, b.right, b.bottom};
    case side::right:
        return RECT{b.left + 4, b.top, b.right - 1, b.bottom};
    case side::left:
        return RECT{b.left + 1, b.top, b.right - 4, b.bottom};
    default:
        return b;
    }
}

// Gives each visible window its stored share of the band's length, with gaps of 4 pixels in a
// horizontal band and 6 in a vertical one. The last window always runs to the band's end. A length
// of 300 with shares 0.5 and 0.5 gives 0..150 and 154..300.
void VDockBand::PercentPass(const RECT& band, const std::vector<VDockWnd*>& shown) {
    bool horizontal = Horizontal();
    int start = alongStart(band, horizontal), end = alongEnd(band, horizontal);
    int length = end - start;
    int gap = horizontal ? 4 : 6;
    int minimum = Dockable() ? 16 : 2;
    RECT acrossRange = AcrossRange(band, 6);
    int position = start;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Percent sizes come from stored settings: a share is kept within
        // the band, and windows whose shares sum over 1 stay inside it. A
        // share is a length divided by the band's, kept as a float and
        // saved with six decimals: rounded, it gives that length back.
        double share = static_cast<double>(length) * shown[i]->GetDockPercentSize();
        int size = std::isfinite(share)
                       ? static_cast<int>(std::lround(std::clamp(share, 0.0, static_cast<double>(length))))
                       : 0;
        // Vertical bands keep each window at least 16 pixels, or 2 when not dockable; the left
        // area keeps 16 even then.
        if (!horizontal) {
            if (Side() == side::left)
                size = std::max(size, 16);
            size = std::max(size, minimum);
        }
        // Windows pushed past the end get zero length there instead of lying outside the band.
        int from = std::min(position, end);
        int to = i + 1 == shown.size() ? end : std::clamp(position + size, from, end);
        RECT placement = acrossRange;
        setAlong(placement, horizontal, from, to);
        shown[i]->Container()->SetPlacementRect(placement);
        position = to + gap;
    }
}

// Splits the length equally and rewrites each share from the result. With two or more windows,
// each gives up 4 pixels to its gap. A horizontal length of 300 with three windows gives 0..96,
// 100..196 and 200..296, each with share 0.32. The remainder of the division is left over at the
// end.
void VDockBand::EvenPass(const RECT& band, const std::vector<VDockWnd*>& shown) {
    bool horizontal = Horizontal();
    int start = alongStart(band, horizontal), end = alongEnd(band, horizontal);
    int length = end - start;
    // An empty band, or one with no visible window, keeps its placements and shares.
    if (length <= 0 || shown.empty())
        return;
    int share = length / static_cast<int>(shown.size());
    int gap = horizontal ? 4 : 6;
    RECT acrossRange = AcrossRange(band, 4);
    int position = start;
    for (VDockWnd* window : shown) {
        int to = position + (shown.size() < 2 ? share : share - 4);
        RECT placement = acrossRange;
        setAlong(placement, horizontal, position, to);
        window->Container()->SetPlacementRect(placement);
        window->SetDockPercentsize(static_cast<float>(to - position) / static_cast<float>(length));
        position = to + gap;
    }
}

// Resizable containers go to the placement already computed. Fixed ones keep their docked size and
// last start, but never start before the previous window's end.
void VDockBand::PlaceWindows(const RECT& band, const std::vector<VDockWnd*>& shown, bool even) {
    bool horizontal = Horizontal();
    int end = alongEnd(band, horizontal);
    int previousEnd = alongStart(band, horizontal);
    for (VDockWnd* window : shown) {
        VDockContainer* container = window->Container();
        if (container->IsResizable()) {
            RECT placement = container->PlacementRect();
            moveContainer(container->GetHandle(), placement, even ? 0 : SWP_DEFERERASE);
            previousEnd = alongEnd(placement, horizontal);
            continue;
        }
        RECT docked;
        window->GetRect(Side(), &docked);
        int size = horizontal ? Width(docked) : Height(docked);
        int from = alongStart(window->PlacementRect(), horizontal);
        // In a normal pass, a fixed window that runs past the end is pulled back to end there,
        // unless that would overlap the previous window. With end 500, previous end 300, start 450
        // and size 100, the start becomes 400.
        if (!even && from + size > end && from > previousEnd)
            from = end - size;
        if (from < previousEnd)
            from = previousEnd;
        RECT placed = horizontal ? RECT{from, band.top, from + size, band.top + Height(docked)}
                                 : RECT{band.left, from, band.right, from + size};
        // Only a normal pass stores the new rect in the window and its container's dock rect; an
        // even pass moves without storing.
        if (!even) {
            window->SetRect(&placed);
            container->SetDockRect(horizontal ? 0 : 1, &placed);
        }
        // A full-row window is stretched over the whole band after its own rect has been stored.
        if (window->GetDockFullRow())
            setAlong(placed, horizontal, alongStart(band, horizontal), end);
        moveContainer(container->GetHandle(), placed, 0);
        container->SetPlacementRect(placed);
        previousEnd = alongEnd(placed, horizontal);
    }
}

int VDockBand::Resize(RECT* band, HDWP, int, int) {
    if (!band)
        return 0;
    std::vector<VDockWnd*> shown = VisibleWindows();
    if (IsResizable() && !shown.empty())
        PercentPass(*band, shown);
    PlaceWindows(*band, shown, false);
    rect_ = *band;
    // The containers now hold the sizes the adjustments produced, so the adjustments are cleared.
    widthAdjust_ = heightAdjust_ = 0;
    return 0;
}

int VDockBand::ResizePercent(RECT* band, HDWP, int, int) {
    if (!band)
        return 0;
    std::vector<VDockWnd*> shown = VisibleWindows();
    // Unlike Resize, this replaces the stored shares with an even split.
    if (IsResizable() && !shown.empty())
        EvenPass(*band, shown);
    PlaceWindows(*band, shown, true);
    rect_ = *band;
    widthAdjust_ = heightAdjust_ = 0;
    return 0;
}

IDockBand* VDockBand::GetBandPrevious() {
    if (!area_)
        return nullptr;
    // Walks outward from this band past hidden bands; returns nullptr if none is visible that way.
    for (IDockBand* band = area_->GetBandOffset(this, -1); band; band = area_->GetBandOffset(band, -1))
        if (dynamic_cast<VDockBand*>(band)->IsBandVisible())
            return band;
    return nullptr;
}

IDockBand* VDockBand::GetBandNext() {
    if (!area_)
        return nullptr;
    for (IDockBand* band = area_->GetBandOffset(this, 1); band; band = area_->GetBandOffset(band, 1))
        if (dynamic_cast<VDockBand*>(band)->IsBandVisible())
            return band;
    return nullptr;
}

// Neighbours follow the band's order with hidden windows included; any direction other than -1
// means the next one.
IDockWnd* VDockBand::GetDockWindowOffset(IDockWnd* dockWindow, int direction) {
    auto* window = dynamic_cast<VDockWnd*>(dockWindow);
    auto at = std::find(windows_.begin(), windows_.end(), window);
    if (!window || at == windows_.end())
        return nullptr;
    if (direction == -1)
        return at == windows_.begin() ? nullptr : *(at - 1);
    return at + 1 == windows_.end() ? nullptr : *(at + 1);
}

// Resizable windows count leastWindowLength each and fixed ones their docked size; gaps are added
// only in a resizable band. A horizontal band with two resizable windows and one fixed window 50
// wide needs 2 × leastWindowLength + 58.
int VDockBand::LeastLength() {
    bool horizontal = Horizontal();
    bool resizableBand = IsResizable() != 0;
    int least = 0, count = 0;
    for (VDockWnd* window : VisibleWindows()) {
        if (window->Container()->IsResizable()) {
            least += leastWindowLength;
        } else {
            RECT docked;
            window->GetRect(Side(), &docked);
            least += horizontal ? Width(docked) : Height(docked);
        }
        ++count;
    }
    if (resizableBand && count > 1)
        least += (count - 1) * (horizontal ? 4 : 6);
    return least;
}

int VDockBand::DrawSizerRect(HDC dc, RECT* rect) {
    if (dc && rect)
        NestedFocusFrames(dc, *rect);
    return 1;
}

LRESULT VDockBand::OnPaint(LONG_PTR, LONG_PTR) {
    HWND areaWindow = area_ ? area_->GetHandle() : nullptr;
    if (!areaWindow)
        return -1;
    windowDC dc(areaWindow, DCX_CACHE | DCX_CLIPCHILDREN);
    if (!dc)
        return -1;
    const RECT& b = rect_;
    // When the skin draws the band the result is 0; otherwise the edge lines below are drawn and
    // -1 returned.
    if (DrawSkinPart(areaWindow, dc.get(), b.left, b.top, Width(b), Height(b), skinPart::band))
        return 0;
    const libraryColours& c = LibraryColours();
    int h = Height(b);
    // Lines on the sizer edge, the side facing the frame's centre.
    if (IsResizable()) {
        switch (Side()) {
        case side::top:
            HorizontalLine(dc.get(), b.left, b.right, b.bottom, c.darkShadow);
            break;
        case side::right:
            VerticalLine(dc.get(), b.left - 1, b.top, b.bottom, c.highlight);
            VerticalLine(dc.get(), b.left + 4, b.top + 1, b.top + h - 4, c.darkShadow);
            VerticalLine(dc.get(), b.left + 3, b.top + 1, b.top + h, c.shadow);
            break;
        case side::bottom:
            HorizontalLine(dc.get(), b.left, b.right, b.top - 1, c.highlight);
            HorizontalLine(dc.get(), b.left, b.right, b.top + 5, c.shadow);
            break;
        case side::left:
            VerticalLine(dc.get(), b.right, b.top, b.bottom, c.darkShadow);
            VerticalLine(dc.get(), b.right - 5, b.top + 1, b.top + h - 4, c.highlight);
            VerticalLine(dc.get(), b.right - 1, b.top + 1, b.top + h, c.shadow);
            break;
        default:
            break;
        }
    }
    // A band that is not dockable gets a highlight line near its top and a shadow line near its
    // bottom.
    if (!Dockable()) {
        HorizontalLine(dc.get(), b.left, b.right, b.top + 1, c.highlight);
        HorizontalLine(dc.get(), b.left, b.right, b.bottom - 1, c.shadow);
    }
    return -1;
}

// Treats the window's rect as screen coordinates and maps it into the area's client coordinates,
// where mouse points arrive.
RECT VDockBand::ClientRectOf(VDockWnd* window) {
    RECT r;
    window->GetRect(Side(), &r);
    if (area_)
        ::MapWindowPoints(nullptr, area_->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Tests whether a point is within 4 pixels of the band's inner edge. For a left area the edge is
// the given window's right edge, and the zone has no outer bound.
bool VDockBand::InSizerZone(POINT at, const RECT& window) const {
    const RECT& b = rect_;
    switch (Side()) {
    case side::top:
        return at.y >= b.bottom - sizerWidth && at.y < b.bottom;
    case side::bottom:
        return at.y >= b.top && at.y < b.top + sizerWidth;
    case side::right:
        return at.x >= b.left && at.x < b.left + sizerWidth;
    case side::left:
        return at.x >= window.right - sizerWidth;
    default:
        return false;
    }
}

void VDockBand::ShowGhost(const RECT& screen) {
    // Only one ghost is on the screen at a time, so the previous one goes first; the screen dc
    // lets it extend past the area.
    HideGhost();
    windowDC dc(nullptr);
    if (!dc)
        return;
    ghost_ = screen;
    DrawSizerRect(dc.get(), &ghost_);
    ghostShown_ = true;
}

// Takes the ghost off by drawing the same rect again at the same place.
void VDockBand::HideGhost() {
    if (!ghostShown_)
        return;
    windowDC dc(nullptr);
    if (dc)
        DrawSizerRect(dc.get(), &ghost_);
    ghostShown_ = false;
}

void VDockBand::ResetDrag() {
    HideGhost();
    // -1,-1 marks that no press is in progress; button-up and mouse-move test for it.
    press_ = POINT{-1, -1};
    drag_ = drag::none;
    gapBefore_ = gapAfter_ = nullptr;
}

LRESULT VDockBand::OnLButtonDown(LONG_PTR, LONG_PTR lParam) {
    ResetDrag();
    // The press is recorded even when no drag can start, so button-up still sees it.
    press_ = PointOf(lParam);
    if (!IsResizable() || windows_.empty() || !area_)
        return -1;
    bool horizontal = Horizontal();
    bool trimmed = Side() != side::top;  // the bottom, right and left areas stop 2 pixels short
    int previousEnd = 0;
    VDockWnd* previous = nullptr;
    // Checks visible windows in order. The first whose sizer zone holds the press starts a sizer
    // drag; otherwise a press from the previous window's end to this window's end starts a gap
    // drag between the two. In a top band with windows 0..150 and 154..300, a press at x 152
    // starts a gap drag with its ghost at 152..155.
    for (VDockWnd* window : VisibleWindows()) {
        RECT r = ClientRectOf(window);
        RECT ghost;
        if (InSizerZone(press_, r)) {
            drag_ = drag::sizer;
            ::SetCursor(sharedCursor(horizontal ? IDC_SIZENS : IDC_SIZEWE));
            ghost = SizerStrip(rect_);
        } else if (previous && along(press_, horizontal) >= previousEnd &&
                   along(press_, horizontal) < alongEnd(r, horizontal) - (trimmed ? 2 : 0)) {
            drag_ = drag::gap;
            gapBefore_ = previous;
            gapAfter_ = window;
            ::SetCursor(sharedCursor(horizontal ? IDC_SIZEWE : IDC_SIZENS));
            int at = along(press_, horizontal);
            ghost = horizontal ? RECT{at, rect_.top, at + ghostLine, rect_.bottom}
                               : RECT{rect_.left, at, rect_.right, at + ghostLine};
        } else {
            previousEnd = alongEnd(r, horizontal);
            previous = window;
            continue;
        }
        ::MapWindowPoints(area_->GetHandle(), nullptr, reinterpret_cast<POINT*>(&ghost), 2);
        ShowGhost(ghost);
        break;
    }
    return -1;
}

// Picks the cursor from what lies under the pointer; later SetCursor calls win, so an active
// drag's cursor overrides the hover cursors.
LRESULT VDockBand::OnMouseMove(LONG_PTR, LONG_PTR lParam) {
    if (!IsResizable() || !area_)
        return -1;
    bool horizontal = Horizontal();
    POINT at = PointOf(lParam);
    int previousEnd = 0;
    bool first = true;
    for (VDockWnd* window : VisibleWindows()) {
        RECT r = ClientRectOf(window);
        int position = along(at, horizontal);
        // A gap is the space between one window's end and the next window's start, leaving out the
        // 4 pixels beside the sizer edge.
        bool inGap = !first && position >= previousEnd && position < alongStart(r, horizontal);
        bool clearOfSizer = true;
        switch (Side()) {
        case side::top:
            clearOfSizer = at.y < r.bottom - 4;
            break;
        case side::bottom:
            clearOfSizer = at.y > r.top + 4;
            break;
        case side::right:
            clearOfSizer = at.x > r.left + 4;
            break;
        case side::left:
            clearOfSizer = at.x < r.right - 4;
            break;
        default:
            break;
        }
        if (inGap && clearOfSizer)
            ::SetCursor(sharedCursor(horizontal ? IDC_SIZEWE : IDC_SIZENS));
        previousEnd = alongEnd(r, horizontal);
        first = false;
    }
    bool acrossDrag = drag_ == drag::sizer;
    if (area_->IsDragging() && drag_ != drag::none) {
        // The ghost follows the pointer on its drag axis only.
        POINT screen = at;
        ::ClientToScreen(area_->GetHandle(), &screen);
        RECT moved = ghost_;
        // A sizer drag moves across the band and a gap drag along it, so in a horizontal band the
        // first moves in y and the second in x.
        bool movesY = acrossDrag == horizontal;
        if (movesY) {
            moved.top = screen.y;
            moved.bottom = screen.y + ghostLine;
        } else {
            moved.left = screen.x;
            moved.right = screen.x + ghostLine;
        }
        ShowGhost(moved);
        ::SetCursor(sharedCursor(movesY ? IDC_SIZENS : IDC_SIZEWE));
    }
    RECT sizer;
    if (GetSizerRect(&sizer) && Contains(sizer, at))
        ::SetCursor(sharedCursor(horizontal ? IDC_SIZENS : IDC_SIZEWE));
    if (press_.x != -1 || press_.y != -1) {
        if (drag_ == drag::gap)
            ::SetCursor(sharedCursor(horizontal ? IDC_SIZEWE : IDC_SIZENS));
        else if (drag_ == drag::sizer)
            ::SetCursor(sharedCursor(horizontal ? IDC_SIZENS : IDC_SIZEWE));
    }
    return -1;
}

// Moves the boundary between the two windows by the pointer's travel, keeping each at least 15
// pixels (2 when not dockable). Take windows 0..150 and 154..300 in a 300-wide area, pressed at
// 152 and released at 182. The boundary becomes 180, giving 0..180 (share 0.6) and 180..300 (share
// 0.4).
void VDockBand::EndGapDrag(POINT at) {
    bool horizontal = Horizontal();
    int minimum = Dockable() ? 15 : 2;
    VDockContainer* earlier = gapBefore_->Container();
    VDockContainer* later = gapAfter_->Container();
    RECT first = earlier->PlacementRect(), second = later->PlacementRect();
    int boundary = alongEnd(first, horizontal) + along(at, horizontal) - along(press_, horizontal);
    boundary = std::max(boundary, alongStart(first, horizontal) + minimum);
    boundary = std::min(boundary, alongEnd(second, horizontal) - minimum);
    setAlong(first, horizontal, alongStart(first, horizontal), boundary);
    setAlong(second, horizontal, boundary, alongEnd(second, horizontal));
    earlier->SetPlacementRect(first);
    later->SetPlacementRect(second);
    // Shares are measured against the area's client length.
    RECT areaClient;
    ::GetClientRect(area_->GetHandle(), &areaClient);
    float length = static_cast<float>(horizontal ? Width(areaClient) : Height(areaClient));
    if (length > 0) {
        gapBefore_->SetDockPercentsize(static_cast<float>(horizontal ? Width(first) : Height(first)) / length);
        gapAfter_->SetDockPercentsize(static_cast<float>(horizontal ? Width(second) : Height(second)) / length);
    }
    ::SetWindowPos(area_->GetHandle(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
    // Once the area has recomputed its frame, each container is moved and repainted at once.
    for (VDockContainer* container : {later, earlier}) {
        moveContainer(container->GetHandle(), container->PlacementRect(), SWP_NOCOPYBITS);
        ::InvalidateRect(container->GetHandle(), nullptr, TRUE);
        ::UpdateWindow(container->GetHandle());
    }
}

void VDockBand::EndSizerDrag(POINT at) {
    bool horizontal = Horizontal();
    int moved = across(at, horizontal) - across(press_, horizontal);
    VDock* dock = area_->DockObject();
    int s = Side();
    // Top and left areas grow as the pointer moves down or right, bottom and right areas as it
    // moves up or left.
    int change = (s == side::top || s == side::left) ? moved : -moved;
    if (dock) {
        // The area may grow only as far as the space between it and the
        // opposite area, less 9 pixels, on every side.
        int opposite = s == side::top ? side::bottom : s == side::bottom ? side::top : s == side::left ? side::right
                                                                                                   : side::left;
        VDockArea* other = dock->Area(opposite);
        long now = horizontal ? area_->GetHeight() : area_->GetWidth();
        long otherThickness = horizontal ? other->GetHeight() : other->GetWidth();
        long room;
        if (horizontal) {
            room = dock->LayoutSize().cy - otherThickness;
        } else {
            RECT frame;
            IWnd* frameWindow = dock->GetParentClass();
            room = frameWindow && ::GetWindowRect(frameWindow->GetHandle(), &frame) ? Width(frame) - otherThickness
                                                                                     : dock->LayoutSize().cx;
        }
        // In a horizontal band with layout height 600, an opposite area of 100, a current
        // thickness of 150 and a change of 400, the room is 500, so the change becomes 341.
        if (now + change > room)
            change = static_cast<int>(room - 9 - now);
    }
    if (horizontal)
        SetHeight(change);
    else
        SetWidth(change);
}

LRESULT VDockBand::OnLButtonUp(LONG_PTR, LONG_PTR lParam) {
    bool pressed = press_.x != -1 || press_.y != -1;
    if (IsResizable() && pressed && area_) {
        HideGhost();
        POINT at = PointOf(lParam);
        // A press that started no drag changes nothing.
        if (drag_ == drag::gap && gapBefore_ && gapAfter_)
            EndGapDrag(at);
        else if (drag_ == drag::sizer)
            EndSizerDrag(at);
    }
    // The drag state always ends here, even when the press started no drag or the band is not
    // resizable.
    ResetDrag();
    return -1;
}

}  // namespace vesk::ui

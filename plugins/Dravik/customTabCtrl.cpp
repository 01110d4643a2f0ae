/*
 * Turns an existing window into an owner-drawn tab strip by swapping in its own window procedure,
 * and draws items through virtual hooks that CFolderTabCtrl implements as overlapping folder tabs.
 * SubclassWindow stores the control as a window property so the static Procedure can find it and
 * route each message to Handle. Handle passes whatever it does not consume to the saved procedure.
 * Items and selection change only through the item methods, and each of these recomputes the
 * rectangles with UpdateLayout, repaints and tells the parent. Painting lets the parent claim
 * items through NM_CUSTOMDRAW, then draws the unselected items before the selected one.
 */
#include "plugins/Dravik/customTabCtrl.h"

#include <commctrl.h>

#include <cstring>

#include "plugins/Dravik/paint.h"

namespace vesk::ui {

namespace {

// Property name under which each subclassed window keeps a pointer to its control; Procedure reads
// it back on every message.
const char controlProperty[] = "vesk::ui::CCustomTabCtrl";
constexpr LONG notifyStyle = 0x100;  // SS_NOTIFY: the strip gets the mouse
// AddItem refuses any item past this count and returns -1 for it.
constexpr std::size_t maximumItems = 64;

// A GDI object deleted by scope.
template <class H>
class gdiObject {
public:
    // Takes ownership of the handle; a null handle is allowed and nothing is deleted for it.
    explicit gdiObject(H handle) : handle_(handle) {}
    ~gdiObject() {
        if (handle_)
            ::DeleteObject(handle_);
    }
    gdiObject(const gdiObject&) = delete;
    gdiObject& operator=(const gdiObject&) = delete;
    H get() const { return handle_; }

private:
    H handle_;
};

// An object selected into a device context for a scope.
class selected {
public:
    // A null object selects nothing, so nothing is restored either. Otherwise the previous object
    // goes back at the end of the scope, which must come before the selected object is deleted.
    selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
    ~selected() {
        if (old_)
            ::SelectObject(dc_, old_);
    }
    selected(const selected&) = delete;
    selected& operator=(const selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

// ---- the control

CCustomTabCtrl::~CCustomTabCtrl() {
    // Release restores the previous procedure first, so the window stops reaching this object
    // before its font is deleted.
    Release();
    if (font_)
        ::DeleteObject(font_);
}

bool CCustomTabCtrl::SubclassWindow(HWND window) {
    // Refuses a null window, a control that already holds a window, and a window whose property
    // cannot be set. The property goes on before the procedure is swapped, so Procedure finds the
    // control on the first message it receives.
    if (!window || window_ || !::SetPropA(window, controlProperty, this))
        return false;
    window_ = window;
    // The old procedure is kept so CallPrevious can forward to it and Release can put it back.
    previous_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCustomTabCtrl::Procedure)));
    SetUp();
    return true;
}

void CCustomTabCtrl::Release() {
    if (!window_)
        return;
    // A window already destroyed cannot take its procedure back, so only the pointer is cleared
    // then.
    if (::IsWindow(window_)) {
        ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        ::RemovePropA(window_, controlProperty);
    }
    window_ = nullptr;
}

LRESULT CALLBACK CCustomTabCtrl::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window without the property, such as one after Release, gets default handling.
    auto* control = static_cast<CCustomTabCtrl*>(::GetPropA(window, controlProperty));
    if (!control)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets, so the subclass is undone here. The saved
    // procedure is read first and still receives the message, so its own cleanup runs.
    if (message == WM_NCDESTROY) {
        WNDPROC previous = control->previous_;
        control->Release();
        return previous ? ::CallWindowProcA(previous, window, message, wParam, lParam)
                        : ::DefWindowProcA(window, message, wParam, lParam);
    }
    return control->Handle(message, wParam, lParam);
}

LRESULT CCustomTabCtrl::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    return previous_ ? ::CallWindowProcA(previous_, window_, message, wParam, lParam)
                     : ::DefWindowProcA(window_, message, wParam, lParam);
}

void CCustomTabCtrl::SetUp() {
    ::SetWindowLongA(window_, GWL_STYLE, ::GetWindowLongA(window_, GWL_STYLE) | notifyStyle);
    // The control id goes into every NMHDR and WM_NOTIFY wParam, so it is read before the first
    // notification below.
    id_ = ::GetDlgCtrlID(window_);
    // The font is set before the layout because UpdateLayout measures the item texts with the
    // current font.
    ReplaceFont();
    UpdateLayout();
    ::InvalidateRect(window_, nullptr, TRUE);
    Notify(setUpNotification);
}

void CCustomTabCtrl::ReplaceFont() {
    // A negative height sets the character height: one pixel less than a horizontal scrollbar,
    // which follows the system metrics.
    HFONT made = ::CreateFontA(-(::GetSystemMetrics(SM_CYHSCROLL) - 1), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, "Arial");
    if (!made)
        return;
    HFONT old = font_;
    // The new font is pushed only if the window used the old one or there was none, so a font
    // given to the window by someone else stays. On the first call old is null, so the window gets
    // the new font. When WM_GETFONT answers null, CurrentFont gives font_, so inUse is true.
    bool inUse = CurrentFont() == old;
    font_ = made;
    if (inUse || !old)
        CallPrevious(WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    if (old)
        ::DeleteObject(old);
}

HFONT CCustomTabCtrl::CurrentFont() const {
    // A font set on the window wins over font_; font_ is used when the window reports none.
    auto font = reinterpret_cast<HFONT>(::SendMessageA(window_, WM_GETFONT, 0, 0));
    return font ? font : font_;
}

// Returns the parent's answer; without a parent nothing is sent and the result is 0.
LRESULT CCustomTabCtrl::Notify(UINT code) const {
    HWND parent = ::GetParent(window_);
    if (!parent)
        return 0;
    NMHDR header = {window_, static_cast<UINT_PTR>(id_), code};
    return ::SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&header));
}

int CCustomTabCtrl::AddItem(const char* text, int image) {
    if (items_.size() >= maximumItems)
        return -1;
    item added;
    // A null text gives an empty item, and a longer text is cut to longestText characters; strnlen
    // reads no further than that.
    if (text)
        added.text.assign(text, ::strnlen(text, longestText));
    added.image = image;
    items_.push_back(added);
    // Read before the notification, so the returned index is the slot just appended.
    int index = GetItemCount() - 1;
    Notify(insertedNotification);
    // The first item becomes selected directly, with no TCN_SELCHANGING or TCN_SELCHANGE.
    if (selected_ == -1)
        selected_ = 0;
    UpdateLayout();
    ::InvalidateRect(window_, nullptr, TRUE);
    return index;
}

void CCustomTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return;
    items_.erase(items_.begin() + index);
    // With selection 2, deleting item 1 gives 1 (the same item) and deleting item 2 gives 1 (the
    // item before it). Deleting item 0 while 0 is selected leaves 0, now the item that followed.
    // None of these send selection notifications.
    if (selected_ >= index && selected_ > 0)
        --selected_;
    if (items_.empty())
        selected_ = -1;
    Notify(deletedNotification);
    UpdateLayout();
    ::InvalidateRect(window_, nullptr, TRUE);
}

void CCustomTabCtrl::DeleteAllItems() {
    while (!items_.empty())
        DeleteItem(0);
}

void CCustomTabCtrl::SetCurSel(int index) {
    if (index == selected_ || index < -1 || index >= GetItemCount())
        return;
    // Without a parent Notify returns 0, so the change goes ahead.
    if (Notify(TCN_SELCHANGING) == 1)
        return;
    selected_ = index;
    // The layout is redone because the widening moves from the old selected item to the new one.
    UpdateLayout();
    ::InvalidateRect(window_, nullptr, TRUE);
    Notify(TCN_SELCHANGE);
}

RECT CCustomTabCtrl::GetItemRect(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].rect : RECT{0, 0, 0, 0};
}

std::string CCustomTabCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

int CCustomTabCtrl::HitTest(POINT point) const {
    if (selected_ >= 0 && Contains(GetItemRect(selected_), point))
        return selected_;
    // Among overlapping unselected neighbours, the lower index wins.
    for (int i = 0; i < GetItemCount(); ++i)
        if (Contains(GetItemRect(i), point))
            return i;
    return -1;
}

// Lays items out left to right from leftMargin_, each as wide as its text plus itemMargin_ on both
// sides and as tall as the client area. The next item starts overlap_ after the previous right
// edge. With margin 11, overlap -8 and text widths 40 and 30, this gives 0..62 and 54..106. Rects
// are rebuilt each time, so the widening of the selected item is applied once and never builds up.
void CCustomTabCtrl::UpdateLayout() {
    RECT client;
    if (!window_ || !::GetClientRect(window_, &client))
        return;
    HDC dc = ::GetDC(window_);
    if (!dc)
        return;
    {
        // Uses the same font as painting, so the measured widths match the drawn text.
        selected font(dc, CurrentFont());
        int x = leftMargin_;
        for (item& each : items_) {
            SIZE text = {0, 0};
            ::GetTextExtentPoint32A(dc, each.text.c_str(), static_cast<int>(each.text.size()), &text);
            each.rect = RECT{x, client.top, x + 2 * itemMargin_ + text.cx, client.bottom};
            x = each.rect.right + overlap_;
        }
    }
    ::ReleaseDC(window_, dc);
    if (selected_ >= 0)
        ::InflateRect(&items_[static_cast<std::size_t>(selected_)].rect, selectedWidening_, 0);
}

void CCustomTabCtrl::SetColours(COLORREF selectedBackground, COLORREF unselectedBackground, COLORREF selectedText,
                                COLORREF unselectedText, bool skinned) {
    selectedColours_ = colours{selectedBackground, selectedText};
    unselectedColours_ = colours{unselectedBackground, unselectedText};
    skinned_ = skinned;
    if (window_)
        ::InvalidateRect(window_, nullptr, TRUE);
}

CCustomTabCtrl::colours CCustomTabCtrl::ColoursOf(bool isSelected) const {
    if (skinned_)
        return isSelected ? selectedColours_ : unselectedColours_;
    // Unskinned, colours are read from the system scheme on each call.
    return isSelected ? colours{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWTEXT)}
                      : colours{::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT)};
}

LRESULT CCustomTabCtrl::CustomDraw(DWORD stage, HDC dc, int index) const {
    HWND parent = ::GetParent(window_);
    if (!parent)
        return CDRF_DODEFAULT;
    // Zeroed, so fields not set below reach the parent as zero.
    NMCUSTOMDRAW draw = {};
    draw.hdr = NMHDR{window_, static_cast<UINT_PTR>(id_), static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    if (index >= 0) {
        draw.rc = items_[static_cast<std::size_t>(index)].rect;
        draw.dwItemSpec = static_cast<DWORD_PTR>(index);
        draw.uItemState = index == selected_ ? CDIS_SELECTED : 0;
    } else {
        ::GetClientRect(window_, &draw.rc);
    }
    return ::SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&draw));
}

// The prepaint stage asks for item stages. Each item stage is drawn here and returns
// CDRF_SKIPDEFAULT, so Paint does not draw that item again.
LRESULT CCustomTabCtrl::OnReflectedCustomDraw(const NMCUSTOMDRAW& draw) const {
    if (draw.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    auto index = static_cast<int>(draw.dwItemSpec);
    // The index and dc come from the message, so they are checked before use; other stages get
    // default handling.
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || index < 0 || index >= GetItemCount() || !draw.hdc)
        return CDRF_DODEFAULT;
    selected font(draw.hdc, CurrentFont());
    DrawItem(draw.hdc, items_[static_cast<std::size_t>(index)], index == selected_);
    return CDRF_SKIPDEFAULT;
}

void CCustomTabCtrl::Paint(HDC dc, const RECT& area) const {
    PaintBackground(dc, area);
    selected font(dc, CurrentFont());
    // The parent may draw the items: the tab bars reflect the question back
    // to the control, which draws them itself.
    bool askPerItem = (CustomDraw(CDDS_PREPAINT, dc, -1) & CDRF_NOTIFYITEMDRAW) != 0;
    // Items are asked about one by one only if the strip-wide answer asked for it. Without a
    // parent, CustomDraw returns CDRF_DODEFAULT and every item is drawn here.
    auto drawItem = [&](int index) {
        if (askPerItem && (CustomDraw(CDDS_ITEMPREPAINT, dc, index) & CDRF_SKIPDEFAULT))
            return;
        DrawItem(dc, items_[static_cast<std::size_t>(index)], index == selected_);
    };
    // The area limits only the unselected items; the selected item and its focus mark are always
    // drawn.
    RECT meets;
    for (int i = 0; i < GetItemCount(); ++i)
        if (i != selected_ && ::IntersectRect(&meets, &items_[static_cast<std::size_t>(i)].rect, &area))
            drawItem(i);
    // Last, so that it lies over its neighbours.
    if (selected_ >= 0) {
        drawItem(selected_);
        if (::GetFocus() == window_)
            DrawFocus(dc, items_[static_cast<std::size_t>(selected_)]);
    }
}

// The parent hears of every press, even one outside all items. Only a press on an item takes the
// focus and selects it.
void CCustomTabCtrl::OnPress(UINT code, LPARAM point) {
    Notify(code);
    int index = HitTest(PointOf(point));
    if (index < 0)
        return;
    ::SetFocus(window_);
    SetCurSel(index);
}

LRESULT CCustomTabCtrl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Each item leaves with a deletedNotification; the message still reaches the previous
        // procedure.
        DeleteAllItems();
        break;
    case WM_SIZE:
        UpdateLayout();
        break;
    case WM_GETDLGCODE:
        // The strip is made on a STATIC window, which would answer that it
        // takes no keys: it takes the arrows, and is a window the focus
        // goes back to like any other control.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        // Arrows stop at the ends without wrapping, and every key is consumed here.
        if (wParam == VK_LEFT && selected_ > 0)
            SetCurSel(selected_ - 1);
        else if (wParam == VK_RIGHT && selected_ + 1 < GetItemCount())
            SetCurSel(selected_ + 1);
        return 0;
    // Presses are consumed, so the previous procedure never sees them.
    case WM_LBUTTONDOWN:
        OnPress(static_cast<UINT>(NM_CLICK), lParam);
        return 0;
    case WM_RBUTTONDOWN:
        OnPress(static_cast<UINT>(NM_RCLICK), lParam);
        return 0;
    case WM_SETTINGCHANGE:
        ReplaceFont();
        UpdateLayout();
        ::InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selected tab shows the focus mark only while the strip has it.
        if (selected_ >= 0)
            ::InvalidateRect(window_, &items_[static_cast<std::size_t>(selected_)].rect, FALSE);
        break;
    case WM_ERASEBKGND:
        // Paint fills the background through PaintBackground, so erasing is reported done here.
        return 1;
    case reflectedNotify: {
        // Only NM_CUSTOMDRAW handed back by the parent is answered; anything else goes on to the
        // previous procedure.
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        if (draw && draw->hdr.code == static_cast<UINT>(NM_CUSTOMDRAW))
            return OnReflectedCustomDraw(*draw);
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // EndPaint is called whether or not a dc came back.
        HDC dc = ::BeginPaint(window_, &paint);
        if (dc)
            Paint(dc, paint.rcPaint);
        ::EndPaint(window_, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        ::GetClientRect(window_, &client);
        // Printing draws the whole client area into the dc given in wParam.
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    default:
        break;
    }
    return CallPrevious(message, wParam, lParam);
}

// ---- folder tabs

namespace {

// Where a folder tab's text goes: clear of its slanted sides.
RECT TextRect(const RECT& tab) { return RECT{tab.left + 10, tab.top + 1, tab.right - 10, tab.bottom - 1}; }

}  // namespace

CFolderTabCtrl::CFolderTabCtrl() {
    // Tab sides slant over about 8 pixels, so an overlap of -8 puts each tab's right slope over
    // the next tab's left slope.
    itemMargin_ = 11;
    overlap_ = -8;
}

// The gaps between tabs take the unselected background colour.
void CFolderTabCtrl::PaintBackground(HDC dc, const RECT& area) const {
    COLORREF fill = ColoursOf(false).background;
    FillSolid(dc, area, fill);
}

void CFolderTabCtrl::DrawFocus(HDC dc, const item& selected) const {
    // Around the text, inside the tab's slanted edges, as the platform's
    // tab control marks its focused tab.
    RECT mark = TextRect(selected.rect);
    ::InflateRect(&mark, 1, 0);
    ::DrawFocusRect(dc, &mark);
}

// Fills the outline with no pen, then draws the left slope in black and the bottom in the shadow
// colour. The right slope is black again once the shadow pen's scope ends, and an unselected tab
// gets a shadow line just inside it. The text is centred in TextRect with & shown literally, and
// the dc's mode and colour are restored.
void CFolderTabCtrl::DrawItem(HDC dc, const item& drawn, bool isSelected) const {
    const RECT& r = drawn.rect;
    colours c = ColoursOf(isSelected);
    // The tab is wider at the top than at the bottom; a rect 0..62 gives top corners at x 0 and 61
    // and bottom corners at 8 and 53.
    POINT outline[] = {{r.left, r.top}, {r.left + 8, r.bottom}, {r.right - 9, r.bottom}, {r.right - 1, r.top}};
    gdiObject<HBRUSH> fill(::CreateSolidBrush(c.background));
    gdiObject<HPEN> black(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    gdiObject<HPEN> edge(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)));
    {
        // Brushes and pens outlive these scopes, so each is deselected before gdiObject deletes
        // it.
        selected brush(dc, fill.get());
        selected pen(dc, ::GetStockObject(NULL_PEN));
        ::Polygon(dc, outline, 4);
    }
    {
        selected pen(dc, black.get());
        ::MoveToEx(dc, r.left, r.top, nullptr);
        ::LineTo(dc, r.left + 8, r.bottom - 1);
        {
            selected second(dc, edge.get());
            ::LineTo(dc, r.right - 9, r.bottom - 1);
        }
        ::LineTo(dc, r.right - 1, r.top - 1);
        if (!isSelected) {
            selected second(dc, edge.get());
            ::MoveToEx(dc, r.right - 10, r.bottom - 1, nullptr);
            ::LineTo(dc, r.right - 2, r.top - 1);
        }
    }
    RECT text = TextRect(r);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, c.text);
    ::DrawTextA(dc, drawn.text.c_str(), static_cast<int>(drawn.text.size()), &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

}  // namespace vesk::ui

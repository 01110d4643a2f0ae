#include "plugins/Dravik/frameClientWnd.h"

#include <new>
#include <vector>

#include "plugins/Dravik/windowBinding.h"
#include "plugins/Dravik/wndProcs.h"

namespace vesk::ui {

namespace {

const char childClass[] = "Pelloran:Dravik32:ClientChild:1";
constexpr UINT firstChildId = 50000;

// A child the user can switch to: shown and enabled.
bool Switchable(HWND child) {
    return ::IsWindowVisible(child) && ::IsWindowEnabled(child) && !::GetWindow(child, GW_OWNER);
}

// Where cycling from `from` goes, in the platform's order: the next child
// after it in z order (wrapping), or for `previous` the one before it; null
// when no other child can be switched to.
HWND CycleTarget(HWND client, HWND from, bool previous) {
    std::vector<HWND> before, after;
    bool passed = from == nullptr;
    for (HWND child = ::GetWindow(client, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == from)
            passed = true;
        else if (Switchable(child))
            (passed ? after : before).push_back(child);
    }
    after.insert(after.end(), before.begin(), before.end());
    if (after.empty())
        return nullptr;
    return previous ? after.back() : after.front();
}

// The platform's own cycling stops at hidden children and, with nowhere to
// go, restores a maximized child (its title leaves the frame's caption):
// the client chooses, and with no other child it leaves things as they are.
LRESULT SwitchChild(HWND client, HWND from, bool previous) {
    if (!from)
        from = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    HWND to = CycleTarget(client, from, previous);
    if (!to)
        return 0;
    // Activation carries a maximized child's state over to the next one.
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(to), 0);
    if (!previous && from)
        ::SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

// The first window inside that is shown and enabled, or null.
HWND FirstShownWindowIn(HWND parent) {
    for (HWND inner = ::GetWindow(parent, GW_CHILD); inner; inner = ::GetWindow(inner, GW_HWNDNEXT))
        if (::IsWindowVisible(inner) && ::IsWindowEnabled(inner))
            return inner;
    return nullptr;
}

// The platform leaves the keyboard focus on the client once a child is
// closed (Ctrl+F4, its close box), also when it was outside the child (in
// a bar of the frame), and the keys typed then are lost: the client takes
// none. A focus outside the closed child stays where it was; one in it goes
// into the child shown next, else to the frame, whose users pass it on.
LRESULT DestroyChild(HWND client, WPARAM wParam, LPARAM lParam) {
    auto closing = reinterpret_cast<HWND>(wParam);
    HWND focus = ::GetFocus();
    bool inside = focus && (focus == closing || ::IsChild(closing, focus));
    LRESULT result = ___DefSubclassWindowProc(client, WM_MDIDESTROY, wParam, lParam);
    HWND frame = ::GetParent(client);
    // A focus in another window (a dialog over the frame) is not the frame's
    // to move; none at all is the frame loop's to give back.
    if (!focus || ::GetActiveWindow() != frame || !::IsWindowVisible(frame) || ::GetFocus() == focus)
        return result;
    if (!inside) {
        if (::IsWindow(focus) && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus))
            ::SetFocus(focus);
        return result;
    }
    auto next = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    if (next && ::IsWindowVisible(next)) {
        HWND inner = FirstShownWindowIn(next);
        ::SetFocus(inner ? inner : next);
    } else {
        ::SetFocus(frame);
    }
    return result;
}

// A child takes no keys itself. Given the focus (the platform gives it to
// the child it activates: Ctrl+F6, the child shown after another closed or
// hid), it passes it to its first shown window, as a dialog to its first
// control, unless its object placed it already.
LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = ___DefMDIChildProc(window, message, wParam, lParam);
    if (message == WM_SETFOCUS && ::GetFocus() == window)
        if (HWND inner = FirstShownWindowIn(window))
            ::SetFocus(inner);
    return answer;
}

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIDESTROY)
        return DestroyChild(window, wParam, lParam);
    if (message != WM_MDINEXT)
        return ___DefSubclassWindowProc(window, message, wParam, lParam);
    DispatchToObject(window, message, wParam, lParam);
    return SwitchChild(window, reinterpret_cast<HWND>(wParam), lParam != 0);
}

}  // namespace

VFrameClientWnd::VFrameClientWnd() {
    registerInterfaceOf<IFrameClientWnd>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<Igeneric>(this);
}

HWND VFrameClientWnd::Create(IWnd* frame) {
    if (!frame)
        return nullptr;
    RECT area;
    if (!::GetClientRect(frame->GetHandle(), &area))
        return nullptr;
    // The platform's client takes its own creation record, not our object.
    CLIENTCREATESTRUCT record = {nullptr, firstChildId};
    HWND made = VWnd::Create("MDICLIENT", frame->GetHandle(), &area, "MDICLIENT",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE, nullptr, &record);
    if (!made)
        return nullptr;
    ::ShowWindow(made, SW_SHOW);
    SubclassWindowProc(ClientProc);
    ::BringWindowToTop(made);
    return made;
}

IFrameChildWnd* VFrameClientWnd::CreateChild(const char* title, RECT* rect) {
    auto* child = new (std::nothrow) capsule<VFrameChildWnd>();
    if (!child)
        return nullptr;
    if (!child->Create(this, title, rect)) {
        child->addRef();
        child->release();
        return nullptr;
    }
    return child;
}

LRESULT VFrameClientWnd::OnSize(LONG_PTR, LONG_PTR) { return 1; }

VFrameChildWnd::VFrameChildWnd() {
    registerInterfaceOf<IFrameChildWnd>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<Igeneric>(this);
}

VFrameChildWnd::~VFrameChildWnd() {
    HWND window = hWnd_;
    if (!window || !::IsWindow(window))
        return;
    // No message of the window's end may reach this half-gone object.
    unbindObject(this);
    ::SendMessageA(::GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

HWND VFrameChildWnd::Create(IWnd* client, const char* title, RECT*) {
    if (!client)
        return nullptr;
    if (!Register(childClass, CS_DBLCLKS | CS_CLASSDC, nullptr, nullptr, nullptr, ChildProc))
        return nullptr;
    HWND clientWindow = client->GetHandle();
    RECT area;
    if (!::GetClientRect(clientWindow, &area))
        return nullptr;
    MDICREATESTRUCTA record = {childClass, title ? title : "", GetModuleInstance(), 0, 0, area.right, area.bottom,
                               0, 0};
    auto made = reinterpret_cast<HWND>(::SendMessageA(clientWindow, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&record)));
    if (!made)
        return nullptr;
    Attach(made);
    parent_ = client;
    return made;
}

HWND VFrameChildWnd::ClientWindow() { return parent_ ? parent_->GetHandle() : ::GetParent(hWnd_); }

int VFrameChildWnd::Activate() {
    ::SendMessageA(ClientWindow(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd_), 0);
    return 1;
}

int VFrameChildWnd::Maximize() {
    HWND client = ClientWindow();
    ::SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hWnd_), 0);
    ::SetWindowPos(client, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    Activate();
    return 1;
}

}  // namespace vesk::ui

/*
 * Builds and runs the application's main frame. The frame class's procedure, ___DefFrameProc,
 * hands each message to the frame object passed as the creation parameter, and falls back to
 * DefFrameProcA with the MDI client when the object returns -1. Create makes the frame window,
 * then the MDI client, the dock and the status bar, records the frame in file-scope globals and
 * lays everything out. Run pumps messages through Dispatch and, between batches, restores the
 * keyboard focus and the stacking of owned windows. Resizing flows through OnSize or Resize into
 * LayOut, which gives space to the status bar, the dock and the client. The file-scope state is
 * cleared on WM_NCDESTROY and in the destructor.
 */
#include "plugins/Dravik/frameWnd.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "plugins/Dravik/dock.h"
#include "plugins/Dravik/dockArea.h"
#include "plugins/Dravik/dockSides.h"
#include "plugins/Dravik/dockWnd.h"
#include "plugins/Dravik/frameClientWnd.h"
#include "plugins/Dravik/ownedWindows.h"
#include "plugins/Dravik/paint.h"
#include "plugins/Dravik/skin.h"
#include "plugins/Dravik/skinEngine.h"
#include "plugins/Dravik/statusBar.h"
#include "plugins/Dravik/windowBinding.h"
#include "plugins/Dravik/wndProcs.h"
#include "vesk/frameClass.h"

namespace vesk::ui {

namespace {

// Create passes these two constants to CreateWindowExA in place of the style and extended style it
// is given, so every frame gets them.
constexpr DWORD frameStyle = WS_CLIPSIBLINGS | WS_OVERLAPPEDWINDOW;  // 0x04CF0000
constexpr DWORD frameExStyle = WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES;  // 0x110
// Dispatch sends this command id to the frame as WM_COMMAND on every Tab key down, before any
// other translation.
constexpr WPARAM tabCommand = 40083;

// What the frame procedure knows: one frame per process.
struct frameProcedureState {
    // File scope, so it holds one frame at a time: WM_CREATE fills it, and WM_NCDESTROY or the
    // frame's destructor resets it.
    IWnd* frame = nullptr;  // not owned; from the creation parameter
    // Filled in lazily on a later message, because the MDI client is created only after the frame
    // window exists.
    HWND client = nullptr;
};
frameProcedureState procedureState;

// Set at the end of Create. WM_NCDESTROY clears only the handle, while the destructor clears both
// globals.
HWND frameWindow = nullptr;
VFrameWnd* frameObject = nullptr;

// Returns null when the frame is not an IFrameWnd or has no client window object.
HWND clientOf(IWnd* frame) {
    auto* frameInterface = interfaceCast<IFrameWnd>(frame);
    IWnd* client = frameInterface ? interfaceCast<IWnd>(frameInterface->GetClientWnd()) : nullptr;
    return client ? client->GetHandle() : nullptr;
}

// EnumChildWindows callback: it appends each handle to the vector passed as LPARAM and returns
// TRUE so that the enumeration goes on.
BOOL CALLBACK collectWindow(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// Every window inside the window, at any depth.
std::vector<HWND> descendantsOf(HWND window) {
    // EnumChildWindows walks every level of descendants, so one call collects them all.
    std::vector<HWND> found;
    ::EnumChildWindows(window, collectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// This changes the class's background brush, so every window of the same class gets it, not just
// the one given.
void setClassBrush(HWND window, HBRUSH brush) {
    ::SetClassLongPtrA(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
}

}  // namespace

// The frame's window procedure. It reaches the object only through procedureState, so messages
// that arrive before WM_CREATE go straight to DefFrameProcA.
LRESULT CALLBACK ___DefFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // WM_CREATE comes inside CreateWindowExA, so the pointer stored here is the one Create
        // passed. The message is answered with 1 without being forwarded to the object.
        auto* record = reinterpret_cast<CREATESTRUCTA*>(lParam);
        procedureState.frame = static_cast<IWnd*>(record->lpCreateParams);
        procedureState.client = nullptr;
        return 1;
    }
    // -1 means that the object did not handle the message, and it is passed to the default MDI
    // frame processing.
    LRESULT answer = -1;
    if (IWnd* frame = procedureState.frame) {
        // Until the client exists, the lookup is tried again on each message, and DefFrameProcA
        // gets a null client.
        if (!procedureState.client)
            procedureState.client = clientOf(frame);
        if (IWndEvents* events = interfaceCast<IWndEvents>(frame))
            answer = events->WindowProc(message, wParam, lParam);
        // When the object painted, the update region is validated so that the system does not send
        // WM_PAINT again.
        if (message == WM_PAINT && answer != -1)
            ::ValidateRect(window, nullptr);
    }
    if (answer == -1)
        answer = ::DefFrameProcA(window, procedureState.client, message, wParam, lParam);
    // The state is reset only after default processing has run. frameWindow is cleared only if it
    // names this window.
    if (message == WM_NCDESTROY) {
        procedureState = frameProcedureState();
        if (window == frameWindow)
            frameWindow = nullptr;
        WindowDone(window, message);
    }
    return answer;
}

// The frame takes one reference to the client and one to the dock here, and releases each in the
// destructor.
VFrameWnd::VFrameWnd(IStatusBar* statusBar)
    : client_(new capsule<VFrameClientWnd>()), dock_(new capsule<VDock>()), statusBar_(statusBar) {
    static_cast<IWnd*>(client_)->addRef();
    static_cast<IWnd*>(dock_)->addRef();
    // Register and CreateWindowExA both use this module instance, which SetModuleHandle can
    // replace later.
    SetModuleInstance(g_DLLhInstance);
    registerInterfaceOf<IFrameWnd>(this);
    registerInterfaceOf<IWnd>(this);
    registerInterfaceOf<IcoreObject>(this);
    registerInterfaceOf<Igeneric>(this);
}

// procedureState is reset only when it points at this object, so a later message cannot reach a
// destroyed frame. The frame owns the accelerator table, so it destroys it here.
VFrameWnd::~VFrameWnd() {
    unbindObject(this);
    VSkinEngine::Instance().ForgetFrame(this);
    if (procedureState.frame == static_cast<IWnd*>(this))
        procedureState = frameProcedureState();
    if (frameObject == this) {
        frameObject = nullptr;
        frameWindow = nullptr;
    }
    static_cast<IWnd*>(dock_)->release();
    static_cast<IWnd*>(client_)->release();
    if (accelerator_)
        ::DestroyAcceleratorTable(accelerator_);
}

HWND VFrameWnd::FrameWindow() { return frameWindow; }
VFrameWnd* VFrameWnd::FrameObject() { return frameObject; }

int VFrameWnd::Execute(Ifunction* fn) {
    executeQueue_.push_back(fn);
    return 1;
}

// The style passed here is ignored, because the full overload always uses frameStyle and
// frameExStyle.
HWND VFrameWnd::Create(IWnd* parent, RECT* rect, const char* title) {
    return Create(parent ? parent->GetHandle() : nullptr, rect, title, WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, 0,
                  nullptr, 0, nullptr);
}

HWND VFrameWnd::Create(HWND parent, RECT* rect, const char* title, DWORD, DWORD, HMENU menu, WORD, void*) {
    // Common controls are initialised before the status bar and the dock create their windows.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), 0x3FFF};
    ::InitCommonControlsEx(&controls);
    // The class background is the button-face system colour brush. If Register fails, nothing is
    // created and null is returned.
    if (!Register(clientFrameClass, CS_DBLCLKS | CS_CLASSDC, nullptr, nullptr,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), ___DefFrameProc))
        return nullptr;
    const RECT& place = rect ? *rect : defaultRect_;
    // Example: rect {10,20,810,620} gives a window at 10,20 that is 800 by 600. With no rect,
    // defaultRect_ supplies the corner and the system picks the size.
    int width = rect ? Width(place) : CW_USEDEFAULT, height = rect ? Height(place) : CW_USEDEFAULT;
    HWND made = ::CreateWindowExA(frameExStyle, clientFrameClass, title, frameStyle, place.left, place.top, width, height,
                                  parent, menu, GetModuleInstance(), static_cast<void*>(static_cast<IWnd*>(this)));
    if (!made)
        return nullptr;
    // parent_ is the object bound to the parent handle, looked up after the window exists.
    parent_ = ObjectOfWindow(parent);
    {
        skinData& skin = CurrentSkin();
        // The background colour is read from the window's DC when one can be had. The class brush
        // is then given to the skin with false, the same flag OnSkinChanged uses for a brush it
        // did not create.
        windowDC dc(made, DCX_WINDOW | DCX_CACHE);
        if (dc)
            skin.background = ::GetBkColor(dc.get());
        skin.Set(skinValue::background, skin.background);
        skin.SetBackgroundBrush(reinterpret_cast<HBRUSH>(::GetClassLongPtrA(made, GCLP_HBRBACKGROUND)), false);
    }
    // The handle is attached before the client, dock and status bar are created with this object
    // as their parent.
    Attach(made);
    client_->Create(this);
    dock_->Create(this, 0);
    if (statusBar_)
        statusBar_->Create(this);
    // The globals are set only once the children exist. OnSize(0,0) then lays them out in the
    // current client rectangle.
    frameWindow = made;
    frameObject = this;
    VSkinEngine& skins = VSkinEngine::Instance();
    skins.SetFrame(made, this);
    skins.ScanSkinModules();
    OnSize(0, 0);
    return made;
}

long VFrameWnd::Run() {
    HWND client = ClientWindow();
    HWND lastAbove = nullptr;
    bool looked = false;
    for (;;) {
        // The loop drains every queued message before any idle work. WM_QUIT ends Run with 0,
        // whatever exit code it carries.
        while (::PeekMessageA(&message_, nullptr, 0, 0, PM_REMOVE)) {
            if (message_.message == WM_QUIT)
                return 0;
            Dispatch(client);
            // A window destroyed while a message is handled can leave no focus, so the focus is
            // checked after each message as well.
            KeepTheKeyboardFocus();
        }
        KeepTheKeyboardFocus();
        // Nothing left to handle, what the display sent included: the frame
        // moved in the stacking (the only way Wine leaves it over its
        // floating windows) is looked at.
        if (HWND above = ::GetWindow(hWnd_, GW_HWNDPREV); !looked || above != lastAbove) {
            KeepOwnedWindowsAbove(hWnd_);
            // This is read after the restacking, because KeepOwnedWindowsAbove may itself change
            // what lies above the frame.
            lastAbove = ::GetWindow(hWnd_, GW_HWNDPREV);
            looked = true;
        }
        // Returns also when display events came that left no message. A
        // thread that can no longer wait ends the loop, as an error of
        // taking a message would.
        if (::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED &&
            !::WaitMessage())
            return 0;
    }
}

// Wine leaves no window with the focus when the one that had it, or a
// window it lies in, is destroyed. The frame stays active, and the keys
// typed then come to it as system keys, which nothing takes: they are lost
// until a click. The focus goes back where it was last seen if that window
// is still the frame's and shown, else to the frame, whose users pass it on.
void VFrameWnd::KeepTheKeyboardFocus() {
    // Any window holding the focus is remembered, whether or not it belongs to the frame.
    if (HWND focus = ::GetFocus()) {
        focusSeen_ = focus;
        return;
    }
    // The focus is restored only while the frame is the active window, is shown and is not
    // minimised.
    if (::GetActiveWindow() != hWnd_ || !::IsWindowVisible(hWnd_) || ::IsIconic(hWnd_))
        return;
    // IsChild matches descendants at any depth. A hidden or disabled window would not take the
    // keys, so the frame gets the focus instead.
    bool seenStays = focusSeen_ && ::IsChild(hWnd_, focusSeen_) && ::IsWindowVisible(focusSeen_) &&
                     ::IsWindowEnabled(focusSeen_);
    ::SetFocus(seenStays ? focusSeen_ : hWnd_);
}

void VFrameWnd::Dispatch(HWND client) {
    // The dialog gets first look at each message. IsWindow skips a handle whose window has already
    // been destroyed.
    if (dialog_ && ::IsWindow(dialog_) && ::IsDialogMessageA(dialog_, &message_))
        return;
    // The command is sent synchronously, and the Tab message then goes on through translation and
    // dispatch.
    if (message_.message == WM_KEYDOWN && message_.wParam == VK_TAB)
        ::SendMessageA(hWnd_, WM_COMMAND, tabCommand, 0);
    // The MDI system shortcuts are tried before the application's accelerator table.
    if (client && ::TranslateMDISysAccel(client, &message_))
        return;
    if (accelerator_ && ::TranslateAcceleratorA(hWnd_, accelerator_, &message_))
        return;
    ::TranslateMessage(&message_);
    ::DispatchMessageA(&message_);
}

IDock* VFrameWnd::GetDock() { return dock_; }
ISkinEngine* VFrameWnd::GetSkinEngine() { return &VSkinEngine::Instance(); }
IFrameClientWnd* VFrameWnd::GetClientWnd() { return client_; }

// The old table is destroyed unless the same table is passed again. Passing null drops the current
// table.
int VFrameWnd::SetAccelerator(HACCEL table) {
    if (accelerator_ && accelerator_ != table)
        ::DestroyAcceleratorTable(accelerator_);
    accelerator_ = table;
    return 1;
}

// The constructor reads g_DLLhInstance, so frames built later get this module too.
int VFrameWnd::SetModuleHandle(HINSTANCE module) {
    SetModuleInstance(module);
    g_DLLhInstance = module;
    return 1;
}

HWND VFrameWnd::StatusWindow() {
    IWnd* status = interfaceCast<IWnd>(statusBar_);
    return status ? status->GetHandle() : nullptr;
}

HWND VFrameWnd::ClientWindow() { return client_->GetHandle(); }

// With statusBarFirst, the bar is resized before its height is measured. Otherwise the old height
// is used and the bar is resized afterwards.
void VFrameWnd::LayOut(int width, int height, bool statusBarFirst) {
    HDWP deferred = ::BeginDeferWindowPos(8);
    HWND status = statusBarVisible_ ? StatusWindow() : nullptr;
    if (status && statusBarFirst)
        statusBar_->Resize(nullptr, deferred, width, height);
    int statusHeight = 0;
    RECT statusRect;
    if (status && ::GetWindowRect(status, &statusRect))
        statusHeight = Height(statusRect);
    // Example: height 600 and a status bar 22 high give {0,0,width,578}. The MDI client is then
    // placed in what remains after dock_->Resize.
    RECT remaining = {0, 0, width, height - statusHeight};
    dock_->Resize(&remaining, deferred, width, height - statusHeight);
    if (HWND client = ClientWindow()) {
        int w = Width(remaining), h = Height(remaining);
        // BeginDeferWindowPos or DeferWindowPos may return null, and from then on each window is
        // moved at once.
        if (deferred)
            deferred = ::DeferWindowPos(deferred, client, nullptr, remaining.left, remaining.top, w, h, SWP_NOZORDER);
        else
            ::SetWindowPos(client, nullptr, remaining.left, remaining.top, w, h, SWP_NOZORDER);
    }
    if (status && !statusBarFirst)
        statusBar_->Resize(nullptr, deferred, width, height);
    if (deferred)
        ::EndDeferWindowPos(deferred);
    // The repaint comes after EndDeferWindowPos, so it shows the final positions.
    RepaintClientArea();
}

void VFrameWnd::RepaintClientArea() {
    // The areas, bands and containers are placed by several calls, some
    // deferred and some at once, and their borders follow their
    // neighbours: a window that kept its place may still show an old
    // border, and one that moved may have copied old pixels along. The
    // client area is painted again whole, frames of the children included.
    RECT client;
    if (hWnd_ && ::GetClientRect(hWnd_, &client))
        ::RedrawWindow(hWnd_, &client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT VFrameWnd::OnSize(LONG_PTR wParam, LONG_PTR lParam) {
    // Internal callers pass 0, which means: use the current client rectangle. A wParam of 0 is
    // SIZE_RESTORED.
    if (lParam == 0) {
        RECT client;
        ::GetClientRect(hWnd_, &client);
        lParam = MAKELPARAM(client.right, client.bottom);
    }
    // When minimised, layout is skipped and -1 leaves the message to default processing.
    if (wParam == SIZE_MINIMIZED)
        return -1;
    LayOut(LOWORD(lParam), HIWORD(lParam), false);
    return 1;
}

// The rectangle and deferral handle are ignored, and the status bar is sized first.
long VFrameWnd::Resize(RECT*, void*, int width, int height) {
    LayOut(width, height, true);
    return 1;
}

void VFrameWnd::SetStatusBarVisible(int visible) {
    // LayOut and LeastClientSize read this flag, so a hidden bar takes no space.
    statusBarVisible_ = visible;
    if (HWND status = StatusWindow())
        ::ShowWindow(status, visible ? SW_SHOW : SW_HIDE);
    OnSize(0, 0);
}

// Example: left area 150 wide, right area 0, top LeastSpan 300 gives a width of max(150+0+100,
// 300) = 300. Top 30 + bottom 0 + 100 against a left span of 200 gives 200, and a 22-high bar
// makes it 222.
SIZE VFrameWnd::LeastClientSize() {
    int statusHeight = 0, statusWidth = 0;
    RECT statusRect;
    HWND status = statusBarVisible_ ? StatusWindow() : nullptr;
    if (status && ::GetWindowRect(status, &statusRect)) {
        statusHeight = Height(statusRect);
        // Only a VStatusBar adds a least width; any other bar adds only its height.
        if (auto* bar = dynamic_cast<VStatusBar*>(statusBar_))
            statusWidth = bar->LeastWidth();
    }
    VDockArea *top = dock_->Area(side::top), *bottom = dock_->Area(side::bottom);
    VDockArea *left = dock_->Area(side::left), *right = dock_->Area(side::right);
    int width = std::max({static_cast<int>(left->GetWidth() + right->GetWidth() + leastCentre.cx),
                          top->LeastSpan(), bottom->LeastSpan(), statusWidth});
    int height = std::max({static_cast<int>(top->GetHeight() + bottom->GetHeight() + leastCentre.cy),
                           left->LeastSpan(), right->LeastSpan()});
    return SIZE{width, height + statusHeight};
}

LRESULT VFrameWnd::OnGetMinMaxInfo(LONG_PTR, LONG_PTR lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // -1 leaves the message to default processing when there is no structure or no window yet.
    if (!info || !hWnd_)
        return -1;
    SIZE least = LeastClientSize();
    // The frame's own border and caption (a skin may draw its own).
    RECT window, client;
    SIZE frame;
    // A minimised window's rectangles do not give its frame, so the border is then worked out from
    // the style instead.
    if (!::IsIconic(hWnd_) && ::GetWindowRect(hWnd_, &window) && ::GetClientRect(hWnd_, &client)) {
        frame = SIZE{Width(window) - client.right, Height(window) - client.bottom};
    } else {
        RECT r = {0, 0, 0, 0};
        ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
        frame = SIZE{Width(r), Height(r)};
    }
    // The system's minimum is only ever raised. Example: a least size of 300x222 with a 16x59
    // frame gives 316x281.
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.cx + frame.cx);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.cy + frame.cy);
    return 0;
}

LRESULT VFrameWnd::OnDestroy(LONG_PTR, LONG_PTR) {
    ::PostQuitMessage(0);
    return 1;
}

LRESULT VFrameWnd::OnQuit(LONG_PTR, LONG_PTR) { return 1; }

LRESULT VFrameWnd::OnSettingChange(LONG_PTR, LONG_PTR) {
    ReadSystemColours();
    OnSize(0, 0);
    // -1 lets default processing see the setting change too, after the colours are re-read and the
    // layout is redone.
    return -1;
}

// SWP_FRAMECHANGED makes the window recompute its non-client area before it hears of the skin and
// is repainted at once.
void VFrameWnd::RefreshSkinned(HWND window, LPARAM skin, bool setBrush, HBRUSH brush) {
    if (setBrush)
        setClassBrush(window, brush);
    // The z order stays: every window is told, none is raised.
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageA(window, WM_SKINCHANGED, 0, skin);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT VFrameWnd::OnSkinChanged(LONG_PTR, LONG_PTR lParam) {
    skinData& skin = CurrentSkin();
    // The library's colours take the skin's first three edge colours.
    LibraryColours() = {skin.edges[0], skin.edges[1], skin.edges[2]};
    HBRUSH brush;
    bool made = false;
    // A skin that draws gets a new solid brush, and made records that the skin then owns it.
    // Otherwise the system button-face brush and colour are used.
    if (skin.draw) {
        brush = ::CreateSolidBrush(skin.background);
        made = brush != nullptr;
    } else {
        brush = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        skin.background = ::GetSysColor(COLOR_BTNFACE);
    }
    ::RedrawWindow(hWnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    // Windows are collected first: a window told of the change may make or
    // destroy others.
    for (HWND child : descendantsOf(hWnd_))
        if (::IsWindow(child))
            RefreshSkinned(child, lParam, true, brush);
    for (IDockWnd* dockWindow : dock_->DockWindows()) {
        // Docked windows may float outside the frame, so they are walked on their own. Their own
        // class brush is left unchanged; only their descendants get the new brush.
        HWND window = interfaceCast<IWnd>(dockWindow) ? interfaceCast<IWnd>(dockWindow)->GetHandle() : nullptr;
        if (!window || !::IsWindow(window))
            continue;
        RefreshSkinned(window, lParam, false, brush);
        for (HWND child : descendantsOf(window))
            if (::IsWindow(child))
                RefreshSkinned(child, lParam, true, brush);
    }
    // The old brush goes only now that no class holds it any more.
    skin.SetBackgroundBrush(brush, made);
    if (HWND status = StatusWindow())
        ::SendMessageA(status, SB_SETBKCOLOR, 0, static_cast<LPARAM>(skin.background));
    // The non-client sizes may have changed with the skin, so the layout is redone.
    OnSize(0, 0);
    return 0;
}

}  // namespace vesk::ui

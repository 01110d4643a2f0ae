#include "plugins/gnutella/hostWindow.h"

#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

#include "extern/rsrc/rsrcIds.h"
#include "extern/rsrc/uiMainIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/dialling.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/intervalGate.h"
#include "plugins/gnutella/moduleLists.h"
#include "plugins/gnutella/optionPages.h"
#include "plugins/gnutella/pingAnswers.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/sessionEnd.h"
#include "plugins/gnutella/transferThread.h"

namespace vesk::gnutella {

namespace {

constexpr int actionNameLimit = 260;
constexpr unsigned short defaultPort = 6346;

// The host window's controls the commands read, looked up until found (and
// again once a window is gone). GUI thread only.
struct hostWindowParts {
    HWND catchPage = nullptr;
    HWND connectList = nullptr;
    HWND catchList = nullptr;
    HWND addressEdit = nullptr;
};
hostWindowParts parts;

bool missing(HWND window) {
    return !window || !IsWindow(window);
}

void findParts() {
    ui::IGnutellaHostDockWnd* host = g_Services.hostWindow;
    if (!host)
        return;
    if (missing(parts.connectList)) {
        HWND page = host->GetConnectPage();
        parts.connectList = page ? GetDlgItem(page, IDC_UIL_CONNECT_LIST) : nullptr;
    }
    if (missing(parts.catchList)) {
        HWND page = host->GetCatchPage();
        parts.catchPage = page;
        parts.catchList = page ? GetDlgItem(page, IDC_UIL_CACHE_LIST) : nullptr;
        if (parts.catchList)
            CheckDlgButton(page, IDC_UIL_CACHE_REPLACE, g_Settings.m_ReplaceHostCache.load() ? BST_CHECKED : BST_UNCHECKED);
    }
    if (missing(parts.addressEdit)) {
        HWND combo = host->GetAddressCombo();
        parts.addressEdit = combo ? reinterpret_cast<HWND>(SendMessageA(combo, CBEM_GETEDITCONTROL, 0, 0)) : nullptr;
    }
}

// The agents of the selected rows, each with a reference for the caller,
// taken before anything acts on them: acting removes rows, and an index
// walk would then skip some.
std::vector<ss::IAgent*> selectedAgents(HWND list) {
    std::vector<ss::IAgent*> agents;
    if (missing(list))
        return agents;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (!(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
            continue;  // a row that cannot be read is skipped
        auto* agent = reinterpret_cast<ss::IAgent*>(item.lParam);
        agent->addRef();
        agents.push_back(agent);
    }
    return agents;
}

void connectSelectedCachedHosts() {
    for (ss::IAgent* agent : selectedAgents(parts.catchList)) {
        connect_to_catch_host(agent);
        agent->release();
    }
}

void dropSelectedLinks() {
    std::string drop = LanguageText(IDS_GNU_LINK_CLOSED, actionNameLimit);
    for (ss::IAgent* agent : selectedAgents(parts.connectList)) {
        agent->FireAction(drop.c_str());
        agent->release();
    }
}

// A refusal shown in the status bar, to be taken back by the next dial
// (the listener thread tells a name not found).
std::atomic<bool> refusalShown{false};

// Told where the frame tells what just happened, the status bar's first
// pane, and logged: the window itself has no place for it.
void tellTyped(unsigned reason, const std::string& typed) {
    std::string message = LanguageText(reason) + ": " + typed;
    if (ui::IStatusBar* bar = g_Services.statusBar) {
        bar->Output(message.c_str(), 0, 0);
        refusalShown = true;
    }
    LogLine(("GNUTELLA: " + message + "\r\n").c_str());
}

unsigned refusalText(typedAddress why) {
    switch (why) {
    case typedAddress::tooLong:
        return IDS_GNU_TYPED_TOO_LONG;
    case typedAddress::noHost:
        return IDS_GNU_TYPED_NO_HOST;
    case typedAddress::badPort:
        return IDS_GNU_TYPED_BAD_PORT;
    case typedAddress::badName:
        return IDS_GNU_TYPED_BAD_NAME;
    default:
        return IDS_GNU_TYPED_BAD_ADDRESS;
    }
}

void connectTypedAddress() {
    int length = missing(parts.addressEdit) ? 0 : GetWindowTextLengthA(parts.addressEdit);
    if (length <= 0)
        return;
    std::string typed(static_cast<std::size_t>(length) + 1, '\0');
    int read = GetWindowTextA(parts.addressEdit, &typed[0], length + 1);
    if (read <= 0)
        return;
    typed.resize(static_cast<std::size_t>(read));
    std::string host;
    unsigned short port = 0;
    typedAddress result = ReadTypedAddress(typed, defaultPort, host, port);
    if (result != typedAddress::usable) {
        tellTyped(refusalText(result), typed);
        return;
    }
    if (ui::IStatusBar* bar = g_Services.statusBar; bar && refusalShown.exchange(false))
        bar->Output(LanguageText(IDS_UIM_READY).c_str(), 0, 0);
    ConnectToHost(host.c_str(), port, dialFrom::person);
}

}  // namespace

LRESULT host_window_hook(HWND, UINT message, WPARAM wParam, LPARAM) {
    findParts();
    if (message != WM_COMMAND)
        return -1;
    switch (wParam) {
    case IDC_UIL_CACHE_REPLACE:
        if (!missing(parts.catchPage))
            g_Settings.m_ReplaceHostCache =
                IsDlgButtonChecked(parts.catchPage, IDC_UIL_CACHE_REPLACE) == BST_CHECKED;
        break;
    case IDC_UIL_PING_ALL:
        PingAllHosts();
        RequestHostCacheTrim();
        break;
    case IDC_UIL_TRIM_CACHE:
        RequestHostCacheTrim();
        break;
    case IDC_UIL_CONNECT_SELECTED:
        connectSelectedCachedHosts();
        break;
    case IDCMD_GNU_CLEAR_QUEUE:
        RequestClearQueue();
        break;
    case IDCMD_UIL_CONNECT_ADDRESS:
        DumpQueues();
        connectTypedAddress();
        break;
    case IDC_UIL_DISCONNECT_SELECTED:
        dropSelectedLinks();
        break;
    }
    return -1;
}

namespace {

// 0: not tried yet; 1: hooked; 2: the window was not there in time, the
// active host thread tries again.
std::atomic<int> hookState{0};

// The active host thread turns about a thousand times a second: a window
// that is late is looked for once a second.
constexpr unsigned long lateWindowLookGapMs = 1000;
intervalGate lateWindowLook(lateWindowLookGapMs);

// A busy machine can make the user interface late by many seconds at the
// start; a window still missing a minute after it is taken as never coming.
constexpr unsigned long hostWindowNeverMs = 60000;
std::atomic<unsigned long> initAt{0};
std::atomic<bool> missingLogged{false};

// A hook around the procedure on the window's messages. The hook object
// is made only once there is a window to hook.
bool hookMessages(Igeneric* window, LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM)) {
    ui::IWndEvents* events = interfaceCast<ui::IWndEvents>(window);
    if (!events)
        return false;
    ui::IWndProc* hook = createAs<ui::IWndProc>(moduleFactory(), g_State.token, "vesk::ui::VWndProc",
                                                addressValue(procedure), static_cast<pointerInt>(0));
    ref<ui::IWndProc> held(hook);  // the window takes its own reference
    return hook && events->AddMessageHook(hook);
}

bool hookHostWindow() {
    ui::IDockContainer* container = g_Services.hostWindow ? g_Services.hostWindow->WaitCreated() : nullptr;
    return hookMessages(container, &host_window_hook);
}

}  // namespace

int InitGui() {
    parts = hostWindowParts();
    lateWindowLook.Reset();
    initAt = TickNow();
    missingLogged = false;
    // No error yet when the window is not there: on a normal start it often
    // comes after the wait, and the active host thread hooks it then.
    hookState = hookHostWindow() ? 1 : 2;
    if (!hookMessages(g_Services.frame, &frame_session_hook))
        LogLine("GNUTELLA: <Error> the frame takes no hook: transfers are not closed at the session's end\r\n");
    init_options();  // the pages need no host window
    return 0;
}

bool HookLateHostWindow() {
    if (hookState != 2)
        return hookState == 1;
    unsigned long now = TickNow();
    if (!lateWindowLook.Pass(now))
        return false;
    // The window's wait is over by now: this asks once and does not block.
    if (!hookHostWindow()) {
        if (now - initAt >= hostWindowNeverMs)
            LogMissingHostWindow();
        return false;
    }
    hookState = 1;
    LogLine("GNUTELLA: the host window came late: its commands are hooked now\r\n");
    return true;
}

void TellTypedNameNotFound(const char* name) {
    tellTyped(IDS_GNU_TYPED_NOT_FOUND, name ? name : "");
}

void LogMissingHostWindow() {
    if (hookState == 2 && !missingLogged.exchange(true))
        LogLine("GNUTELLA: <Error> no host window came: its commands are not hooked\r\n");
}

}  // namespace vesk::gnutella

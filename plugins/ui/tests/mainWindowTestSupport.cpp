/*
 * Builds one main window that a whole suite of UI tests shares, and gives tests access to it and
 * to a recorded outside world. SetUpTestSuite makes the factory, entity table, resource module,
 * Ombrel manager, status bar, frame and UIControl once per process. It wires them into the Ombrel
 * module services and the list services, then creates the window. Shell-execute and message-box
 * calls go to recorders that append to a shared call list, which SetUp clears before each test
 * along with the settings journal.
 */
#include "plugins/ui/tests/mainWindowTestSupport.h"

#include <algorithm>

#include "core/constructs.h"
#include "core/entityTable.h"
#include "core/factory.h"
#include "core/module.h"
#include "core/string.h"
#include "plugins/Dravik/frameWnd.h"
#include "plugins/Dravik/statusBar.h"
#include "plugins/Dravik/tests/dravikTestSupport.h"
#include "plugins/Dravik/wndProc.h"
#include "plugins/Ombrel/agent.h"
#include "plugins/Ombrel/manager.h"
#include "plugins/Ombrel/moduleServices.h"
#include "plugins/ui/dockSearchBar.h"
#include "plugins/ui/layoutWindows.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/toolBars.h"
#include "testing/screen/pngFile.h"
#include "testing/screen/screenCapture.h"
#include "testing/testPaths.h"

namespace vesk::ui::test {

journalSettings::journalSettings() {
    registerInterfaceOf<persist::Isettings>(this);
    registerInterfaceOf<Igeneric>(this);
}

// Only long and float values are stored; other types and a null key are returned unchanged but
// never kept.
value journalSettings::setValue(const char* key, value v, IentityToken*) {
    if (key && (v.code == vt::longV || v.code == vt::floatV))
        values[key] = v;
    return v;
}

// A missing key stores the default through setValue, so a later read returns it, but only when the
// default is numeric and the key is not null.
value journalSettings::getValue(const char* key, value defaultValue, IentityToken*) {
    auto found = values.find(key ? key : "");
    if (found != values.end())
        return found->second;
    setValue(key, defaultValue, nullptr);
    return defaultValue;
}

// Returns true only when an entry existed and was erased.
bool journalSettings::removeValue(const char* key, IentityToken*) { return values.erase(key ? key : "") > 0; }

bool journalSettings::save() {
    journal.push_back("save");
    return true;
}

// Duplicates are allowed; removeCallback then drops only the first matching entry.
bool journalSettings::addCallback(persist::listener fn) {
    listeners.push_back(fn);
    return true;
}

bool journalSettings::removeCallback(persist::listener fn) {
    auto found = std::find(listeners.begin(), listeners.end(), fn);
    if (found == listeners.end())
        return false;
    listeners.erase(found);
    return true;
}

// "notify" is journalled before any listener runs, and listeners are called in the order they were
// added.
bool journalSettings::notify() {
    journal.push_back("notify");
    for (persist::listener fn : listeners)
        fn();
    return true;
}

countingRuntime::countingRuntime() {
    registerInterfaceOf<Iruntime>(this);
    registerInterfaceOf<Igeneric>(this);
}

namespace {

// Everything the window needs, made once for the program.
struct world {
    capsule_core<vesk::factory>* factory = nullptr;
    capsule_core<entityTable>* entities = nullptr;
    IentityToken* token = nullptr;
    HMODULE resources = nullptr;
    capsule_core<ss::CSSManager>* manager = nullptr;
    capsule_core<VStatusBar>* statusBar = nullptr;
    capsule_core<VFrameWnd>* frame = nullptr;
    capsule<journalSettings>* settings = nullptr;
    capsule<countingRuntime>* runtime = nullptr;
    capsule_core<UIControl>* control = nullptr;
    std::vector<outsideCall> calls;
    INT_PTR shellAnswer = 42;
    std::function<void()> whileMessageShows;
};

// The single world shared by every test; null until SetUpTestSuite runs, and never freed.
world* made = nullptr;

// Records the verb and file, with null recorded as empty, and returns shellAnswer as the result.
// The default of 42 is above 32, which ShellExecute callers read as success.
HINSTANCE WINAPI RecordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
    made->calls.push_back(outsideCall{"shell", verb ? verb : "", file ? file : ""});
    return reinterpret_cast<HINSTANCE>(made->shellAnswer);
}

// Runs the test's hook while the "box" would be showing, so a test can act during a modal message,
// then always answers IDOK.
int WINAPI RecordMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
    made->calls.push_back(outsideCall{"message", text ? text : "", caption ? caption : "", owner});
    if (made->whileMessageShows)
        made->whileMessageShows();
    return IDOK;
}

// Forwards only once the world and its control exist.
void AddTabStop(HWND window) {
    if (made && made->control)
        made->control->AddTabStop(window);
}

}  // namespace

void mainWindow::SetUpTestSuite() {
    // A later suite finds the world already built and reuses the same window.
    if (made)
        return;
    made = new world();
    world& w = *made;
    w.factory = new capsule_core<vesk::factory>();
    w.entities = new capsule_core<entityTable>();
    ASSERT_TRUE(registerCoreClasses(w.factory));
    ref<Iconstruct> agents(new capsule<ss::_constructAgent>());
    ASSERT_NE(w.factory->registerClass(agents.get(), 0, 0), 0u);
    ref<Iconstruct> hooks(new capsule<_constructVWndProc>());
    ASSERT_NE(w.factory->registerClass(hooks.get(), 0, 0), 0u);
    // This token is the owner passed to the manager, control, list services and created agents.
    w.token = static_cast<IentityTable*>(w.entities)->createEntity("UI", "test");
    ASSERT_NE(w.token, nullptr);
    w.resources = ::LoadLibraryA((vesk::testing::stageDir() + "\\plugins\\rsrc.vkm").c_str());
    ASSERT_NE(w.resources, nullptr) << "the resource module is staged with the build";

    ss::moduleServices& ombrel = ss::services();
    ombrel.factory = w.factory;
    ombrel.entityTable = w.entities;
    ombrel.token = w.token;
    w.manager = new capsule_core<ss::CSSManager>();
    ombrel.manager = w.manager;

    // The download and result lists show a column, so that their rows can
    // be listed.
    for (unsigned listType : {312u, 315u}) {
        // The buffer starts empty, so a missing string resource gives an empty type name; longer
        // text is cut to 63 characters.
        char list[64] = "";
        ::LoadStringA(w.resources, listType, list, sizeof list);
        ref<Istring> name(new vesk::string("File Name"));
        ref<Istring> type(new vesk::string(list));
        ASSERT_TRUE(w.manager->AddField(name.get(), type.get(), 0x4040, 1000));
    }
    w.statusBar = new capsule_core<VStatusBar>();
    w.frame = new capsule_core<VFrameWnd>(static_cast<IStatusBar*>(w.statusBar));
    w.settings = new capsule<journalSettings>();
    // The world holds raw pointers, so this extra reference keeps the settings object alive for
    // the process.
    w.settings->addRef();
    w.runtime = new capsule<countingRuntime>();
    w.runtime->addRef();
    w.control = new capsule_core<UIControl>();
    ombrel.uiControl = w.control;

    controlLinks links;
    links.frame = w.frame;
    links.settings = w.settings;
    links.owner = w.token;
    links.manager = w.manager;
    links.runtime = w.runtime;
    // The running test executable's own module handle.
    links.module = ::GetModuleHandleA(nullptr);
    w.control->SetLinks(links);
    SetTheControl(w.control);
    w.control->UseResources(w.resources, w.resources);

    listServices& s = ListServices();
    // Resets every list service to its default before filling it, so no field is left from earlier
    // use.
    s = listServices();
    s.factory = w.factory;
    s.owner = w.token;
    s.manager = w.manager;
    s.control = w.control;
    s.frame = w.frame;
    s.settings = w.settings;
    s.statusBar = w.statusBar;
    s.addTabStop = &AddTabStop;
    s.shellExecute = &RecordShell;
    s.messageBox = &RecordMessage;
    LoadListTexts(w.resources);
    listWindowObjects windows;
    ASSERT_TRUE(MakeListWindowObjects(windows));
    ConnectToolBarObject();
    // Registered after the list objects exist, so a notify reaches them.
    w.settings->addCallback(&OnSettingsSave);

    // Runs before Create lays out the window. Because the world is built once, only the hook set
    // before the first suite counts.
    if (beforeLayout)
        beforeLayout(w.manager);
    ASSERT_EQ(w.control->Create(), 1);
    pump();
}

// Set by a suite before SetUpTestSuite to adjust the manager, for example to add fields.
void (*mainWindow::beforeLayout)(ss::ISSManager*) = nullptr;

void mainWindow::TearDownTestSuite() {
    // The window and its objects live until the program ends: the list
    // windows are made once per process.
    pump();
}

// Resets only per-test state; stored setting values and the runtime object carry over between
// tests.
void mainWindow::SetUp() {
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->control->MenuBar(), nullptr);
    made->calls.clear();
    made->settings->journal.clear();
    made->shellAnswer = 42;
    made->whileMessageShows = nullptr;
}

UIControl& mainWindow::control() { return *made->control; }
VDockMenu& mainWindow::menu() { return *made->control->MenuBar(); }
HWND mainWindow::frameWindow() { return made->control->FrameWindow(); }
journalSettings& mainWindow::settings() { return *made->settings; }
countingRuntime& mainWindow::runtime() { return *made->runtime; }
std::vector<outsideCall>& mainWindow::outsideCalls() { return made->calls; }
void mainWindow::setShellAnswer(INT_PTR answer) { made->shellAnswer = answer; }
void mainWindow::whileMessageShows(std::function<void()> action) { made->whileMessageShows = std::move(action); }
HINSTANCE mainWindow::resources() { return made->resources; }

// Docks the search bar in the top area (index 1) if it sits elsewhere, then returns its query
// edit. Returns null when the bar, the dock area or the search bar object is missing.
HWND mainWindow::dockedQueryEdit() {
    constexpr int top = 1;
    IDockWnd* bar = made->control->LayoutWindow(layoutSlot::searchBar);
    IDock* dock = made->frame->GetDock();
    IDockArea* area = dock ? dock->GetDockArea(top) : nullptr;
    if (!bar || !area)
        return nullptr;
    if (bar->GetDockAreaPos() != top) {
        bar->Show();
        area->Dock(bar, -1);
        pump();
    }
    VDockSearchBar* search = ListServices().searchBar;
    return search ? search->QueryEdit() : nullptr;
}

// The added reference belongs to the caller, who must release it.
ss::IAgent* mainWindow::newAgent() {
    ss::IAgent* agent = createAs<ss::IAgent>(made->factory, made->token, "vesk::ss::CAgent");
    if (agent)
        agent->addRef();
    return agent;
}

// Does nothing unless UI_SCREENSHOTS is set. A result at or above MAX_PATH means the folder did
// not fit the buffer.
void mainWindow::keepShot(const char* name) {
    char folder[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("UI_SCREENSHOTS", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    pump();
    ::RedrawWindow(frameWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
    RECT place = {};
    ::GetWindowRect(frameWindow(), &place);
    vesk::testing::WritePngFile(std::string(folder) + "\\" + name + ".png",
                                vesk::testing::CaptureScreenArea(place));
}

// MF_BYCOMMAND makes item a command id, not a position.
bool Checked(HMENU popup, int item) { return (::GetMenuState(popup, item, MF_BYCOMMAND) & MF_CHECKED) != 0; }
bool Grayed(HMENU popup, int item) {
    return (::GetMenuState(popup, item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Sends a TTN_NEEDTEXTA notification to the tool bar's container as if from its tool bar, with the
// command as id. The reply is whatever text the handler put in lpszText. The request starts
// zeroed, so no answer gives an empty string.
std::string ToolTipOf(IDockWnd* toolBar, int command) {
    HWND container = toolBar ? toolBar->GetContainerHandle() : nullptr;
    auto* bar = interfaceCast<IDockToolBarWnd>(toolBar);
    NMTTDISPINFOA request = {};
    request.hdr.hwndFrom = bar ? bar->GetToolBarHandle() : nullptr;
    request.hdr.idFrom = static_cast<UINT_PTR>(command);
    request.hdr.code = TTN_NEEDTEXTA;
    ::SendMessageA(container, WM_NOTIFY, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&request));
    return request.lpszText ? request.lpszText : "";
}

}  // namespace vesk::ui::test

#include "gui/Brevant/tests/brevantHost.h"

#include <objbase.h>

#include <stdexcept>

#include "gui/Brevant/brevantLib.h"
#include "gui/Brevant/tests/fixtures/clientWindows.h"
#include "testing/testPaths.h"

namespace vesk::test {

std::vector<testing::registryGuard::keyPath> brevantRegistry() {
    return {{HKEY_CLASSES_ROOT, brevantKeys::progId},
            {HKEY_CLASSES_ROOT, brevantKeys::versionIndependentProgId},
            {HKEY_CLASSES_ROOT, brevantKeys::classKey},
            {HKEY_CLASSES_ROOT, brevantKeys::typeLibKey},
            {HKEY_CLASSES_ROOT, brevantKeys::interfaceKey},
            {HKEY_LOCAL_MACHINE, brevantKeys::appPaths}};
}

// ---- the DLL ----

brevantDll::brevantDll() : comServerDll(testing::stageDir() + "\\Brevant.dll", CLSID_VeskSH) {}

// ---- started processes ----

namespace startedProcesses {

namespace {

JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting() {
    // Made on the first call only, and the test program joins it here, so processes it starts
    // later are counted from then on; either step failing throws.
    static HANDLE job = [] {
        HANDLE made = CreateJobObjectA(nullptr, nullptr);
        if (!made || !AssignProcessToJobObject(made, GetCurrentProcess()))
            throw std::runtime_error("cannot put the test program in a job");
        return made;
    }();
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr))
        throw std::runtime_error("cannot read the job's process counts");
    return info;
}

}  // namespace

DWORD total() { return accounting().TotalProcesses; }
DWORD active() { return accounting().ActiveProcesses; }

}  // namespace startedProcesses

// ---- InvokeCommand on its own thread ----

CMINVOKECOMMANDINFO commandFor(UINT offset) {
    CMINVOKECOMMANDINFO command = {};
    command.cbSize = sizeof command;
    // MAKEINTRESOURCEA gives a pointer whose high word is zero, which is how InvokeCommand tells a
    // numeric verb from a text one.
    command.lpVerb = MAKEINTRESOURCEA(offset);
    command.nShow = SW_SHOWNORMAL;
    return command;
}

CMINVOKECOMMANDINFO commandFor(const char* verb) {
    // Built from the numeric form so that cbSize and nShow match; only the verb is replaced.
    CMINVOKECOMMANDINFO command = commandFor(0u);
    command.lpVerb = verb;
    return command;
}

namespace {

// Shared by invokeOnThread and the worker thread; result stays E_UNEXPECTED unless the thread
// writes it.
struct invocation {
    const brevantDll* dll;
    CMINVOKECOMMANDINFO command;
    HRESULT result = E_UNEXPECTED;
};

DWORD WINAPI invokeThread(void* parameter) {
    auto* call = static_cast<invocation*>(parameter);
    // An apartment-threaded apartment like the shell's; CoUninitialize below pairs only a call
    // that succeeded, S_FALSE included.
    HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        // The inner block releases the menu before CoUninitialize runs.
        comRef<IContextMenu> menu;
        call->result = call->dll->create(IID_IContextMenu, menu.out());
        if (SUCCEEDED(call->result))
            call->result = menu->InvokeCommand(&call->command);
    }
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return 0;
}

std::string windowText(HWND window) {
    char text[1024];
    int n = GetWindowTextA(window, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

std::string className(HWND window) {
    char name[256];
    int n = GetClassNameA(window, name, sizeof name);
    return n > 0 ? std::string(name, static_cast<size_t>(n)) : std::string();
}

BOOL CALLBACK findDialog(HWND window, LPARAM found) {
    // A message box is a dialog of class "#32770"; the first visible one stops the enumeration by
    // returning FALSE.
    if (className(window) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK findStaticText(HWND window, LPARAM text) {
    // Static children without text are skipped, so the first one with text is taken as the
    // message.
    std::string shown = windowText(window);
    if (className(window) != "Static" || shown.empty())
        return TRUE;
    *reinterpret_cast<std::string*>(text) = shown;
    return FALSE;
}

}  // namespace

invokeOutcome invokeOnThread(const brevantDll& dll, const CMINVOKECOMMANDINFO& command) {
    invokeOutcome outcome;
    // On the heap so that a thread abandoned after the timeout still has valid memory to write to.
    auto* call = new invocation{&dll, command};
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, invokeThread, call, 0, &threadId);
    if (!thread) {
        delete call;
        return outcome;
    }
    DWORD start = GetTickCount();
    // Polls every 20 ms and gives up after 30 seconds, leaving returned false.
    while (WaitForSingleObject(thread, 20) == WAIT_TIMEOUT) {
        // The unsigned subtraction stays correct when the tick count wraps.
        if (GetTickCount() - start > 30000) {
            // Left running: it holds the invocation, so that is left too.
            CloseHandle(thread);
            return outcome;
        }
        // The box is read once: after the click it may stay visible while it
        // goes (Wine waits for the window manager), with its texts gone.
        if (outcome.boxShown)
            continue;
        HWND box = nullptr;
        EnumThreadWindows(threadId, findDialog, reinterpret_cast<LPARAM>(&box));
        if (!box)
            continue;
        outcome.boxShown = true;
        outcome.boxCaption = windowText(box);
        EnumChildWindows(box, findStaticText, reinterpret_cast<LPARAM>(&outcome.boxText));
        // Posted rather than sent, so this loop never waits on the box's thread.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    CloseHandle(thread);
    outcome.returned = true;
    // Read only after the thread has ended, so the write is complete.
    outcome.result = call->result;
    delete call;
    return outcome;
}

// ---- the client's stand-in ----

namespace {

HWND windowOfProcess(const char* windowClass, DWORD processId) {
    // Walks every top-level window of the class and keeps only one owned by the given process, so
    // a same-class window elsewhere is ignored.
    for (HWND window = FindWindowExA(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExA(nullptr, window, windowClass, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

LRESULT ask(HWND window, UINT message) {
    DWORD_PTR answer = 0;
    // Throws after 20 seconds, or at once if the frame's thread is hung, instead of blocking the
    // test.
    if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, 20000, &answer))
        throw std::runtime_error("the client's frame does not answer");
    return static_cast<LRESULT>(answer);
}

HANDLE startProgram(DWORD& processId) {
    std::string program = testing::fixturesDir() + "\\frameStandIn.exe";
    // The path is quoted so a folder containing spaces stays one argument.
    std::string line = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        throw std::runtime_error("cannot start " + program);
    CloseHandle(process.hThread);
    processId = process.dwProcessId;
    return process.hProcess;
}

DWORD WINAPI clientThread(void*) {
    // When the windows cannot be made the thread returns 1 and ends, which the constructor's
    // cleanup relies on.
    if (!createClientWindows(GetModuleHandleA(nullptr)))
        return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

}  // namespace

clientStandIn::clientStandIn(place where) {
    if (where == place::otherProcess) {
        runner_ = startProgram(processId_);
    } else {
        processId_ = GetCurrentProcessId();
        runner_ = CreateThread(nullptr, 0, clientThread, nullptr, 0, nullptr);
        if (!runner_)
            throw std::runtime_error("cannot start the client's window thread");
    }
    bool shown = waitFor([this] {
        frame_ = windowOfProcess("Pelloran:Dravik32:FrameWnd:1", processId_);
        cover_ = windowOfProcess(coverWindowClass, processId_);
        if (!frame_ || !cover_ || !IsWindowVisible(frame_) || !IsWindowVisible(cover_))
            return false;
        // The order and the active window, not only both windows shown: the
        // test acts on them. Wine can still activate a frame it has just
        // shown, however it was shown, which raises it; the stand-in then
        // puts it back.
        if (standsAbove(cover_, frame_) && GetForegroundWindow() == cover_)
            return true;
        // Asks the frame to sink beneath the cover; repeated on every poll until the cover is
        // above and in the foreground.
        PostMessageA(frame_, sinkFrame, 0, 0);
        return false;
    });
    if (!shown) {
        if (where == place::otherProcess)
            TerminateProcess(runner_, 1);
        CloseHandle(runner_);  // a thread that made no windows has ended
        throw std::runtime_error("the client's windows do not show");
    }
}

clientStandIn::~clientStandIn() {
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    // Waits for WM_CLOSE to end the runner; only a separate program is terminated on timeout,
    // because here runner_ may be a thread of the test program.
    if (WaitForSingleObject(runner_, 20000) != WAIT_OBJECT_0 && processId_ != GetCurrentProcessId())
        TerminateProcess(runner_, 1);
    CloseHandle(runner_);
}

bool clientStandIn::frameAboveCover() const { return standsAbove(frame_, cover_); }

// Whether upper comes before lower among the top-level windows (both there).
bool clientStandIn::standsAbove(HWND upper, HWND lower) {
    // Walks the z-order from the top: whichever of the two appears first decides, and upper first
    // counts only while lower still exists.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == lower)
            return false;
        if (window == upper)
            return IsWindow(lower) != 0;
    }
    return false;
}

void clientStandIn::forgetCaptionMessages() const { ask(frame_, vesk::test::forgetCaptionMessages); }

// The frame's answer holds the message count times two plus a bit for the last caption state: an
// answer of 5 means two messages, the last drawn active.
int clientStandIn::captionMessages() const { return static_cast<int>(ask(frame_, captionReport) / 2); }

bool clientStandIn::lastCaptionActive() const { return (ask(frame_, captionReport) & 1) != 0; }

}  // namespace vesk::test

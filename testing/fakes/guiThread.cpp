/*
 * Runs a hidden message-only window on a thread of its own and carries out work handed to it
 * there. The constructor starts the thread and blocks on an event until the window exists,
 * aborting the process if it does not. run sends the work synchronously, so the caller waits,
 * while post queues a heap copy that the window procedure frees after running it. Both paths go
 * through runGuarded, so an exception thrown by the work never ends the message loop. The
 * destructor closes the window, which quits the loop, then waits for the thread.
 */
#include "testing/fakes/guiThread.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vesk::testing {

namespace {

// Sent, not posted: SendMessage returns only after the procedure has run the work, so the caller's
// function lives for the whole call.
constexpr UINT runMessage = WM_APP + 1;   // wParam: std::function<void()>*, not owned
// Posted: the poster has already returned, so the procedure takes ownership and deletes the
// function once it has run.
constexpr UINT postMessage = WM_APP + 2;  // wParam: std::function<void()>*, owned
const char* const className = "vesk fake GUI thread";

void runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // A fault in a test's work must not end the GUI thread.
    }
}

}  // namespace

guiThread::guiThread() {
    // Manual-reset and initially unset; main sets it as soon as window creation has been tried,
    // made or not, so the wait below cannot hang on a failed creation.
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, main, this, 0, &threadId_);
    if (thread_ && ready_)
        WaitForSingleObject(ready_, INFINITE);
    if (!window_) {
        // Work run on the caller's thread would test something else.
        std::fprintf(stderr, "fake GUI thread: no window, the tests cannot run\n");
        std::abort();
    }
}

guiThread::~guiThread() {
    if (window_)
        PostMessageA(window_, WM_CLOSE, 0, 0);
    if (thread_) {
        // Bounded at ten seconds; the handle is closed whether or not the thread has ended by
        // then.
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
    }
    if (ready_)
        CloseHandle(ready_);
}

DWORD WINAPI guiThread::main(void* self) {
    auto* gui = static_cast<guiThread*>(self);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);  // fails harmlessly when a second instance registers it again
    // HWND_MESSAGE makes a message-only window: it is never shown and gets only messages sent or
    // posted to it.
    gui->window_ = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
    SetEvent(gui->ready_);
    if (!gui->window_)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

LRESULT CALLBACK guiThread::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case runMessage:
        runGuarded(*reinterpret_cast<const std::function<void()>*>(wParam));
        return 0;
    case postMessage: {
        std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(wParam));
        runGuarded(*work);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void guiThread::run(const std::function<void()>& work) {
    // On the GUI thread a sent message would just call the procedure directly, so the work runs
    // here; with no window there is nowhere to send it.
    if (onGuiThread() || !window_) {
        runGuarded(work);
        return;
    }
    SendMessageA(window_, runMessage, reinterpret_cast<WPARAM>(&work), 0);
}

void guiThread::post(std::function<void()> work) {
    auto* queued = new std::function<void()>(std::move(work));
    // When posting fails the work runs at once on the caller's thread and is freed here, so the
    // heap copy is not lost.
    if (!window_ || !PostMessageA(window_, postMessage, reinterpret_cast<WPARAM>(queued), 0)) {
        runGuarded(*queued);
        delete queued;
    }
}

}  // namespace vesk::testing

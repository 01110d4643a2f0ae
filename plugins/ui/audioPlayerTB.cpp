/*
 * Drives a media player from a toolbar, with the player shown in a hidden frame child window
 * ("video"). Create builds the bar, the child window with its message hook and drop target, a
 * subclass on the playlist's list and a host window inside the child. It then connects the player
 * through its event connection point, controls and settings. Toolbar commands go through Hook to
 * OnCommand, which stops, plays or pauses, switches the player's UI mode, shows or hides the video
 * window, or moves between rows. VideoHook sizes the host to the child and keeps the child hidden
 * while videoShown_ is false, and the destructor undoes the setup, unadvising the event sink
 * first.
 */
#include "plugins/ui/audioPlayerTB.h"

#include <commctrl.h>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/dockTransferWnd.h"
#include "plugins/ui/dropTarget.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/playerHost.h"

namespace vesk::ui {

namespace {

// Pairs each toolbar command with the string id of its tooltip; Hook passes the entry count to
// AnswerToolTip.
const toolTip tips[] = {
    {IDCMD_UIL_PLAYER_STOP, IDS_UIL_STOP_PLAYING}, {IDCMD_UIL_PLAYER_PLAY, IDS_UIL_PLAY},
    {IDCMD_UIL_PLAYER_VIDEO, IDS_UIL_VIDEO},       {IDCMD_UIL_PLAYER_PREVIOUS, IDS_UIL_PREVIOUS},
    {IDCMD_UIL_PLAYER_NEXT, IDS_UIL_NEXT},
};

// Image index of the bar's bitmap that Create puts on the Stop button.
constexpr int stopImage = 6;
// UI modes handed to put_uiMode; ToggleMode compares the player's current mode against fullMode.
const wchar_t fullMode[] = L"full";
const wchar_t noMode[] = L"none";

// Null when there is no manager, no current result window or no child window.
IFrameChildWnd* CurrentResultChild() {
    ss::ISSManager* manager = ListServices().manager;
    ISearchResultWnd* results = manager ? manager->GetCurrentResultWindow() : nullptr;
    return results ? results->GetChildWnd() : nullptr;
}

// If the string cannot be allocated the mode stays as it is.
void PutMode(media::IMediaPlayer* player, const wchar_t* mode) {
    BSTR text = ::SysAllocString(mode);
    if (!text)
        return;
    // Some players cannot change their mode (Wine's answers E_NOTIMPL):
    // they keep playing in the one they have.
    player->put_uiMode(text);
    ::SysFreeString(text);
}

}  // namespace

VTBAudioPlayer::VTBAudioPlayer() {
    registerInterfaceOf<IVTBAudioPlayer>(this);
    registerInterfaceOf<Igeneric>(this);
}

VTBAudioPlayer::~VTBAudioPlayer() {
    // The player may call the sink while the rest goes: it is told first.
    if (eventPoint_ && cookie_)
        eventPoint_->Unadvise(cookie_);
    // Zeroed so that ReleasePlayer, below, does not unadvise the same cookie a second time.
    cookie_ = 0;
    if (sink_)
        sink_->Detach();
    // The host window goes before the player it holds is released.
    if (hostWnd_ && ::IsWindow(hostWnd_))
        ::DestroyWindow(hostWnd_);
    hostWnd_ = nullptr;
    HWND video = VideoWindow();
    // The drag registration is revoked only while the video window still exists; the target's
    // reference is released either way.
    if (videoDropTarget_) {
        if (video && ::IsWindow(video))
            ::RevokeDragDrop(video);
        videoDropTarget_->Release();
    }
    ReleasePlayer();
    // The subclass is removed only if the playlist window still exists.
    if (watchedPlaylist_ && ::IsWindow(watchedPlaylist_))
        ::RemoveWindowSubclass(watchedPlaylist_, &VTBAudioPlayer::PlaylistProc, reinterpret_cast<UINT_PTR>(this));
    if (videoHook_) {
        if (IWndEvents* events = interfaceCast<IWndEvents>(videoWnd_))
            events->RemoveMessageHook(videoHook_);
        videoHook_->release();
    }
    if (videoWnd_)
        videoWnd_->release();
}

int VTBAudioPlayer::Create(const char* name, RECT* rect) {
    // Returns -1 when the bar cannot be made, 0 when the video window or the player connection
    // fails, and 1 otherwise.
    if (!bar_.Make(name, rect, singleRowToolBarStyle, IDT_UIL_AUDIO, IDB_UIL_AUDIO, &VTBAudioPlayer::Hook, this))
        return -1;
    ::SendMessageA(Buttons(), TB_CHANGEBITMAP, IDCMD_UIL_PLAYER_STOP, MAKELPARAM(stopImage, 0));
    if (!MakeVideoWindow(rect))
        return 0;
    if (IFrameChildWnd* results = CurrentResultChild())
        results->Maximize();
    WatchPlaylist();
    // The host is created inside the video window, and VideoHook keeps it sized to that window's
    // client area.
    hostWnd_ = CreatePlayerHostWindow(VideoWindow());
    // ConnectPlayer needs hostWnd_, so a failed host leaves the toolbar without a player.
    return ConnectPlayer() ? 1 : 0;
}

HWND VTBAudioPlayer::VideoWindow() const { return HandleOf(videoWnd_); }

bool VTBAudioPlayer::MakeVideoWindow(RECT* rect) {
    IUIControl* control = ListServices().control;
    std::string title = LanguageText(IDS_UIL_VIDEO);
    videoWnd_ = control ? control->CreateChildWnd(title.c_str(), rect) : nullptr;
    if (!videoWnd_)
        return false;
    // The one reference kept here is released in the destructor.
    videoWnd_->addRef();
    HWND video = VideoWindow();
    if (IWndEvents* events = interfaceCast<IWndEvents>(videoWnd_)) {
        // The hook is added only when the window answers IWndEvents; if it cannot be made,
        // videoHook_ stays null.
        videoHook_ = NewMessageHook(&VTBAudioPlayer::VideoHook, this);
        if (videoHook_)
            events->AddMessageHook(videoHook_);
    }
    ::ShowWindow(video, SW_HIDE);
    videoDropTarget_ = new CIDropTarget(video);
    // If registration fails, the target is released and cleared, so the destructor neither revokes
    // nor releases it.
    if (FAILED(::RegisterDragDrop(video, videoDropTarget_))) {
        videoDropTarget_->Release();
        videoDropTarget_ = nullptr;
    }
    return video != nullptr;
}

// The playlist's name column takes the width the list has while its tab
// is shown.
void VTBAudioPlayer::WatchPlaylist() {
    CAgentListView* playlist = Playlist();
    HWND list = playlist ? playlist->GetHandle() : nullptr;
    // watchedPlaylist_ is set only when the subclass was added, so the destructor removes only a
    // subclass that exists.
    if (list && ::SetWindowSubclass(list, &VTBAudioPlayer::PlaylistProc, reinterpret_cast<UINT_PTR>(this), 0))
        watchedPlaylist_ = list;
}

LRESULT CALLBACK VTBAudioPlayer::PlaylistProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR) {
    // The low word of WM_SIZE's lParam is the new client width: column 0 takes it and column 1 is
    // autosized, only while this list is the selected tab of the transfer dock.
    if (message == WM_SIZE) {
        VDockTransferWnd* transfers = ListServices().transferWnd;
        IDockTabBarWnd* tabs = transfers ? transfers->GetDockWnd() : nullptr;
        if (tabs && tabs->GetSelectedWindow() == window) {
            ::SendMessageA(window, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LOWORD(lParam), 0));
            ::SendMessageA(window, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        }
    }
    // Every message, WM_SIZE included, still reaches the list.
    return ::DefSubclassProc(window, message, wParam, lParam);
}

bool VTBAudioPlayer::ConnectPlayer() {
    playerMakerFn make = ListServices().makePlayer;
    player_ = hostWnd_ && make ? make(hostWnd_) : nullptr;
    if (!player_)
        return false;
    // The sink is made before the connection chain, so on any failure ReleasePlayer detaches and
    // releases it.
    sink_ = new CWMPEventDispatch(this);
    IConnectionPointContainer* points = nullptr;
    // Each step runs only if the one before succeeded: the container, then the connection point
    // for the player's events, then Advise.
    bool ready = SUCCEEDED(player_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
                 points && SUCCEEDED(points->FindConnectionPoint(media::eventsId, &eventPoint_)) && eventPoint_ &&
                 SUCCEEDED(eventPoint_->Advise(sink_, &cookie_));
    if (points)
        points->Release();
    // The controls and settings interfaces are also required; missing either counts as a failed
    // connection.
    ready = ready && SUCCEEDED(player_->get_controls(&controls_)) && controls_ &&
            SUCCEEDED(player_->get_settings(&settings_)) && settings_;
    if (!ready) {
        ReleasePlayer();
        return false;
    }
    // The player starts in the "none" mode; ToggleMode switches it to "full".
    PutMode(player_, noMode);
    return true;
}

// Each pointer is cleared after its release, so calling this again, as the destructor does after a
// failed connect, releases nothing twice.
void VTBAudioPlayer::ReleasePlayer() {
    if (eventPoint_) {
        if (cookie_)
            eventPoint_->Unadvise(cookie_);
        eventPoint_->Release();
    }
    cookie_ = 0;
    eventPoint_ = nullptr;
    if (sink_) {
        sink_->Detach();
        sink_->Release();
        sink_ = nullptr;
    }
    if (settings_)
        settings_->Release();
    if (controls_)
        controls_->Release();
    if (player_)
        player_->Release();
    settings_ = nullptr;
    controls_ = nullptr;
    player_ = nullptr;
}

LRESULT VTBAudioPlayer::Hook(void* self, HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every path returns -1, so the bar's own handling of each message continues.
    if (toolBarHost::AnswerToolTip(message, lParam, tips, sizeof tips / sizeof tips[0]))
        return -1;
    if (message == WM_SHOWWINDOW)
        toolBarHost::MarkViewItem(IDCMD_UIM_AUDIO_TB, wParam != 0);
    else if (message == WM_COMMAND)
        static_cast<VTBAudioPlayer*>(self)->OnCommand(LOWORD(wParam));
    return -1;
}

void VTBAudioPlayer::OnCommand(int command) {
    switch (command) {
    case IDCMD_UIL_PLAYER_MODE:
        ToggleMode();
        break;
    case IDCMD_UIL_PLAYER_STOP:
        // Clears the request flag that PlayOrPause sets.
        playRequested_ = false;
        if (controls_)
            controls_->stop();
        break;
    case IDCMD_UIL_PLAYER_PLAY:
        PlayOrPause();
        break;
    case IDCMD_UIL_PLAYER_VIDEO:
        ToggleVideo();
        break;
    case IDCMD_UIL_PLAYER_PREVIOUS:
        PreviousRow();
        break;
    case IDCMD_UIL_PLAYER_NEXT:
        NextRow();
        break;
    default:
        break;
    }
}

void VTBAudioPlayer::ToggleMode() {
    if (!player_)
        return;
    BSTR mode = nullptr;
    // Counts as full only when the query succeeds and the mode is "full"; for example, a failed
    // query makes the next mode "full".
    bool full = SUCCEEDED(player_->get_uiMode(&mode)) && mode && ::lstrcmpW(mode, fullMode) == 0;
    if (mode)
        ::SysFreeString(mode);
    PutMode(player_, full ? noMode : fullMode);
    ::SendMessageA(Buttons(), TB_PRESSBUTTON, IDCMD_UIL_PLAYER_MODE, full ? FALSE : TRUE);
}

void VTBAudioPlayer::PlayOrPause() {
    if (!player_ || !controls_)
        return;
    long state = media::stateUndefined;
    // A failed query counts as undefined, which leads to loading the current row.
    if (FAILED(player_->get_playState(&state)))
        state = media::stateUndefined;
    // Playing pauses; paused resumes with play() alone; any other state loads the row at
    // currentIndex_ first and then plays.
    if (state == media::statePlaying) {
        controls_->pause();
        return;
    }
    if (state != media::statePaused)
        PlayRow(currentIndex_);
    controls_->play();
    playRequested_ = true;
}

void VTBAudioPlayer::ToggleVideo() {
    HWND video = VideoWindow();
    if (!video)
        return;
    if (videoShown_) {
        // The result child is activated before the video window is hidden, so the activation has
        // somewhere to go.
        if (IFrameChildWnd* results = CurrentResultChild())
            results->Activate();
        // Without a result window nothing else takes the activation.
        HideVideo();
        return;
    }
    videoShown_ = true;  // first: only then may the window be shown
    ::SendMessageA(Buttons(), TB_PRESSBUTTON, IDCMD_UIL_PLAYER_VIDEO, TRUE);
    ::ShowWindow(video, SW_SHOW);
    // videoWnd_ is not null here, because VideoWindow returned a handle.
    videoWnd_->Activate();
}

// Cleared first: hiding the active child activates another, which tells
// this one it was deactivated.
void VTBAudioPlayer::HideVideo() {
    videoShown_ = false;
    ::SendMessageA(Buttons(), TB_PRESSBUTTON, IDCMD_UIL_PLAYER_VIDEO, FALSE);
    if (HWND video = VideoWindow())
        ::ShowWindow(video, SW_HIDE);
}

LRESULT VTBAudioPlayer::VideoHook(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* player = static_cast<VTBAudioPlayer*>(self);
    switch (message) {
    case WM_SIZE:
        // Low and high words of lParam are the child's new client width and height.
        if (player->hostWnd_)
            ::MoveWindow(player->hostWnd_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_ACTIVATE:
        if (player->videoShown_)
            player->HideVideo();
        break;
    case WM_MDIACTIVATE:
        // For WM_MDIACTIVATE, wParam is the child being deactivated; the window hides only when
        // that child is the video window.
        if (player->videoShown_ && reinterpret_cast<HWND>(wParam) == player->VideoWindow())
            player->HideVideo();
        break;
    // The player alone shows this window. The platform's switch away from
    // a maximized child restores it after telling it, between turning its
    // redraw off and on: both the restore and the redraw showed it again,
    // behind the next child, where Ctrl+F6 found it.
    case WM_WINDOWPOSCHANGING:
        if (!player->videoShown_ && lParam)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        break;
    case WM_SETREDRAW:
        if (wParam && !player->videoShown_ && !::IsWindowVisible(window))
            return 0;
        break;
    case WM_CLOSE:
        // Closed (Ctrl+F4, its close box) it is only hidden: the player
        // lives in it for the toolbar's whole life.
        if (player->videoShown_)
            player->ToggleVideo();
        // Returning 0 keeps the default close from running.
        return 0;
    default:
        break;
    }
    // -1 lets the message go on to the window's own handling.
    return -1;
}

CAgentListView* VTBAudioPlayer::Playlist() {
    VDockTransferWnd* transfers = ListServices().transferWnd;
    // Null when there is no transfer window.
    return transfers ? &transfers->Playlist() : nullptr;
}

}  // namespace vesk::ui

// The audio toolbar driven through a fake media player: playing playlist
// rows, wrapping, moving on when a track ends, the buttons, the video
// window, the event sink's answers and its end, the play action and the
// main window's volume commands; and the real control hosted.
#include <ole2.h>

#include <algorithm>
#include <memory>

#include "core/capsule.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/audioPlayerTB.h"
#include "plugins/ui/dockTransferWnd.h"
#include "plugins/ui/dropTarget.h"
#include "plugins/ui/layoutWindows.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/playlistActions.h"
#include "plugins/ui/tests/fakePlayer.h"
#include "plugins/ui/tests/uiTestSupport.h"

namespace vesk::ui::test {
namespace {

// A fixture that builds a transfer window with its playlist, registers it with the list services,
// and routes the audio toolbar to a fake player. The toolbar itself is made only by MakePlayer, so
// a test can set up the fake (for example, to refuse events) before Create runs.
class audioPlayer : public listWindowTest {
protected:
    void SetUp() override {
        listWindowTest::SetUp();
        // Only a successful start of OLE is undone in TearDown. A failed OleInitialize is never
        // paired with OleUninitialize.
        oleStarted = SUCCEEDED(::OleInitialize(nullptr));
        declareField("File Name", "Playlist");
        transfer = new capsule_core<VDockTransferWnd>();
        RECT place = {0, 0, 600, 300};
        // The transfer window must exist before any player does. Its playlist is the list that
        // rows are added to and that SelectionMark reads.
        ASSERT_EQ(transfer->Create("Transfers", &place), 1);
        ListServices().transferWnd = transfer;
        fake = std::make_unique<fakePlayer>();
        // The fake is hooked up before any MakePlayer, so every player a test creates talks to it,
        // except in the last test, which unhooks it.
        UseFakePlayer(fake.get());
    }
    // The player is let go first, while the fake and the transfer window it uses still exist. The
    // fake is unhooked before it is destroyed, and OLE ends last.
    void TearDown() override {
        EndPlayer();
        frame.reset();
        for (ss::IAgent* agent : agents)
            agent->release();
        if (transfer)
            transfer->releaseCore();
        UseFakePlayer(nullptr);
        fake.reset();
        listWindowTest::TearDown();
        if (oleStarted)
            ::OleUninitialize();
    }

    // The test holds one reference from here until EndPlayer. The player is registered as the list
    // services' player before Create. The result is Create's answer: 1 for a usable player, 0 when
    // the fake refuses events.
    int MakePlayer() {
        player = new capsule<VTBAudioPlayer>();
        player->addRef();
        ListServices().audioPlayer = player;
        RECT place = {20, 20, 300, 200};
        return player->Create("Audio Player", &place);
    }
    // Returns at once when there is no player, so TearDown after a test's own EndPlayer does
    // nothing more. The services' pointer is cleared before the release, so it never outlives the
    // player.
    void EndPlayer() {
        if (!player)
            return;
        ListServices().audioPlayer = nullptr;
        player->release();
        player = nullptr;
    }

    // A row with a name, the download's path and, when given, the
    // finished file's path.
    ss::IAgent* Row(const char* name, const char* download, const char* finished = nullptr) {
        // Each row is kept in the agents vector and released in TearDown. A null download leaves
        // the row without any path, as in the third case of the first test.
        ss::IAgent* agent = newAgent();
        agents.push_back(agent);
        setText(agent, "File Name", name);
        if (download)
            setText(agent, "Download", download);
        if (finished)
            setText(agent, "Temporary File", finished);
        return agent;
    }
    // Adds rows a.mp3, b.mp3 and c.mp3 at playlist indices 0 to 2, with download paths C:\in\a.mp3
    // and so on; PathOf(1) gives the second of these.
    void ThreeRows() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            ASSERT_TRUE(AddToPlaylist(Row(name, (std::string("C:\\in\\") + name).c_str())));
    }
    // The path of a row added by ThreeRows.
    static std::wstring PathOf(int row) { return L"C:\\in\\" + std::wstring(1, static_cast<wchar_t>(L'a' + row)) + L".mp3"; }

    // The command goes to the toolbar's dock container. Without a toolbar the target window is
    // null, the send fails and nothing happens, which the test of a player without events relies
    // on.
    void Command(int id) {
        ::SendMessageA(player->ToolBar() ? interfaceCast<IDockWnd>(player->ToolBar())->GetContainerHandle() : nullptr,
                       WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    // Without TBIF_BYINDEX, the id is a command id, not a button index. Only the image index is
    // asked for.
    int ButtonImage(int id) {
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_IMAGE;
        ::SendMessageA(player->Buttons(), TB_GETBUTTONINFOA, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
        return info.iImage;
    }
    bool Pressed(int id) { return ::SendMessageA(player->Buttons(), TB_ISBUTTONPRESSED, static_cast<WPARAM>(id), 0) != 0; }
    // The playlist's selection mark, or -1 when none is set.
    int SelectionMark() {
        return static_cast<int>(::SendMessageA(transfer->Playlist().GetHandle(), LVM_GETSELECTIONMARK, 0, 0));
    }

    bool oleStarted = false;
    capsule_core<VDockTransferWnd>* transfer = nullptr;
    // Holds the test's one reference, taken in MakePlayer and given back in EndPlayer.
    capsule<VTBAudioPlayer>* player = nullptr;
    std::unique_ptr<fakePlayer> fake;
    // Every row made by Row, each with one reference that TearDown releases.
    std::vector<ss::IAgent*> agents;
};

TEST_F(audioPlayer, PlayingARowMarksItAndHandsItsFileToThePlayer) {
    ASSERT_EQ(MakePlayer(), 1);
    // A new player shows no UI mode until the mode button is pressed.
    EXPECT_EQ(fake->uiMode, L"none");
    struct {
        const char* download;
        const char* finished;
        int answer;
        const wchar_t* url;
    } cases[] = {
        {"C:\\part\\x.mp3", "C:\\done\\x.mp3", 0, L"C:\\done\\x.mp3"},
        {"C:\\part\\y.mp3", nullptr, 1, L"C:\\part\\y.mp3"},
        {nullptr, nullptr, -1, nullptr},
    };
    // Rows were added in case order, so the row index matches the case.
    int row = 0;
    for (const auto& c : cases)
        ASSERT_TRUE(AddToPlaylist(Row("song.mp3", c.download, c.finished)));
    for (const auto& c : cases) {
        fake->url = L"untouched";
        int plays = fake->plays;
        // For example, row 0 has a finished path, so it plays C:\done\x.mp3 and answers 0. Row 1
        // has only a download path and answers 1. Row 2 has no path, answers -1 and leaves the
        // current index at 1.
        EXPECT_EQ(player->PlayRow(row), c.answer) << row;
        EXPECT_TRUE(player->PlayRequested());
        if (c.url) {
            EXPECT_EQ(fake->url, c.url);
            EXPECT_EQ(fake->plays, plays + 1);
            EXPECT_EQ(SelectionMark(), row);
            EXPECT_EQ(player->CurrentIndex(), row);
        } else {
            EXPECT_EQ(fake->url, L"untouched") << "a row without a path played";
            EXPECT_EQ(fake->plays, plays);
            EXPECT_EQ(player->CurrentIndex(), row - 1);
        }
        ++row;
    }
    // Index 7 lies past the three rows, so the answer is -1.
    EXPECT_EQ(player->PlayRow(7), -1);
}

// Next from the last row wraps to 0, and Previous from row 0 wraps to the last row (2).
TEST_F(audioPlayer, NextAndPreviousWrapAroundAndLeaveTheNewRowPlaying) {
    ASSERT_EQ(MakePlayer(), 1);
    ThreeRows();
    struct {
        int from;
        int command;
        int to;
    } cases[] = {
        {0, IDCMD_UIL_PLAYER_NEXT, 1},     {2, IDCMD_UIL_PLAYER_NEXT, 0},
        {0, IDCMD_UIL_PLAYER_PREVIOUS, 2}, {2, IDCMD_UIL_PLAYER_PREVIOUS, 1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(player->PlayRow(c.from), c.from);
        // The player is in the playing state when the command arrives. The checks then show that
        // the new row keeps playing and no pause was sent.
        fake->FirePlayState(media::statePlaying);
        Command(c.command);
        EXPECT_EQ(player->CurrentIndex(), c.to) << c.from << " " << c.command;
        EXPECT_EQ(fake->url, PathOf(c.to));
        EXPECT_EQ(SelectionMark(), c.to);
        EXPECT_EQ(fake->playState, media::statePlaying) << "the new row was paused";
        EXPECT_EQ(fake->pauses, 0);
    }
}

TEST_F(audioPlayer, ATrackEndingWhilePlayingStartsTheNextRowButNotAfterStop) {
    ASSERT_EQ(MakePlayer(), 1);
    ThreeRows();
    ASSERT_EQ(player->PlayRow(1), 1);
    // Playing, then the track's end, then stopped, moves from row 1 to row 2 and hands its path to
    // the player.
    fake->FirePlayState(media::statePlaying);
    fake->FirePlayState(media::stateMediaEnded);
    fake->FirePlayState(media::stateStopped);
    EXPECT_EQ(player->CurrentIndex(), 2);
    EXPECT_EQ(fake->url, PathOf(2));

    // A stop later does not move on again by itself.
    fake->FirePlayState(media::stateStopped);
    EXPECT_EQ(player->CurrentIndex(), 2);

    // After a Stop command no play is requested, so a later end and stop no longer move to the
    // next row.
    Command(IDCMD_UIL_PLAYER_STOP);
    EXPECT_EQ(fake->stops, 1);
    EXPECT_FALSE(player->PlayRequested());
    fake->FirePlayState(media::stateMediaEnded);
    fake->FirePlayState(media::stateStopped);
    EXPECT_EQ(player->CurrentIndex(), 2) << "a stopped player moved on";
}

TEST_F(audioPlayer, ThePlayButtonShowsThePlayState) {
    ASSERT_EQ(MakePlayer(), 1);
    // Seven pictures: the six buttons' and the stop button's own.
    auto images = reinterpret_cast<HIMAGELIST>(::SendMessageA(player->Buttons(), TB_GETIMAGELIST, 0, 0));
    ASSERT_NE(images, nullptr) << "the toolbar has no pictures";
    // The image list has seven pictures, and the stop button's own picture is the last one, index
    // 6.
    EXPECT_EQ(::ImageList_GetImageCount(images), 7);
    EXPECT_EQ(ButtonImage(IDCMD_UIL_PLAYER_STOP), 6);
    struct {
        long state;
        int image;
        bool pressed;
    } cases[] = {
        {media::statePlaying, 1, true},
        {media::statePaused, 2, false},
        {media::statePlaying, 1, true},
        {media::stateReady, 2, false},
        {media::statePlaying, 1, true},
        {media::stateStopped, 2, false},
    };
    for (const auto& c : cases) {
        fake->FirePlayState(c.state);
        EXPECT_EQ(ButtonImage(IDCMD_UIL_PLAYER_PLAY), c.image) << c.state;
        EXPECT_EQ(Pressed(IDCMD_UIL_PLAYER_PLAY), c.pressed) << c.state;
    }
}

TEST_F(audioPlayer, ThePlayButtonPausesAPlayingPlayerResumesAPausedOneAndElsePlaysTheCurrentRow) {
    ASSERT_EQ(MakePlayer(), 1);
    ThreeRows();
    ASSERT_EQ(player->PlayRow(1), 1);
    Command(IDCMD_UIL_PLAYER_STOP);
    // After Stop, the fake's state is set to playing by hand, so the next press is taken as a
    // pause rather than a play.
    fake->playState = media::statePlaying;
    Command(IDCMD_UIL_PLAYER_PLAY);
    EXPECT_EQ(fake->pauses, 1);
    EXPECT_FALSE(player->PlayRequested());

    fake->url = L"kept";
    int plays = fake->plays;
    Command(IDCMD_UIL_PLAYER_PLAY);  // paused now: resumed where it was
    EXPECT_EQ(fake->url, L"kept");
    EXPECT_EQ(fake->plays, plays + 1);
    EXPECT_TRUE(player->PlayRequested());

    // A stopped player makes the play button start the current row again (row 1) from its path.
    fake->playState = media::stateStopped;
    Command(IDCMD_UIL_PLAYER_PLAY);
    EXPECT_EQ(fake->url, PathOf(1));
}

TEST_F(audioPlayer, TheModeButtonTogglesBetweenFullAndNone) {
    ASSERT_EQ(MakePlayer(), 1);
    // From the initial "none", each press flips the mode, and the button stays pressed while the
    // mode is "full".
    const std::pair<const wchar_t*, bool> steps[] = {{L"full", true}, {L"none", false}, {L"full", true}};
    for (const auto& [mode, pressed] : steps) {
        Command(IDCMD_UIL_PLAYER_MODE);
        EXPECT_EQ(fake->uiMode, mode);
        EXPECT_EQ(Pressed(IDCMD_UIL_PLAYER_MODE), pressed);
    }
}

TEST_F(audioPlayer, TheVideoButtonShowsAndHidesTheVideoWindowWhichCarriesTheHost) {
    ASSERT_EQ(MakePlayer(), 1);
    HWND video = player->VideoWindow();
    ASSERT_NE(video, nullptr);
    // The video window starts hidden, with the host as its child under a fixed title.
    EXPECT_FALSE(::IsWindowVisible(video));
    HWND host = player->HostWindow();
    ASSERT_NE(host, nullptr) << "the hosting library's window class is missing";
    EXPECT_EQ(::GetParent(host), video);
    char title[32] = "";
    ::GetWindowTextA(host, title, sizeof title);
    EXPECT_STREQ(title, "WMP Host");

    for (bool shown : {true, false, true}) {
        Command(IDCMD_UIL_PLAYER_VIDEO);
        EXPECT_EQ(::IsWindowVisible(video) != 0, shown);
        EXPECT_EQ(player->VideoShown(), shown);
        EXPECT_EQ(Pressed(IDCMD_UIL_PLAYER_VIDEO), shown);
    }
    ::SetWindowPos(video, nullptr, 0, 0, 333, 222, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = {}, hostRect = {};
    ::GetClientRect(video, &client);
    ::GetWindowRect(host, &hostRect);
    EXPECT_EQ(hostRect.right - hostRect.left, client.right);
    EXPECT_EQ(hostRect.bottom - hostRect.top, client.bottom);

    // Another child window activated hides it again.
    IFrameChildWnd* other = control->CreateChildWnd("Other", nullptr);
    ASSERT_NE(other, nullptr);
    // The test holds its own reference to the other child window while activating it.
    other->addRef();
    other->Activate();
    EXPECT_FALSE(player->VideoShown());
    EXPECT_FALSE(::IsWindowVisible(video));
    EXPECT_FALSE(Pressed(IDCMD_UIL_PLAYER_VIDEO));
    other->release();

    // So do its own activation message and closing it (Ctrl+F4 or its close
    // box), which leaves the window and the host in it.
    for (UINT message : {UINT(WM_ACTIVATE), UINT(WM_SYSCOMMAND)}) {
        Command(IDCMD_UIL_PLAYER_VIDEO);
        ASSERT_TRUE(player->VideoShown());
        if (message == WM_ACTIVATE)
            ::SendMessageA(video, WM_ACTIVATE, WA_INACTIVE, 0);
        else
            ::SendMessageA(video, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(player->VideoShown()) << message;
        EXPECT_FALSE(::IsWindowVisible(video)) << message;
        EXPECT_FALSE(Pressed(IDCMD_UIL_PLAYER_VIDEO)) << message;
        EXPECT_TRUE(::IsWindow(video)) << message;
        EXPECT_EQ(::GetParent(host), video) << message;
    }
    // Closed while hidden, it stays.
    ::SendMessageA(video, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(::IsWindow(video));
}

TEST_F(audioPlayer, TheResultWindowIsMaximizedAgainAndTakesTheActivationBackFromTheVideoWindow) {
    RECT place = {0, 0, 400, 300};
    // This window is made the manager's current result window, so the player's video toggling
    // hands activation back to it.
    ISearchResultWnd* results = MakeVSearchResultWnd(control, "query", &place);
    ASSERT_NE(results, nullptr);
    manager->SetCurrentResultWindow(results);
    HWND resultChild = interfaceCast<IWnd>(results->GetChildWnd())->GetHandle();
    HWND client = ::GetParent(resultChild);
    ::SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(resultChild), 0);
    ASSERT_FALSE(::IsZoomed(resultChild));

    ASSERT_EQ(MakePlayer(), 1);
    EXPECT_TRUE(::IsZoomed(resultChild));
    HWND video = player->VideoWindow();
    // The first press makes the video window the active MDI child. The second press hides it and
    // gives activation back to the result child.
    Command(IDCMD_UIL_PLAYER_VIDEO);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), video);
    Command(IDCMD_UIL_PLAYER_VIDEO);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), resultChild);
    EXPECT_FALSE(::IsWindowVisible(video));
    EXPECT_FALSE(player->VideoShown());

    // Left any other way while maximized (Ctrl+F6, Ctrl+Shift+F6, the Window
    // menu's list) it is hidden too, and stays so: the platform restores
    // the maximized child it leaves, which showed it again.
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } ways[] = {
        {WM_MDINEXT, 0, 0},
        {WM_MDINEXT, 0, 1},
        {WM_MDIACTIVATE, reinterpret_cast<WPARAM>(resultChild), 0},
    };
    for (const auto& way : ways) {
        Command(IDCMD_UIL_PLAYER_VIDEO);
        ASSERT_EQ(reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), video);
        ::SendMessageA(client, way.message, way.wParam, way.lParam);
        EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), resultChild) << way.message;
        EXPECT_TRUE(::IsZoomed(resultChild)) << way.message;
        EXPECT_FALSE(::IsWindowVisible(video)) << way.message << " " << way.lParam;
        EXPECT_FALSE(player->VideoShown()) << way.message;
        EXPECT_FALSE(Pressed(IDCMD_UIL_PLAYER_VIDEO)) << way.message;
    }

    // Files dropped on the video window become playlist rows.
    auto* target = new CIDropTarget(video);
    // The video window is already registered as a drop target, so this registration is refused.
    // The new target is only released.
    EXPECT_EQ(::RegisterDragDrop(video, target), DRAGDROP_E_ALREADYREGISTERED);
    target->Release();
    // The current result window is cleared before the player ends and the results are released.
    manager->SetCurrentResultWindow(nullptr);
    EndPlayer();
    results->release();
}

TEST_F(audioPlayer, TheSinkAnswersEveryEventAsTheEventInterfaceWants) {
    ASSERT_EQ(MakePlayer(), 1);
    VARIANT state;
    ::VariantInit(&state);
    state.vt = VT_I4;
    state.lVal = media::statePlaying;
    struct {
        const char* what;
        HRESULT answer;
        HRESULT expected;
    } cases[] = {
        {"a followed event", fake->Fire(media::playStateChangeEvent, &state, 1), DISP_E_MEMBERNOTFOUND},
        {"an unknown event", fake->Fire(1234), DISP_E_MEMBERNOTFOUND},
        {"no parameter block", fake->FireWithoutParameters(media::playStateChangeEvent), E_POINTER},
        {"named arguments", fake->Fire(media::playStateChangeEvent, &state, 1, 1), DISP_E_NONAMEDARGS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
}

TEST_F(audioPlayer, TheCurrentItemNamesTheVideoWindowAndAnErrorShowsTheHelp) {
    ASSERT_EQ(MakePlayer(), 1);
    // The item-change event names the video window after the new item.
    fake->FireItemChange(L"Second Song");
    char caption[64] = "";
    ::GetWindowTextA(player->VideoWindow(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Second Song");
    // An error event makes the player ask the fake for help exactly once.
    fake->Fire(media::errorEvent);
    EXPECT_EQ(fake->helps, 1);
}

TEST_F(audioPlayer, TheSinkIsUnadvisedBeforeAnythingIsLetGo) {
    ASSERT_EQ(MakePlayer(), 1);
    ASSERT_NE(fake->sink, nullptr);
    // Calls recorded during creation are dropped, so the first call left after EndPlayer is the
    // player's own first step of teardown.
    fake->calls.clear();
    EndPlayer();
    ASSERT_FALSE(fake->calls.empty());
    EXPECT_EQ(fake->calls.front(), "unadvise");
    EXPECT_EQ(fake->sink, nullptr);
    // Unadvising clears the fake's sink, and no reference to a player object is left.
    EXPECT_EQ(fake->references, 0) << "a player object was kept";
}

TEST_F(audioPlayer, APlayerWithoutEventsIsNotUsedAndItsButtonsDoNothing) {
    // A fake that refuses the event sink makes Create answer 0. The player keeps no player object,
    // and its play, next and PlayRow calls reach nothing.
    fake->refusesEvents = true;
    EXPECT_EQ(MakePlayer(), 0);
    EXPECT_FALSE(player->HasPlayer());
    EXPECT_EQ(fake->references, 0);
    ThreeRows();
    EXPECT_EQ(player->PlayRow(0), -1);
    Command(IDCMD_UIL_PLAYER_PLAY);
    Command(IDCMD_UIL_PLAYER_NEXT);
    EXPECT_EQ(fake->plays, 0);
    EXPECT_TRUE(fake->url.empty());
}

TEST_F(audioPlayer, PlayOnADownloadAddsItOnceAndPlaysItsRow) {
    ASSERT_EQ(MakePlayer(), 1);
    ASSERT_TRUE(AddToPlaylist(Row("first.mp3", "C:\\in\\first.mp3")));
    ss::IAgent* download = Row("second.mp3", "C:\\in\\second.mp3");
    // The second PlayAction finds the download's row already present: the count stays at 2, row 1
    // plays again, and the fake counts two plays.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(PlayAction(download), 1);
        EXPECT_EQ(transfer->Playlist().RowCount(), 2) << time;
        EXPECT_EQ(transfer->Playlist().RowOf(download), 1);
        EXPECT_EQ(player->CurrentIndex(), 1);
        EXPECT_EQ(fake->url, L"C:\\in\\second.mp3");
    }
    EXPECT_EQ(fake->plays, 2);
}

TEST_F(audioPlayer, TheMainWindowsVolumeAndMuteCommandsReachThePlayer) {
    ASSERT_EQ(MakePlayer(), 1);
    struct {
        long before;
        int change;
        long after;
    } cases[] = {{50, 10, 60}, {50, -10, 40}, {95, 10, 100}, {5, -10, 0}};
    for (const auto& c : cases) {
        fake->volume = c.before;
        ChangePlayerVolume(c.change);
        EXPECT_EQ(fake->volume, c.after) << c.before << " " << c.change;
    }
    // Muting starts off, so the first toggle mutes and the second unmutes.
    for (bool muted : {true, false}) {
        TogglePlayerMute();
        EXPECT_EQ(fake->muted, muted);
    }
}

TEST_F(audioPlayer, TheViewMenusItemFollowsTheToolbar) {
    HMENU view = ::CreatePopupMenu();
    ASSERT_NE(view, nullptr);
    ::AppendMenuA(view, MF_STRING, IDCMD_UIM_AUDIO_TB, "Audio Player");
    // The View menu is registered before MakePlayer, and it is cleared from the services before
    // the menu is destroyed.
    ListServices().viewMenu = view;
    ASSERT_EQ(MakePlayer(), 1);
    IDockWnd* dock = interfaceCast<IDockWnd>(player->ToolBar());
    ASSERT_NE(dock, nullptr);
    // Hiding and showing the toolbar's dock window each time moves the check mark on its View menu
    // item.
    for (bool shown : {false, true, false}) {
        if (shown)
            dock->Show();
        else
            dock->Hide();
        EXPECT_EQ((::GetMenuState(view, IDCMD_UIM_AUDIO_TB, MF_BYCOMMAND) & MF_CHECKED) != 0, shown);
    }
    ListServices().viewMenu = nullptr;
    ::DestroyMenu(view);
}

TEST_F(audioPlayer, ThePlaylistsNameColumnTakesTheListsWidthWhileItsTabIsShown) {
    ASSERT_EQ(MakePlayer(), 1);
    HWND list = transfer->Playlist().GetHandle();
    IDockTabBarWnd* tabs = transfer->GetDockWnd();
    auto nameWidth = [list] { return static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0)); };
    // With tab 0 selected the playlist is hidden, and a size message leaves its name column alone.
    tabs->SelectTab(0);
    int before = nameWidth();
    ::SendMessageA(list, WM_SIZE, SIZE_RESTORED, MAKELPARAM(before + 123, 100));
    EXPECT_EQ(nameWidth(), before) << "a hidden playlist was laid out";
    // With tab 2 selected the playlist is the shown window. Growing (+123) and then shrinking
    // (+45) both set the name column to the list's new width.
    tabs->SelectTab(2);
    ASSERT_EQ(tabs->GetSelectedWindow(), list);
    for (int width : {before + 123, before + 45}) {
        ::SendMessageA(list, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, 100));
        EXPECT_EQ(nameWidth(), width);
    }
}

bool PlayerControlRegistered() {
    HKEY key = nullptr;
    // True only when the class key opens for reading under HKEY_CLASSES_ROOT; the key is closed
    // again at once.
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{6BF52A52-394A-11d3-B153-00C04F79FAA6}", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

TEST_F(audioPlayer, TheRealControlIsHostedWhenThePlatformHasIt) {
    // Unhooking the fake makes MakePlayer try the platform's control.
    UseFakePlayer(nullptr);
    bool registered = PlayerControlRegistered();
    int made = MakePlayer();
    // Prints whether the control is registered and what Create answered, so the test's output
    // shows which case ran.
    std::printf("media player control %s: Create answered %d\n", registered ? "registered" : "missing", made);
    EXPECT_EQ(made, registered ? 1 : 0);
    // The player object exists exactly when the control is registered.
    EXPECT_EQ(player->HasPlayer(), registered);
    char className[32] = "";
    ::GetClassNameA(player->HostWindow(), className, sizeof className);
    // The host window exists with this class name and a client edge whether or not the control
    // could be made.
    EXPECT_STREQ(className, "AtlAxWin");
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(player->HostWindow(), GWL_EXSTYLE)) & WS_EX_CLIENTEDGE,
              static_cast<DWORD>(WS_EX_CLIENTEDGE));
}

}  // namespace
}  // namespace vesk::ui::test

// What the controller and the menu bar call: one object per service for
// the process, the General page's procedure and its save-on-exit box, the
// options dialog's visibility, and the about box titled by the client's title.
#include "plugins/ui/controlServices.h"

#include <functional>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/ui/listServices.h"
#include "plugins/ui/tests/optionsTestSupport.h"

namespace vesk::ui::test {
namespace {

// Each test may point the General page's flag hooks at test functions. TearDown puts back a
// default-constructed GeneralPageServices before the base teardown, so those hooks never reach a
// later test.
class controlServices : public listWindowTest {
protected:
    void TearDown() override {
        GeneralPageServices() = generalPageServices();
        listWindowTest::TearDown();
    }
};

TEST_F(controlServices, EachServiceIsOneObjectForTheProcess) {
    // The module makes them at registration, before it fills the services
    // the windows use.
    listServices saved = ListServices();
    // The list services are emptied only for this first call, to show the options object can be
    // made with none of them set. The saved copy goes back before anything else runs.
    ListServices() = listServices();
    IOptions* options = MakeVOptions();
    ListServices() = saved;
    ASSERT_NE(options, nullptr);
    // A second call returns the same pointer rather than a new object; the tray and debug window
    // checks below follow the same pattern.
    EXPECT_EQ(MakeVOptions(), options);
    ITrayCtrl* tray = MakeVTrayCtrl();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(MakeVTrayCtrl(), tray);
    Igeneric* debug = MakeVDockDebugWnd();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(MakeVDockDebugWnd(), debug);
    // One debug window object answers both interface casts.
    EXPECT_NE(interfaceCast<IDockDebugWnd>(debug), nullptr);
    EXPECT_NE(interfaceCast<IcoreObject>(debug), nullptr);
    EXPECT_EQ(GeneralPageProcedure(), &GeneralPageProc);
}

TEST_F(controlServices, TheGeneralPageFollowsTheMenusSaveOnExitAndTheDialogShowsAndHides) {
    // Flags start default-constructed, and the page reads and writes them through the test hooks,
    // so the box's state comes only from this test.
    TestFlags() = windowFlags();
    GeneralPageServices().readFlags = &ReadTestFlags;
    GeneralPageServices().writeFlags = &WriteTestFlags;
    IOptions* options = MakeVOptions();
    ASSERT_NE(options, nullptr);
    // Called before Create and AddPage: with no page window there is nothing to check or uncheck,
    // and the call must simply return.
    ShowSaveOnExitOnGeneralPage(true);  // no page yet: nothing to change
    options->Create();
    EXPECT_FALSE(OptionsDialogVisible());
    HTREEITEM item =
        options->AddPage("General", nullptr, 0, IDD_UIO_GENERAL, nullptr, GeneralPageProcedure());
    ASSERT_NE(item, nullptr);
    // The page window is looked up only after its page is selected.
    SelectOptionsPage(item);
    HWND page = GeneralPageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_UIO_SAVE_ON_EXIT), BST_UNCHECKED);
    ShowSaveOnExitOnGeneralPage(true);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_UIO_SAVE_ON_EXIT), BST_CHECKED);
    ShowSaveOnExitOnGeneralPage(false);
    EXPECT_EQ(::IsDlgButtonChecked(page, IDC_UIO_SAVE_ON_EXIT), BST_UNCHECKED);
    options->Show();
    EXPECT_TRUE(OptionsDialogVisible());
    options->Hide();
    EXPECT_FALSE(OptionsDialogVisible());
}

void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR id, DWORD);
// A function-local static, so the timer callback can hand the caption back to the test after the
// modal call returns.
std::string& AboutCaption() {
    static std::string caption;
    return caption;
}

// Stops the enumeration (returns FALSE) at the first visible window with the class name the dialog
// manager gives its boxes.
BOOL CALLBACK FindAboutBox(HWND window, LPARAM found) {
    char type[16] = "";
    ::GetClassNameA(window, type, sizeof type);
    if (std::string(type) == "#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs every 10 ticks inside the about box's modal loop. Until the box is visible it returns and
// waits for the next tick. Once the box is found, the timer is killed so the box is closed only
// once. IDCANCEL is posted so the modal loop ends by itself.
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindAboutBox, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    ::KillTimer(nullptr, id);
    char caption[100] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    AboutCaption() = caption;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(controlServices, TheAboutBoxIsTitledByTheClientsTitleNotTheMainWindowsCaption) {
    // The frame's caption is made longer than the title passed below, so the assertion can tell
    // which string titled the box.
    ASSERT_TRUE(::SetWindowTextA(frame->window(), "Pelloran 0.1 - [songs]"));
    AboutCaption().clear();
    // Armed before the call, because ShowAboutDialog does not return until the box is closed.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &CloseAboutBox);
    ShowAboutDialog(frame->window(), "Pelloran 0.1");
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(AboutCaption(), "Pelloran 0.1");
    // The frame must be enabled again once the modal box is gone.
    EXPECT_TRUE(::IsWindowEnabled(frame->window()));
}

}  // namespace
}  // namespace vesk::ui::test

// The module's option pages made from their templates in the fake options
// dialog and driven by message, as a user would: typed numbers land in the
// settings store when they fit their setting, and are refused with their
// reason otherwise.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/advertisedAddress.h"
#include "plugins/gnutella/gnutellaInternal.h"
#include "plugins/gnutella/optionPages.h"
#include "plugins/gnutella/pageControls.h"
#include "plugins/gnutella/resources.h"
#include "plugins/gnutella/tests/scriptedDescriptor.h"
#include "plugins/gnutella/tests/searchFixture.h"
#include "testing/screen/keptShots.h"

namespace vesk::gnutella::test {

namespace {

// select() finds pages by these exact titles, and the refusal counts below expect one message from
// each of these four pages, so renaming a page title breaks both.
const char* const connectionsPage = "Connect";  // titles from the resource module
const char* const searchPage = "Query";
const char* const networkPage = "Network";
const char* const transfersPage = "Transfers";

// What the pages told the person, one entry per OK or Apply of a page.
std::vector<std::string> told;
// Takes the place of TellPageRefusals during each test. A null text is kept as an empty entry, so
// the number of entries still matches the number of messages the pages sent.
void recordTold(HWND, const char* text) {
    told.push_back(text ? text : "");
}

// Before each test the settings are loaded from the store at their defaults, and the two search
// page numbers are set to values away from them. Refusals go into told, and the option pages are
// registered through init_options. TearDown puts the real reporting path back and clears the
// listener a test may have pointed at its own stack.
class OptionPagesTest : public searchFixture {
protected:
    void SetUp() override {
        searchFixture::SetUp();
        g_Settings.LoadSettings(store, g_State.token);  // every key at its default
        // These two numbers live only in g_Settings and not in the store, so they are set here.
        // With 50 and 20000 the search page shows known text, and typing 4294967295 is a real
        // change.
        g_Settings.m_SearchPageNumber = 50;
        g_Settings.m_SecondSearchPageNumber = 20000;
        told.clear();
        // The hook and the cleared list are in place before init_options, so anything a page
        // reports from the start of the test is caught.
        TellPageRefusals = &recordTold;
        init_options();
    }
    void TearDown() override {
        // Puts back the real reporter, so refusals outside this fixture are no longer collected
        // into told.
        TellPageRefusals = &TellFromOptionPage;
        // OnlyAChangedPortClosesTheListenerOnce points this at a capsule on its stack, and that
        // capsule is gone once the test returns.
        g_State.listener = nullptr;
        searchFixture::TearDown();
    }

    // EXPECT rather than ASSERT: gtest's ASSERT needs a void function, so a missing page is
    // recorded and nullptr goes back to the caller.
    HWND select(const char* title) {
        HWND page = ui.optionsDialog().select(title);
        EXPECT_NE(page, nullptr) << title;
        return page;
    }
    void press(WPARAM command) { ui.optionsDialog().press(command); }
    void type(HWND page, int id, const std::string& text) {
        // An ASSERT inside this void helper leaves only the helper when it fails. The calling test
        // goes on and reads whatever the box still holds.
        ASSERT_TRUE(SetDlgItemTextA(page, id, text.c_str())) << id;
    }
    std::string textOf(HWND page, int id) {
        // Zero-filled, so a failed read gives "". Text longer than 259 characters is cut by
        // GetDlgItemTextA.
        char text[260] = {};
        GetDlgItemTextA(page, id, text, sizeof text);
        return text;
    }
    // A click as the user makes it: the box changes and tells the page.
    void click(HWND page, int id) { SendDlgItemMessageA(page, id, BM_CLICK, 0, 0); }
    // Only BST_CHECKED counts as ticked; an indeterminate state reads as false.
    bool checked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
    // Writes every field of g_Settings to the store before reading the key. The result is
    // therefore whatever is in memory now, including changes made without OK, and each call
    // rewrites the whole store.
    unsigned long stored(const char* key) {
        g_Settings.SaveSettings(store, g_State.token);
        return store->numberOf(key);
    }
    // Painted first so the kept image shows the controls' current text.
    void keepShot(const char* name) {
        ui.optionsDialog().paint();
        vesk::testing::KeepShotWhenAsked(ui.optionsDialog().dialogWindow(), name);
    }
};

// Rows are compared by position, so the pages must be registered in exactly this order. The
// transfers page has an empty parent. Each icon is compared with what AddIcon returns for the same
// resource id, not with the raw id.
TEST_F(OptionPagesTest, ThePageTreeIsAddedInOrderWithTheModuleIcons) {
    struct row {
        const char* title;
        const char* parent;
        int icon;
        int dialog;
        DLGPROC procedure;
    };
    const row rows[] = {
        {"Gnutella", "Protocols", 152, 0, &options_general_proc},
        {connectionsPage, "Gnutella", 135, 112, &options_connections_proc},
        {searchPage, "Gnutella", 139, 116, &options_search_proc},
        {networkPage, "Gnutella", 134, 117, &options_network_proc},
        {transfersPage, "", 140, 118, &options_transfers_proc},
    };
    // pages() lists the nodes in the order init_options added them.
    std::vector<vesk::testing::optionsPage> pages = ui.optionsDialog().pages();
    ASSERT_EQ(pages.size(), std::size(rows));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const row& r = rows[i];
        EXPECT_EQ(pages[i].title, r.title) << i;
        EXPECT_EQ(pages[i].parent, r.parent) << r.title;
        EXPECT_EQ(pages[i].image, ui.control()->AddIcon(ui.defaultModule(), r.icon)) << r.title;
        EXPECT_EQ(pages[i].dialog, r.dialog) << r.title;
        EXPECT_EQ(pages[i].module, ui.languageModule()) << r.title;
        EXPECT_EQ(pages[i].procedure, r.procedure) << r.title;
    }
    // init_options writes only its start and end lines; any other log line here fails the size
    // check.
    std::vector<std::string> lines = log->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GNUTELLA INIT: beginning init_options()\r\n");
    EXPECT_EQ(lines[1], "GNUTELLA INIT: completed init_options()\r\n");
    // The group node's procedure runs with a null window: message 1 yields 1 and WM_INITDIALOG
    // yields 0.
    EXPECT_EQ(options_general_proc(nullptr, 1, 0, 0), 1);
    EXPECT_EQ(options_general_proc(nullptr, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(ui.optionsDialog().select("Gnutella"), nullptr) << "a group node has no page";
}

// Every number box, at the top of its setting's width, beyond it, at 0 and
// emptied: what fits is stored, the rest refused with its reason while the
// setting keeps its value and the box shows it again.
TEST_F(OptionPagesTest, TypedNumbersAreStoredWhenTheyFitTheirSettingAndRefusedOtherwise) {
    // most is the largest text each setting keeps, beyond the first value past it, and zeroFits is
    // false only for the two ports.
    struct row {
        const char* page;
        int control;
        const char* key;  // null: a number the page holds, not saved
        const char* most;
        const char* beyond;  // was stored cut to the width
        bool zeroFits;
    };
    // Rows of one page must stay together. typeAll selects a page only when a row's page differs
    // from the row before it, and a page appearing again later would be selected, and for
    // transfers applied, a second time.
    const row rows[] = {
        {connectionsPage, IDC_GNU_MIN_CONNECTIONS, "Gnutella_MinTotalConnections", "4294967295", "4294967296", true},
        {connectionsPage, IDC_GNU_MAX_INCOMING, "Gnutella_MaxIncoming", "4294967295", "99999999999", true},
        {connectionsPage, IDC_GNU_MAX_OUTGOING, "Gnutella_MaxOutgoing", "4294967295", "4294967296", true},
        {connectionsPage, IDC_GNU_MAX_HOST_CACHE, "Gnutella_MaxHostCatcher", "4294967295", "4294967296", true},
        {connectionsPage, IDC_GNU_CONNECT_TIMEOUT, "Gnutella_ConnectTimeout", "4294967295", "4294967296", true},
        {searchPage, IDC_GNU_MAX_RESULTS_OUT, "Gnutella_MaxOutgoingResults", "4294967295", "4294967296", true},
        {searchPage, IDC_GNU_MIN_CRITERIA, "Gnutella_MinSearchCriteria", "4294967295", "4294967296", true},
        {searchPage, IDC_GNU_MIN_SPEED, "Gnutella_MinResponseSpeed", "65535", "70000", true},  // was 4464
        {searchPage, IDC_GNU_MONITOR_NUMBER, nullptr, "4294967295", "4294967296", true},
        {searchPage, IDC_GNU_SECOND_NUMBER, nullptr, "4294967295", "4294967296", true},
        {networkPage, IDC_GNU_LISTEN_PORT, "Gnutella_ListenPort", "65535", "99999", false},  // was 34463
        {networkPage, IDC_GNU_LOCAL_SPEED, "Gnutella_LocalSpeed", "4294967295", "4294967296", true},
        {networkPage, IDC_GNU_MAX_TTL, "Gnutella_MaxTTLAllowed", "255", "256", true},
        {networkPage, IDC_GNU_LOCAL_TTL, "Gnutella_LocalTTL", "255", "300", true},
        {networkPage, IDC_GNU_REPORTED_PORT, "Gnutella_ReportedPort", "65535", "65536", false},
        {transfersPage, IDC_GNU_MAX_UPLOADS, "Gnutella_MaxUploads", "4294967295", "4294967296", true},
        {transfersPage, IDC_GNU_MAX_UPLOADS_PER_IP, "Gnutella_MaxUploadsPerIP", "4294967295", "4294967296", true},
        {transfersPage, IDC_GNU_MAX_DOWNLOADS, "Gnutella_MaxDownloads", "4294967295", "4294967296", true},
    };
    // The reported port's box takes typing, and reporting has an address.
    click(select(networkPage), IDC_GNU_ENABLE_REPORTED);
    // A dialable address lets the reporting switch go on at the first OK. Otherwise its own "stays
    // off" message would land in told when the test expects it empty.
    type(select(networkPage), IDC_GNU_REPORTED_IP, "198.51.100.7");
    // Keyed rows are read through stored(), which saves all settings first. The two page-held
    // numbers are read straight from their fields. Both come back as decimal text so they compare
    // with most.
    auto valueOf = [&](const row& r) -> std::string {
        if (r.key)
            return std::to_string(stored(r.key));
        // Only the two null-key rows reach this branch. Any null-key control other than the
        // monitor number reads the second page number.
        return std::to_string(r.control == IDC_GNU_MONITOR_NUMBER ? g_Settings.m_SearchPageNumber.load()
                                                                   : g_Settings.m_SecondSearchPageNumber.load());
    };
    // Types into every box, each page selected once (showing the transfers
    // page applies it), then presses the command.
    auto typeAll = [&](const std::function<const char*(const row&)>& typed, WPARAM command) {
        // Kept across rows, so each page window is fetched once per pass.
        HWND page = nullptr;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // Compares the titles' contents, not their pointers.
            if (i == 0 || std::string(rows[i].page) != rows[i - 1].page)
                page = select(rows[i].page);
            type(page, rows[i].control, typed(rows[i]));
        }
        // Cleared after typing and not before, because showing the transfers page applies it. Only
        // the messages caused by the command are counted.
        told.clear();
        // 1 and 2 are the dialog's IDOK and IDCANCEL. 101 is what these tests press for Apply.
        press(command);
    };
    // Joins the entries with newlines, for substring searches and for failure output.
    auto allTold = [&] {
        std::string all;
        for (const std::string& t : told)
            all += t + "\n";
        return all;
    };
    // Taken at the defaults, so the first check can prove that each most really changes its
    // setting.
    std::vector<std::string> before;
    for (const row& r : rows)
        before.push_back(valueOf(r));
    // OK with every setting at its largest value: all are stored and no page reports anything.
    typeAll([](const row& r) { return r.most; }, 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_NE(before[i], rows[i].most) << rows[i].control << ": a change to see";
        EXPECT_EQ(valueOf(rows[i]), rows[i].most) << rows[i].control;
    }
    EXPECT_TRUE(told.empty()) << allTold();

    // OK and Apply must both refuse the too-large values and keep what the previous OK stored.
    for (WPARAM command : {WPARAM(1), WPARAM(101)}) {
        typeAll([](const row& r) { return r.beyond; }, command);
        std::string all = allTold();
        // Four pages each have refused boxes, and each sends a single message naming all of them.
        EXPECT_EQ(told.size(), 4u) << all << "one message per page";
        for (const row& r : rows) {
            EXPECT_EQ(valueOf(r), r.most) << r.control << " typed " << r.beyond;
            // The refused text is replaced in the box by the kept value, here each row's most.
            EXPECT_EQ(textOf(select(r.page), r.control), r.most) << r.control << ": shows what is kept";
            // Every refused value appears quoted in its page's message, followed by the start of
            // its range.
            EXPECT_NE(all.find(std::string("\"") + r.beyond + "\" is not a number from "), std::string::npos)
                << r.control;
        }
        // Two full reasons. The listen port's range starts at 1, not 0. The speed row shows a
        // setting narrower than 32 bits, kept at 65535.
        for (const char* line : {"Listen on port: \"99999\" is not a number from 1 to 65535, so it stays 65535.",
                                 "Slowest speed shown (KB/s): \"70000\" is not a number from 0 to 65535, so it "
                                 "stays 65535."})
            EXPECT_NE(all.find(line), std::string::npos) << line;
    }

    // 0 fits every setting but the two ports; an emptied box fits none.
    typeAll([](const row&) { return "0"; }, 1);
    // 0 is stored everywhere except the two ports, which keep 65535 from the first OK.
    for (const row& r : rows)
        EXPECT_EQ(valueOf(r), r.zeroFits ? "0" : r.most) << r.control;
    // Both ports sit on the network page, so that page alone sends one message.
    EXPECT_EQ(told.size(), 1u) << allTold() << "the network page's two ports";
    // Emptied boxes: the zero-fitting settings keep the 0 just stored, and the ports still keep
    // 65535.
    typeAll([](const row&) { return ""; }, 1);
    for (const row& r : rows)
        EXPECT_EQ(valueOf(r), r.zeroFits ? "0" : r.most) << r.control << " emptied";
    // An empty box fits no setting, so all four pages report.
    EXPECT_EQ(told.size(), 4u) << allTold();
    // The kept value named is 0 from the previous pass, and the empty text is quoted as "".
    EXPECT_NE(allTold().find("Connection timeout (seconds): \"\" is not a number from 0 to 4294967295, so it stays 0."),
              std::string::npos)
        << allTold();
}

// What else a box may hold: only decimal digits are a number; blanks
// around them (as a paste brings them) are ignored.
TEST_F(OptionPagesTest, OnlyDecimalDigitsAreANumber) {
    struct row {
        const char* typed;
        unsigned long stored;  // 8: refused, kept
    };
    // "007" is read as 7, and blanks or tabs at either end are dropped. Anything else, such as a
    // sign, a hex prefix, a decimal point, an inner blank or a byte above 127 before the digits,
    // is refused.
    const row rows[] = {
        {"12", 12}, {"007", 7},  {" 12", 12}, {"12 ", 12}, {"\t 12 \t", 12}, {"1 2", 8},  {" ", 8},
        {"12a", 8}, {"-1", 8},   {"+3", 8},   {"0x10", 8}, {"1.5", 8},        {" 1.5 ", 8}, {"\xa0" "12", 8},
    };
    HWND connections = select(connectionsPage);
    for (const row& r : rows) {
        // Reset to 8 for each row, and no accepted row types 8. A stored 8 therefore means the
        // text was refused.
        g_Settings.m_ConnectTimeout = 8;
        type(connections, IDC_GNU_CONNECT_TIMEOUT, r.typed);
        told.clear();
        // Applied with only the connections page shown, so a refusal gives exactly one message.
        press(101);
        EXPECT_EQ(stored("Gnutella_ConnectTimeout"), r.stored) << "'" << r.typed << "'";
        EXPECT_EQ(told.size(), r.stored == 8 ? 1u : 0u) << "'" << r.typed << "'";
    }
}

// A stored value the person did not touch is no slip of theirs: a page
// that shows a port of 0 from an old settings file keeps it quietly.
TEST_F(OptionPagesTest, AnUntouchedStoredValueIsKeptWithoutARefusal) {
    // Set before the page is first shown in this test, so the box loads 0 from the settings.
    g_Settings.m_ReportedPort = 0;
    HWND network = select(networkPage);
    EXPECT_EQ(textOf(network, IDC_GNU_REPORTED_PORT), "0");
    // OK with the box untouched: the out-of-range 0 is kept and nothing is reported.
    press(1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(stored("Gnutella_ReportedPort"), 0u);
    // "00" is the number 0 again, yet it differs from the shown text "0". It is treated as typed
    // and refused.
    type(network, IDC_GNU_REPORTED_PORT, "00");
    press(1);
    EXPECT_EQ(told.size(), 1u) << "typed: no longer what was stored";
}

// Cancel brings back the stored values on every page. After Apply, Cancel brings back the applied
// ones.
TEST_F(OptionPagesTest, ApplyStoresAndCancelShowsTheStoredValuesAgain) {
    struct row {
        const char* page;
        int control;
        const char* typed;
    };
    const row rows[] = {
        {connectionsPage, IDC_GNU_MAX_INCOMING, "77"},
        {searchPage, IDC_GNU_MIN_CRITERIA, "9"},
        {networkPage, IDC_GNU_LOCAL_TTL, "9"},
        {transfersPage, IDC_GNU_MAX_DOWNLOADS, "77"},
    };
    // Each box's shown text before typing, to compare with after Cancel.
    std::vector<std::string> before;
    for (const row& r : rows) {
        HWND page = select(r.page);
        before.push_back(textOf(page, r.control));
        type(page, r.control, r.typed);
        // Guards that each typed value is a real change, so the Cancel check means something.
        ASSERT_NE(before.back(), r.typed);
    }
    // One Cancel resets the boxes on all four pages, not just the last one selected.
    press(2);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(textOf(select(rows[i].page), rows[i].control), before[i]) << rows[i].page;
    for (const row& r : rows)
        type(select(r.page), r.control, r.typed);
    // Apply stores the typed values, so the Cancel that follows reloads those same values.
    press(101);
    press(2);
    for (const row& r : rows)
        EXPECT_EQ(textOf(select(r.page), r.control), r.typed) << r.page << ": applied, so shown again";
    // Two of the four settings are checked in memory, to show that Apply wrote them to g_Settings.
    EXPECT_EQ(g_Settings.m_MaxIncoming.load(), 77u);
    EXPECT_EQ(g_Settings.m_LocalTTL.load(), 9u);
}

TEST_F(OptionPagesTest, BoxesAreStoredOnOkButTheTwoConnectionSwitchesAtOnce) {
    // Both switches start off, so each click's effect can be read from the store as 1 or 0.
    g_Settings.m_LoadHostCatcher = 0;
    g_Settings.m_ConnectToQuickConnect = 0;
    HWND connections = select(connectionsPage);
    ASSERT_FALSE(checked(connections, IDC_GNU_LOAD_HOST_CACHE));
    click(connections, IDC_GNU_LOAD_HOST_CACHE);
    // stored() saves g_Settings, so this 1 shows that the click itself changed the setting, with
    // no OK pressed.
    EXPECT_EQ(stored("Gnutella_LoadHostCatcher"), 1u) << "no OK needed";
    click(connections, IDC_GNU_QUICK_CONNECT);
    EXPECT_EQ(stored("Gnutella_ConnectToQuickConnect"), 1u);
    click(connections, IDC_GNU_QUICK_CONNECT);
    EXPECT_EQ(stored("Gnutella_ConnectToQuickConnect"), 0u);
    // Cancel does not undo a switch that a click has already stored.
    press(2);
    EXPECT_TRUE(checked(connections, IDC_GNU_LOAD_HOST_CACHE)) << "Cancel shows what the click stored";

    HWND search = select(searchPage);
    // Ticked because the defaults loaded in SetUp have the monitor on. The 50 and 20000 below come
    // from SetUp.
    ASSERT_TRUE(checked(search, IDC_GNU_SEARCH_MONITOR));
    EXPECT_TRUE(enabled(search, IDC_GNU_MONITOR_NUMBER));
    EXPECT_EQ(textOf(search, IDC_GNU_MONITOR_NUMBER), "50");
    EXPECT_EQ(textOf(search, IDC_GNU_SECOND_NUMBER), "20000");
    click(search, IDC_GNU_SEARCH_MONITOR);
    // Only enabling follows the click at once. The setting itself waits for OK.
    EXPECT_FALSE(enabled(search, IDC_GNU_MONITOR_NUMBER)) << "at once";
    EXPECT_EQ(g_Settings.m_EnableSearchMonitor.load(), 1u) << "stored only on OK";
    // Stored as 0 after OK, which shows the default was on and the click turned it off.
    click(search, IDC_GNU_SHOW_FIREWALLED);
    type(search, IDC_GNU_MONITOR_NUMBER, "75");
    type(search, IDC_GNU_SECOND_NUMBER, "300");

    HWND network = select(networkPage);
    ASSERT_FALSE(checked(network, IDC_GNU_ENABLE_REPORTED));
    // With reporting off, both labels and both boxes are disabled.
    for (int id : {IDC_GNU_REPORTED_IP_LABEL, IDC_GNU_REPORTED_PORT_LABEL, IDC_GNU_REPORTED_IP, IDC_GNU_REPORTED_PORT})
        EXPECT_FALSE(enabled(network, id)) << id;
    click(network, IDC_GNU_ENABLE_REPORTED);
    for (int id : {IDC_GNU_REPORTED_IP_LABEL, IDC_GNU_REPORTED_PORT_LABEL, IDC_GNU_REPORTED_IP, IDC_GNU_REPORTED_PORT})
        EXPECT_TRUE(enabled(network, id)) << id << " at once";
    // Unlike the two connection switches, this one waits for OK.
    EXPECT_EQ(stored("Gnutella_EnableReported"), 0u);
    type(network, IDC_GNU_REPORTED_IP, "198.51.100.7");

    // One OK stores the pending changes of both the search and the network pages.
    press(1);
    EXPECT_EQ(stored("Gnutella_EnableSearchMonitor"), 0u);
    EXPECT_EQ(stored("Gnutella_ShowFirewalledResults"), 0u);
    EXPECT_EQ(stored("Gnutella_EnableReported"), 1u);
    EXPECT_EQ(g_Settings.m_SearchPageNumber.load(), 75u);
    EXPECT_EQ(g_Settings.m_SecondSearchPageNumber.load(), 300u);
}

TEST_F(OptionPagesTest, OnlyAChangedPortClosesTheListenerOnce) {
    // Served through g_State.listener. TearDown clears that pointer before this object goes away.
    capsule<scriptedDescriptor> listener;
    g_State.listener = &listener;
    // Set before the page is first shown, so the box starts at 6346 and the first step is a real
    // change.
    g_Settings.m_ListenPort = 6346;
    HWND network = select(networkPage);
    struct step {
        const char* typed;
        WPARAM command;
        int closes;  // so far
        unsigned port;
    };
    // closes counts up from the start of the test. Only steps that store a different port add to
    // it.
    const step steps[] = {
        {"6347", 1, 1, 6347},    // a new port
        {"6347", 1, 1, 6347},    // the same again
        {"6347", 101, 1, 6347},  // applied unchanged
        {"99999", 101, 1, 6347},  // refused: the listener stays (it was cut to 34463)
        {"0", 1, 1, 6347},        // refused (a random port at each start)
        {"", 1, 1, 6347},
        {"6346", 1, 2, 6346},
    };
    for (const step& s : steps) {
        type(network, IDC_GNU_LISTEN_PORT, s.typed);
        press(s.command);
        // Refused or unchanged steps keep the port and do not close the listener.
        EXPECT_EQ(listener.closes, s.closes) << s.typed;
        EXPECT_EQ(g_Settings.m_ListenPort.load(), s.port) << s.typed;
    }
}

TEST_F(OptionPagesTest, TheSpeedListShowsTheStoredSpeedAndTheNumberDecides) {
    struct row {
        unsigned speed;
        const char* shown;
    };
    // 42 matches none of the five entries, yet an entry is still shown: the one for 56.
    const row rows[] = {{28, "28.8 Modem"}, {56, "56K Modem"}, {300, "Cable Modem/DSL"},
                        {1000, "T1"},       {3000, "T3"},      {42, "56K Modem"}};
    HWND network = select(networkPage);
    // The list holds five speeds when the page is first shown.
    ASSERT_EQ(SendDlgItemMessageA(network, IDC_GNU_SPEED_LIST, CB_GETCOUNT, 0, 0), 5);
    for (const row& r : rows) {
        g_Settings.m_LocalSpeed = r.speed;
        // Cancel reloads the page from the settings just set, both the list and the number box.
        press(2);
        EXPECT_EQ(textOf(network, IDC_GNU_SPEED_LIST), r.shown) << r.speed;
        EXPECT_EQ(textOf(network, IDC_GNU_LOCAL_SPEED), std::to_string(r.speed));
    }
    // Still five after six reloads, so reloading does not add entries again.
    ASSERT_EQ(SendDlgItemMessageA(network, IDC_GNU_SPEED_LIST, CB_GETCOUNT, 0, 0), 5) << "filled once";
    // CB_SETCURSEL sends no change notification to the page, so the number box keeps what is
    // typed, and its 1000 is what OK stores.
    SendDlgItemMessageA(network, IDC_GNU_SPEED_LIST, CB_SETCURSEL, 4, 0);  // T3
    type(network, IDC_GNU_LOCAL_SPEED, "1000");
    press(1);
    EXPECT_EQ(stored("Gnutella_LocalSpeed"), 1000u);
}

TEST_F(OptionPagesTest, OnlyAWholeReportedAddressIsStored) {
    // A start that no row types, so the first box text proves the page read the stored address.
    unsigned char start[4] = {9, 8, 7, 6};
    struct row {
        const char* typed;
        unsigned char stored[4];
        bool refused;
    };
    const row rows[] = {
        {"1.2.3.4", {1, 2, 3, 4}, false},
        {"10.0.0", {1, 2, 3, 4}, true},
        {"5.6.7.123456789012345", {1, 2, 3, 4}, true},
        {"5.6.7.300", {1, 2, 3, 4}, true},  // it was sent as 5.6.7.44, another host's address
        {"hello there", {1, 2, 3, 4}, true},  // it was sent as 0.0.0.0
        {"", {1, 2, 3, 4}, true},
        {"5.6.7.8", {5, 6, 7, 8}, false},
    };
    g_Settings.m_ReportedIP.Set(start);
    HWND network = select(networkPage);
    EXPECT_EQ(textOf(network, IDC_GNU_REPORTED_IP), "9.8.7.6");
    // Reporting on, so the address box is enabled and OK reads it.
    click(network, IDC_GNU_ENABLE_REPORTED);
    for (const row& r : rows) {
        type(network, IDC_GNU_REPORTED_IP, r.typed);
        // Cleared for each row, so told holds only this OK's message.
        told.clear();
        press(1);
        unsigned char now[4];
        g_Settings.m_ReportedIP.Get(now);
        std::vector<unsigned char> kept(now, now + 4);
        EXPECT_EQ(kept, std::vector<unsigned char>(r.stored, r.stored + 4)) << r.typed;
        std::string keptText = std::to_string(now[0]) + "." + std::to_string(now[1]) + "." +
                               std::to_string(now[2]) + "." + std::to_string(now[3]);
        // An accepted address stays as typed. A refused one is replaced by the kept address in
        // dotted form.
        EXPECT_EQ(textOf(network, IDC_GNU_REPORTED_IP), r.refused ? keptText : r.typed) << r.typed;
        std::vector<std::string> reason;
        // The full reason: the typed text quoted, the rule, and the address that is kept.
        if (r.refused)
            reason.push_back("Address: \"" + std::string(r.typed) +
                             "\" is not an address of four numbers from 0 to 255 between dots, so it stays " +
                             keptText + ".");
        EXPECT_EQ(told, reason) << r.typed;
    }
    // The address is saved as dotted text, not as four numbers.
    g_Settings.SaveSettings(store, g_State.token);
    EXPECT_EQ(store->textOf("Gnutella_ReportedIP"), "5.6.7.8");
}

// What peers are told follows the switch: it goes on only with the
// address and port it is to report, so a refused one never sends the kept
// 0.0.0.0 in this node's Pongs and hits. On already, or off, it is taken.
TEST_F(OptionPagesTest, ReportingGoesOnOnlyWithTheAddressAndPortItReports) {
    // The node's own address, together with the listen port 6347 set below, is what peers are told
    // whenever reporting stays off.
    const unsigned char own[4] = {198, 18, 0, 1};
    const unsigned char kept[4] = {0, 0, 0, 0};
    const unsigned char earlier[4] = {5, 6, 7, 8};
    const unsigned char loopback[4] = {127, 0, 0, 1};
    // The message when the typed address or port was refused; undialable names an address and port
    // that no peer can dial.
    const std::string staysOff =
        "Report another address to peers: stays off, as the address or port to report was refused.";
    const std::string undialable = "Report another address to peers: stays off, as no peer can dial ";
    struct row {
        const char* name;
        bool wasOn;
        const unsigned char* wasAddress;
        bool boxOn;
        const char* address;
        const char* port;
        bool on;  // stored, and the box shows it
        std::vector<unsigned char> told;  // the advertised address
        unsigned short toldPort;
        bool staysOffTold;
        const char* undialableTold;  // the address and port named as none a peer can dial
        unsigned short wasPort = 6346;
    };
    const row rows[] = {
        {"a name", false, kept, true, "hello there", "6346", false, {198, 18, 0, 1}, 6347, true, nullptr},  // was 0.0.0.0
        {"a part above 255", false, kept, true, "300.1.2.3", "6346", false, {198, 18, 0, 1}, 6347, true, nullptr},
        {"port 0", false, kept, true, "1.2.3.4", "0", false, {198, 18, 0, 1}, 6347, true, nullptr},
        {"both taken", false, kept, true, "1.2.3.4", "7000", true, {1, 2, 3, 4}, 7000, false, nullptr},
        {"on already", true, earlier, true, "hello there", "6346", true, {5, 6, 7, 8}, 6346, false, nullptr},
        {"turned off", true, earlier, false, "hello there", "6346", false, {198, 18, 0, 1}, 6347, false, nullptr},
        // The shown default taken as it is: it was stored on and sent to peers.
        {"ticked, the address untouched", false, kept, true, nullptr, nullptr, false, {198, 18, 0, 1}, 6347, false,
         "0.0.0.0 at port 6346"},
        {"0.0.0.0 typed", false, earlier, true, "0.0.0.0", "6346", false, {198, 18, 0, 1}, 6347, false,
         "0.0.0.0 at port 6346"},
        {"loopback", false, kept, true, "127.0.0.1", "6346", false, {198, 18, 0, 1}, 6347, false,
         "127.0.0.1 at port 6346"},
        {"a broadcast address", false, kept, true, "1.2.3.255", "6346", false, {198, 18, 0, 1}, 6347, false,
         "1.2.3.255 at port 6346"},
        {"a private address", false, kept, true, "192.168.1.5", "6346", true, {192, 168, 1, 5}, 6346, false, nullptr},
        // A stored port of 0, untouched, passed as kept.
        {"port 0 kept", false, earlier, true, nullptr, nullptr, false, {198, 18, 0, 1}, 6347, false,
         "5.6.7.8 at port 0", 0},
        // On from an older settings file with nothing to report: off now.
        {"on with 0.0.0.0 kept", true, kept, true, nullptr, nullptr, false, {198, 18, 0, 1}, 6347, false,
         "0.0.0.0 at port 6346"},
        {"on with loopback kept", true, loopback, true, "hello there", "6346", false, {198, 18, 0, 1}, 6347, false,
         "127.0.0.1 at port 6346"},
    };
    HWND network = select(networkPage);
    for (const row& r : rows) {
        // Every row resets the settings, so no row depends on the one before it.
        g_Settings.m_OwnAddress.Set(own);
        g_Settings.m_ListenPort = 6347;
        g_Settings.m_ReportedIP.Set(r.wasAddress);
        g_Settings.m_ReportedPort = r.wasPort;
        g_Settings.m_EnableReported = r.wasOn ? 1 : 0;
        // Cancel makes the page show this row's stored state before anything is clicked or typed.
        press(2);
        // The box is clicked only when the row wants it in a different state from the stored one.
        if (r.boxOn != r.wasOn)
            click(network, IDC_GNU_ENABLE_REPORTED);
        // A null address or port leaves the box showing what was stored. That is the untouched
        // case, which is judged without being typed.
        if (r.address)
            type(network, IDC_GNU_REPORTED_IP, r.address);
        if (r.port)
            type(network, IDC_GNU_REPORTED_PORT, r.port);
        told.clear();
        // Apply; each row then checks the stored switch, the box, the enabled address field and
        // the advertised pair.
        press(101);
        EXPECT_EQ(stored("Gnutella_EnableReported"), r.on ? 1u : 0u) << r.name;
        EXPECT_EQ(checked(network, IDC_GNU_ENABLE_REPORTED), r.on) << r.name;
        EXPECT_EQ(enabled(network, IDC_GNU_REPORTED_IP), r.on) << r.name;
        advertisedAddress sent = AdvertisedAddress();
        EXPECT_EQ(std::vector<unsigned char>(sent.address, sent.address + 4), r.told) << r.name;
        EXPECT_EQ(sent.port, r.toldPort) << r.name;
        // Only the first message is searched. It is empty when the page reported nothing.
        std::string all = told.empty() ? "" : told.front();
        EXPECT_EQ(all.find(staysOff) != std::string::npos, r.staysOffTold) << r.name << ": " << all;
        // With no undialable text, the search is for the message's opening words alone, and it
        // must not be found.
        EXPECT_EQ(all.find(undialable + (r.undialableTold ? r.undialableTold : "")) != std::string::npos,
                  r.undialableTold != nullptr)
            << r.name << ": " << all;
    }
}

// What this node tells peers when reporting is on in the settings: an
// address or port no peer can dial, as an older settings file may hold,
// gives way to its own.
TEST_F(OptionPagesTest, AnUndialableReportedAddressIsNeverTold) {
    // Only the settings are set, no page is involved: AdvertisedAddress must replace an undialable
    // stored pair by the node's own address and listen port.
    const unsigned char own[4] = {198, 18, 0, 1};
    struct row {
        unsigned char reported[4];
        unsigned short port;
        unsigned char told[4];
        unsigned short toldPort;
    } rows[] = {
        {{0, 0, 0, 0}, 6346, {198, 18, 0, 1}, 6347},   {{127, 0, 0, 1}, 6346, {198, 18, 0, 1}, 6347},
        {{224, 0, 0, 1}, 6346, {198, 18, 0, 1}, 6347}, {{5, 6, 7, 8}, 0, {198, 18, 0, 1}, 6347},
        {{5, 6, 7, 8}, 6346, {5, 6, 7, 8}, 6346},     {{10, 1, 2, 3}, 7000, {10, 1, 2, 3}, 7000},
    };
    for (const row& r : rows) {
        g_Settings.m_OwnAddress.Set(own);
        g_Settings.m_ListenPort = 6347;
        // Reporting on in each row, so whatever is told as the own address comes from the check on
        // the stored pair.
        g_Settings.m_EnableReported = 1;
        g_Settings.m_ReportedIP.Set(r.reported);
        g_Settings.m_ReportedPort = r.port;
        advertisedAddress sent = AdvertisedAddress();
        EXPECT_EQ(std::vector<unsigned char>(sent.address, sent.address + 4),
                  std::vector<unsigned char>(r.told, r.told + 4))
            << int(r.reported[0]) << " " << r.port;
        EXPECT_EQ(sent.port, r.toldPort) << int(r.reported[0]) << " " << r.port;
    }
}

// Presses an up-down's arrow with the mouse, as the user does.
void pressArrow(HWND stepper, bool up) {
    RECT area;
    ASSERT_TRUE(GetClientRect(stepper, &area));
    // Clicked at mid-width, a quarter of the way down for up and three quarters down for down.
    // This relies on a vertical up-down with its up arrow on top.
    LPARAM at = MAKELPARAM((area.right) / 2, up ? area.bottom / 4 : area.bottom * 3 / 4);
    // Down and up are sent straight to the control, as one click.
    SendMessageA(stepper, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(stepper, WM_LBUTTONUP, 0, at);
}

// From these rows: the timeout stops at 19, the incoming and host cache limits stop at 99, and
// each box stops at 0. For example, 5 down, down, up ends at 4.
TEST_F(OptionPagesTest, ArrowsStepTheWayTheyPointWithinTheLimits) {
    struct row {
        int stepper;
        int control;
        const char* start;
        std::vector<bool> presses;  // true: up
        const char* shown;
    };
    const row rows[] = {
        {IDC_GNU_STEP_TIMEOUT, IDC_GNU_CONNECT_TIMEOUT, "19", {true}, "19"},
        {IDC_GNU_STEP_TIMEOUT, IDC_GNU_CONNECT_TIMEOUT, "18", {true, true}, "19"},
        {IDC_GNU_STEP_TIMEOUT, IDC_GNU_CONNECT_TIMEOUT, "0", {false}, "0"},
        {IDC_GNU_STEP_INCOMING, IDC_GNU_MAX_INCOMING, "5", {true, true, true}, "8"},
        {IDC_GNU_STEP_INCOMING, IDC_GNU_MAX_INCOMING, "99", {true}, "99"},
        {IDC_GNU_STEP_OUTGOING, IDC_GNU_MAX_OUTGOING, "5", {false, false, true}, "4"},
        {IDC_GNU_STEP_MIN_CONNECTIONS, IDC_GNU_MIN_CONNECTIONS, "0", {true, false, false}, "0"},
        {IDC_GNU_STEP_HOST_CACHE, IDC_GNU_MAX_HOST_CACHE, "98", {true, true}, "99"},
    };
    HWND connections = select(connectionsPage);
    for (const row& r : rows) {
        // Each row starts from its typed text, so the steps begin from a known value.
        type(connections, r.control, r.start);
        for (bool up : r.presses)
            pressArrow(GetDlgItem(connections, r.stepper), up);
        EXPECT_EQ(textOf(connections, r.control), r.shown) << r.control << " from " << r.start;
    }
    // The arrows change only the box text. The last row on the incoming box left 99 shown, and it
    // is not stored yet.
    EXPECT_EQ(g_Settings.m_MaxIncoming.load(), 5u) << "only the control changes";
    press(1);
    // OK stores 99, the value the arrows left in the box.
    EXPECT_EQ(g_Settings.m_MaxIncoming.load(), 99u);
}

TEST_F(OptionPagesTest, TheTransfersPageFollowsTheToolbarsAutoClearWhenShown) {
    // The manager's four auto-clear switches are cleared first, in the same order as boxes below.
    for (int index = 0; index < 4; ++index)
        manager->SetAutoClear(index, false);
    HWND transfers = select(transfersPage);
    // Indexed as the manager's switches 0 to 3: done downloads, done uploads, failed downloads,
    // failed uploads.
    const int boxes[] = {IDC_GNU_CLEAR_DONE_DOWN, IDC_GNU_CLEAR_DONE_UP, IDC_GNU_CLEAR_FAILED_DOWN,
                         IDC_GNU_CLEAR_FAILED_UP};
    for (int box : boxes)
        EXPECT_FALSE(checked(transfers, box)) << box;
    click(transfers, IDC_GNU_CLEAR_FAILED_UP);
    // A box click alone leaves the manager unchanged until OK.
    EXPECT_FALSE(manager->GetAutoClear(3)) << "stored on OK";
    press(1);
    EXPECT_TRUE(manager->GetAutoClear(3));

    // The toolbar changes two switches; the page shows them when it is
    // shown again, and applies itself then.
    manager->SetAutoClear(0, true);
    // The toolbar changes switches 0 and 3 while the page is hidden behind another page.
    manager->SetAutoClear(3, false);
    type(transfers, IDC_GNU_MAX_UPLOADS, "17");
    // Selecting away and back shows the transfers page again. That reloads the boxes from the
    // manager and applies the typed 17.
    select(searchPage);
    select(transfersPage);
    const bool expected[] = {true, false, false, false};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(checked(transfers, boxes[index]), expected[index]) << index;
    EXPECT_EQ(g_Settings.m_MaxUploads.load(), 17u) << "shown means applied";

    // The dialog shown or hidden (parameters 0): boxes refreshed, nothing applied.
    manager->SetAutoClear(1, true);
    type(transfers, IDC_GNU_MAX_UPLOADS, "18");
    // The whole dialog being shown again refreshes the boxes but does not apply the typed 18.
    ui.optionsDialog().dialogShown();
    EXPECT_TRUE(checked(transfers, IDC_GNU_CLEAR_DONE_UP));
    EXPECT_EQ(g_Settings.m_MaxUploads.load(), 17u);
}

TEST_F(OptionPagesTest, EveryPageShowsItsSettings) {
    g_Settings.m_ListenPort = 6346;
    g_Settings.m_LocalSpeed = 300;
    g_Settings.m_EnableReported = 1;
    // Loopback is stored while reporting is on, and the page shows it as stored.
    unsigned char address[4] = {127, 0, 0, 1};
    g_Settings.m_ReportedIP.Set(address);
    struct row {
        const char* page;
        int control;
        const char* shown;
    };
    const row rows[] = {
        {connectionsPage, IDC_GNU_MIN_CONNECTIONS, nullptr},
        {searchPage, IDC_GNU_MAX_RESULTS_OUT, nullptr},
        {networkPage, IDC_GNU_LISTEN_PORT, "6346"},
        {networkPage, IDC_GNU_REPORTED_IP, "127.0.0.1"},
        {transfersPage, IDC_GNU_MAX_DOWNLOADS, nullptr},
    };
    for (const row& r : rows) {
        HWND page = select(r.page);
        if (r.shown)
            EXPECT_EQ(textOf(page, r.control), r.shown);
        else
            EXPECT_FALSE(textOf(page, r.control).empty()) << r.page;
        // One image per page, named after the page title.
        keepShot((std::string("gnutella page ") + r.page).c_str());
    }
}

}  // namespace

}  // namespace vesk::gnutella::test

// The manager's folders, search and filters pages made from their templates
// and driven by message; what OK, Apply and Cancel leave in the manager.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "core/string.h"
#include "plugins/Ombrel/driveSpace.h"
#include "plugins/Ombrel/tests/pageFixture.h"

namespace vesk::ss::test {

namespace {

using vesk::testing::fileExists;
using vesk::testing::tempDir;
using vesk::testing::writeFile;

// These titles are how select() finds each page, and the pages test expects them in this order:
// folders, search, filters.
const char* const foldersPage = "Downloads";  // titles from the resource module
const char* const searchPage = "Protocols";
const char* const filtersPage = "Filters";

// Each test starts with the manager's three pages added to the options dialog. Calls go through
// two handles: managerObject reads filters and the result limit, and manager reads and sets the
// folders and the auto-connect flags.
class ManagerPagesTest : public pageFixture {
protected:
    void SetUp() override {
        pageFixture::SetUp();
        AddManagerPages();
    }

    // Returns the list box's entries in display order by asking for the count and then each
    // entry's text. A count of zero, or the -1 that LB_GETCOUNT returns on error, gives an empty
    // vector.
    std::vector<std::string> listed(HWND page, int list) {
        std::vector<std::string> entries;
        LRESULT count = SendDlgItemMessageA(page, list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[300] = {};
            SendDlgItemMessageA(page, list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    // Key -> friendly name, operator, field and operand of every filter.
    std::vector<std::string> filters() {
        // Joining the five parts with '|' lets a single vector comparison check both the order of
        // the filters and every field of each one. For example, a contains filter on "demo" reads
        // "demo8|demo|IN|File Name|demo".
        std::vector<std::string> all;
        for (const auto& f : managerObject->Filters())
            all.push_back(f->key + "|" + f->friendlyName + "|" + f->operatorName + "|" + f->fieldName + "|" +
                          vesk::ss::test::textOf(f->Operand()));
        return all;
    }
    // Reads the folder the manager has stored, not the text in the page's box. This lets a test
    // tell apart what was typed from what OK or Apply wrote.
    std::string folderOf(bool download) {
        char folder[260] = {};
        if (download)
            manager->GetDownloadDir(0, folder);
        else
            manager->GetTempDir(0, folder);
        return folder;
    }
};

// Exactly 1024 stays in the smaller unit, and only a count above 1024 moves up: 1025 bytes is
// 1025/1024 = 1.0009, shown as "1.00 KB". GB is the largest unit, so 2 TB shows as 2048.00 GB.
TEST(SizeTextTest, CountsAreShownInTheLargestUnitAbove1024) {
    struct row {
        double bytes;
        const char* text;
    };
    const row rows[] = {
        {0, "0.00 Bytes"},
        {1024, "1024.00 Bytes"},
        {1025, "1.00 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {1536.0 * 1024 * 1024, "1.50 GB"},
        {2.0 * 1024 * 1024 * 1024 * 1024, "2048.00 GB"},
    };
    for (const row& r : rows)
        EXPECT_EQ(SizeText(r.bytes), r.text) << r.bytes;
}

// A path that does not exist gives a single blank for both the free space and the drive size. An
// existing folder gives text with at least one digit in it.
TEST_F(ManagerPagesTest, FreeSpaceOfAMissingFolderIsOneBlank) {
    tempDir folder;
    EXPECT_EQ(FreeSpaceText(folder.path() + "\\missing"), " ");
    EXPECT_EQ(DriveSizeText(folder.path() + "\\missing"), " ");
    std::string free = FreeSpaceText(folder.path());
    EXPECT_NE(free, " ");
    EXPECT_NE(free.find_first_of("0123456789"), std::string::npos) << free;
}

// Checks each page's title, its icon resource, its dialog template and its procedure, in the order
// the pages were added. Every page sits at the top level (empty parent), takes its template from
// the language module, and uses the image index that AddIcon returns for its icon in the default
// module.
TEST_F(ManagerPagesTest, ThreePagesAreAddedAtTheTopLevel) {
    struct row {
        const char* title;
        int icon;
        int dialog;
        DLGPROC procedure;
    };
    const row rows[] = {
        {foldersPage, 150, 124, &FoldersPageProc},
        {searchPage, 321, 121, &SearchPageProc},
        {filtersPage, 142, 113, &FiltersPageProc},
    };
    std::vector<vesk::testing::optionsPage> pages = ui.optionsDialog().pages();
    ASSERT_EQ(pages.size(), std::size(rows));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].title, rows[i].title);
        EXPECT_EQ(pages[i].parent, "");
        EXPECT_EQ(pages[i].image, ui.control()->AddIcon(ui.defaultModule(), rows[i].icon)) << rows[i].title;
        EXPECT_EQ(pages[i].dialog, rows[i].dialog);
        EXPECT_EQ(pages[i].module, ui.languageModule());
        EXPECT_EQ(pages[i].procedure, rows[i].procedure);
    }
}

// A plain function can be installed as the tellUser hook, so the messages go to this global. A
// null text is recorded as an empty string.
std::vector<std::string> toldUser;
void recordTold(HWND, const char* text) { toldUser.push_back(text ? text : ""); }

// The result limit is read by its width: a number beyond it, or none, is
// refused with its reason and the limit stays.
TEST_F(ManagerPagesTest, TheSearchPageStoresOnOkAndApplyAndShowsTheManagerOnCancel) {
    // These values are seeded before the page is selected, so the page's first view must show 200,
    // start on and search off.
    managerObject->SetMaxSearchResults(200);
    managerObject->SetAutoConnectOnStart(true);
    managerObject->SetAutoConnectOnSearch(false);
    HWND page = select(searchPage);
    EXPECT_EQ(textOf(page, IDC_SS_MAX_RESULTS), "200");
    EXPECT_TRUE(checked(page, IDC_SS_AUTO_CONNECT_START));
    EXPECT_FALSE(checked(page, IDC_SS_AUTO_CONNECT_SEARCH));
    keepShot("manager page search");

    // In the commands pressed, 2 is Cancel, 1 is OK and 101 is Apply. The results and start/search
    // fields are what the manager must hold after that command.
    struct step {
        const char* typed;
        bool clickStart, clickSearch;
        WPARAM command;
        unsigned results;  // in the manager afterwards
        bool start, search;
        const char* shown;
        const char* told;  // why the number was refused; null: nothing told
    };
    // Trace: Cancel leaves 200/on/off. The second step toggles start off and search on, and OK
    // stores 350. 4294967296 is one past the largest unsigned value, so it is refused and the
    // limit stays, yet the start click in that step is still stored (start becomes true). The
    // empty text is refused the same way, while its click turns start off again. "0" is accepted.
    const step steps[] = {
        {"350", true, true, 2, 200, true, false, "200", nullptr},  // cancelled
        {"350", true, true, 1, 350, false, true, "350", nullptr},  // OK
        {"4294967295", false, true, 101, 4294967295u, false, false, "4294967295", nullptr},  // applied
        {"12", true, false, 2, 4294967295u, false, false, "4294967295", nullptr},
        {"4294967296", true, false, 1, 4294967295u, true, false, "4294967295",  // was stored as 0
         "Most results per search: \"4294967296\" is not a number from 0 to 4294967295, so it stays 4294967295."},
        {"", true, false, 101, 4294967295u, false, false, "4294967295",  // was stored as 0
         "Most results per search: \"\" is not a number from 0 to 4294967295, so it stays 4294967295."},
        {"0", false, false, 1, 0, false, false, "0", nullptr},
    };
    toldUser.clear();
    PageShell().tellUser = &recordTold;
    for (const step& s : steps) {
        type(page, IDC_SS_MAX_RESULTS, s.typed);
        if (s.clickStart)
            click(page, IDC_SS_AUTO_CONNECT_START);
        if (s.clickSearch)
            click(page, IDC_SS_AUTO_CONNECT_SEARCH);
        // Cleared right before the press, so only messages raised by this command are counted.
        toldUser.clear();
        press(s.command);
        EXPECT_EQ(toldUser, s.told ? std::vector<std::string>{s.told} : std::vector<std::string>{}) << s.typed;
        EXPECT_EQ(managerObject->GetMaxSearchResults(), s.results) << s.typed << " " << s.command;
        EXPECT_EQ(manager->GetAutoConnectOnStart(), s.start) << s.typed << " " << s.command;
        EXPECT_EQ(manager->GetAutoConnectOnSearch(), s.search) << s.typed << " " << s.command;
        // After every command the box shows the manager's value. A refused entry is replaced in
        // the box by the kept limit.
        EXPECT_EQ(textOf(page, IDC_SS_MAX_RESULTS), s.shown);
        EXPECT_EQ(checked(page, IDC_SS_AUTO_CONNECT_START), s.start);
    }
}

TEST_F(ManagerPagesTest, TheFiltersPageListsTwoOperatorsAndReplacesEveryFilterOnOk) {
    ref<Istring> three(new vesk::string("3"));
    // Three filters with three operators. The page lists only TEXTORDER in the in-order list and
    // IN in the contains list; the ">" filter on Size shows in neither list.
    ASSERT_TRUE(manager->AddFilterByName("live", "File Name", "TEXTORDER", value("live")));
    ASSERT_TRUE(manager->AddFilterByName("mp3", "File Name", "IN", value("mp3")));
    ASSERT_TRUE(manager->AddFilterByName("big", "Size", ">", value(three.get())));
    HWND page = select(filtersPage);
    EXPECT_EQ(listed(page, IDC_SS_IN_ORDER_LIST), std::vector<std::string>{"live"});
    EXPECT_EQ(listed(page, IDC_SS_CONTAINS_LIST), std::vector<std::string>{"mp3"}) << "no other operator";

    struct word {
        int edit, add;
        const char* typed;
    };
    // Afterwards the contains list holds four entries: mp3 from the manager, demo, mp3 typed
    // again, and " ogg\t". Empty or blank-only words add nothing to either list.
    const word words[] = {
        {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, "demo"},
        {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, ""},  // would hide every result: not added
        {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, "   "},  // blanks alone: not added, in either list
        {IDC_SS_IN_ORDER_WORD, IDC_SS_ADD_IN_ORDER, "\t \t"},
        {IDC_SS_IN_ORDER_WORD, IDC_SS_ADD_IN_ORDER, " "},
        {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, "mp3"},  // twice: one filter
        {IDC_SS_IN_ORDER_WORD, IDC_SS_ADD_IN_ORDER, "a b"},
        {IDC_SS_CONTAINS_WORD, IDC_SS_ADD_CONTAINS, " ogg\t"},  // blanks around a word stay
    };
    for (const word& w : words) {
        type(page, w.edit, w.typed);
        click(page, w.add);
    }
    EXPECT_EQ(listed(page, IDC_SS_CONTAINS_LIST).size(), 4u);
    // A start index of -1 searches the whole list for an entry beginning with "live" and selects
    // it, so the remove button acts on that entry.
    SendDlgItemMessageA(page, IDC_SS_IN_ORDER_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("live"));
    click(page, IDC_SS_REMOVE_IN_ORDER);
    EXPECT_EQ(listed(page, IDC_SS_IN_ORDER_LIST), std::vector<std::string>{"a b"});
    keepShot("manager page filters");
    EXPECT_EQ(filters().size(), 3u) << "nothing changes before OK";

    // OK replaces every filter with the page's lists. That drops "live" (removed on the page) and
    // "big" (never shown there), and the two mp3 entries become one filter. Each key is the word
    // followed by 8 for IN or 9 for TEXTORDER. The expected order is the keys' byte order.
    press(1);
    EXPECT_EQ(filters(), (std::vector<std::string>{" ogg\t8| ogg\t|IN|File Name| ogg\t", "a b9|a b|TEXTORDER|File Name|a b",
                                                   "demo8|demo|IN|File Name|demo", "mp38|mp3|IN|File Name|mp3"}));

    // Cancel shows the manager's filters again.
    type(page, IDC_SS_CONTAINS_WORD, "extra");
    click(page, IDC_SS_ADD_CONTAINS);
    press(2);
    // The list's order after Cancel is not checked, so it is compared as a set. "extra" is gone
    // because it was never stored.
    std::vector<std::string> contains = listed(page, IDC_SS_CONTAINS_LIST);
    EXPECT_EQ(std::set<std::string>(contains.begin(), contains.end()), (std::set<std::string>{" ogg\t", "demo", "mp3"}));
}

TEST_F(ManagerPagesTest, AWordIsCutTo254Characters) {
    HWND page = select(filtersPage);
    std::string longWord(300, 'w');
    // An EM_LIMITTEXT value of 0 lifts the edit box's own limit, so all 300 characters reach the
    // page. The page then keeps 254 of them.
    SendDlgItemMessageA(page, IDC_SS_CONTAINS_WORD, EM_LIMITTEXT, 0, 0);
    type(page, IDC_SS_CONTAINS_WORD, longWord);
    click(page, IDC_SS_ADD_CONTAINS);
    ASSERT_EQ(listed(page, IDC_SS_CONTAINS_LIST).size(), 1u);
    EXPECT_EQ(listed(page, IDC_SS_CONTAINS_LIST)[0], std::string(254, 'w'));
    press(101);
    ASSERT_EQ(filters().size(), 1u);
    // The key is the 254-character word plus "8", so it is 255 characters long.
    EXPECT_EQ(managerObject->Filters()[0]->key, std::string(254, 'w') + "8");
}

TEST_F(ManagerPagesTest, TheFoldersPageShowsStoresAndRestoresBothFolders) {
    tempDir download, temp, other;
    ASSERT_TRUE(manager->SetDownloadDir(download.path().c_str()));
    // The manager accepts a temporary folder that does not exist; the page then shows a blank for
    // its free space.
    ASSERT_TRUE(manager->SetTempDir((temp.path() + "\\missing").c_str()));
    HWND page = select(foldersPage);
    EXPECT_EQ(textOf(page, IDC_SS_DOWNLOAD_DIR), download.path());
    expectFreeSpaceShown(textOf(page, IDC_SS_DOWNLOAD_FREE), download.path());
    EXPECT_NE(textOf(page, IDC_SS_DOWNLOAD_FREE), " ");
    EXPECT_EQ(textOf(page, IDC_SS_TEMP_DIR), temp.path() + "\\missing");
    EXPECT_EQ(textOf(page, IDC_SS_TEMP_FREE), " ") << "a folder that does not exist";
    // AutoComplete was recorded twice, each time with 1.
    EXPECT_EQ(recorded("IUIControl::AutoComplete"),
              (std::vector<std::string>{"IUIControl::AutoComplete|1", "IUIControl::AutoComplete|1"}));
    keepShot("manager page folders");

    // Cancel puts the stored folders back into both boxes and writes nothing.
    type(page, IDC_SS_DOWNLOAD_DIR, other.path());
    type(page, IDC_SS_TEMP_DIR, temp.path());
    press(2);
    EXPECT_EQ(textOf(page, IDC_SS_DOWNLOAD_DIR), download.path()) << "Cancel shows the manager's folders";
    EXPECT_EQ(textOf(page, IDC_SS_TEMP_DIR), temp.path() + "\\missing");
    EXPECT_EQ(folderOf(true), download.path());

    // OK stores both typed folders, including the temporary one, which changes from the missing
    // path to an existing one.
    type(page, IDC_SS_DOWNLOAD_DIR, other.path());
    type(page, IDC_SS_TEMP_DIR, temp.path());
    press(1);
    EXPECT_EQ(folderOf(true), other.path());
    EXPECT_EQ(folderOf(false), temp.path());
}

// The browse hook records the folder the browser starts at and returns browserAnswer; an empty
// answer is taken as the user cancelling.
std::string browserStart;
std::string browserAnswer;
std::string recordBrowser(HWND, const std::string& start) {
    browserStart = start;
    return browserAnswer;
}

TEST_F(ManagerPagesTest, BrowsingPutsTheChosenFolderIntoItsBox) {
    tempDir download, chosen;
    manager->SetDownloadDir(download.path().c_str());
    // The temporary folder is cleared so that neither box starts with a stored folder of its own.
    manager->SetTempDir("");
    PageShell().browseForFolder = &recordBrowser;
    HWND page = select(foldersPage);
    struct row {
        int browse, combo, space;
        const char* started;
    };
    const row rows[] = {{IDC_SS_BROWSE_DOWNLOAD, IDC_SS_DOWNLOAD_DIR, IDC_SS_DOWNLOAD_FREE, ""},
                        {IDC_SS_BROWSE_TEMP, IDC_SS_TEMP_DIR, IDC_SS_TEMP_FREE, ""}};
    // For each box, a cancelled browse keeps the typed text, and a chosen folder replaces it and
    // refreshes the free space beside it. The drop-down still holds exactly one item afterwards.
    for (const row& r : rows) {
        browserAnswer = "";  // the user cancels
        type(page, r.combo, "typed");
        click(page, r.browse);
        EXPECT_EQ(textOf(page, r.combo), "typed");
        browserAnswer = chosen.path();
        click(page, r.browse);
        EXPECT_EQ(textOf(page, r.combo), chosen.path());
        expectFreeSpaceShown(textOf(page, r.space), chosen.path());
        EXPECT_EQ(SendDlgItemMessageA(page, r.combo, CB_GETCOUNT, 0, 0), 1);
    }
    // The browser starts at the manager's stored download folder, not at the chosen folder now in
    // the box.
    click(page, IDC_SS_BROWSE_DOWNLOAD);
    EXPECT_EQ(browserStart, download.path()) << "the browser starts at the manager's folder";
    EXPECT_EQ(folderOf(true), download.path()) << "stored only on OK";
}

TEST_F(ManagerPagesTest, EmptyingTheTemporaryFolderDeletesItsFilesAsStoredAndRefusesWhatItMustNot) {
    tempDir root;
    std::string temp = root.path() + "\\temp";
    ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((temp + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root.path() + "\\keep").c_str(), nullptr));
    const std::string files[] = {temp + "\\a.part", temp + "\\sub\\b.part"};
    const std::string kept = root.path() + "\\keep\\c.mp3";
    // Puts back the two partial files inside the temporary folder and the file outside it, so each
    // refusal below starts with all three on disk.
    auto fill = [&] {
        for (const std::string& f : files)
            ASSERT_TRUE(writeFile(f, "partial"));
        ASSERT_TRUE(writeFile(kept, "mine"));
    };
    fill();
    toldUser.clear();
    PageShell().tellUser = &recordTold;
    manager->SetDownloadDir((root.path() + "\\keep").c_str());
    manager->SetTempDir(temp.c_str());
    HWND page = select(foldersPage);

    // Only the stored temporary folder is emptied. The files in it and in its subfolder go, the
    // subfolder itself stays, and nothing is told to the user.
    type(page, IDC_SS_TEMP_DIR, root.path() + "\\keep");  // typed, not stored
    click(page, IDC_SS_EMPTY_TEMP);
    for (const std::string& f : files)
        EXPECT_FALSE(fileExists(f)) << f;
    EXPECT_TRUE(fileExists(kept)) << "the stored folder is emptied, not the typed one";
    EXPECT_TRUE(fileExists(temp + "\\sub\\")) << "folders stay";
    EXPECT_TRUE(toldUser.empty());

    struct refusal {
        const char* why;
        std::string temp;
        std::string download;
        std::string share;
    };
    // Each case must produce exactly one message and delete nothing: no temporary folder set, a
    // drive's root, a folder that holds the download folder, and a folder that holds a share.
    const refusal refusals[] = {
        {"not set", "", root.path() + "\\keep", ""},
        {"a drive's root", "C:\\", root.path() + "\\keep", ""},
        {"holds the download folder", root.path(), temp + "\\sub", ""},
        {"holds a share", root.path(), "", root.path() + "\\keep"},
    };
    for (const refusal& r : refusals) {
        fill();
        // Loading a share file that does not exist leaves no shares, so a share from an earlier
        // case cannot affect this one.
        shareObject->LoadShareFile((root.path() + "\\none.ini").c_str());  // no shares
        if (!r.share.empty())
            shareObject->AddShare(r.share.c_str(), false);
        manager->SetTempDir(r.temp.c_str());
        manager->SetDownloadDir(r.download.c_str());
        toldUser.clear();
        click(page, IDC_SS_EMPTY_TEMP);
        EXPECT_EQ(toldUser.size(), 1u) << r.why;
        for (const std::string& f : files)
            EXPECT_TRUE(fileExists(f)) << r.why << ": " << f;
        EXPECT_TRUE(fileExists(kept)) << r.why;
    }
}

}  // namespace

}  // namespace vesk::ss::test

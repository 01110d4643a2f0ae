// The settings file as the store writes and reads it through the file
// target: exact bytes, every type back equal, damaged files kept aside and
// failed writes that leave the old file whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <cfloat>
#include <climits>
#include <optional>
#include <string>

#include "plugins/persist/tests/persistTestSupport.h"
#include "testing/sampleSettings.h"
#include "testing/testPaths.h"
#include "vesk/containers.h"
#include "vesk/data.h"

namespace vesk::svctest {
namespace {

using vesk::testing::fileExists;
using vesk::testing::readFile;
using vesk::testing::tempDir;
using vesk::testing::writeFile;

// The sample text is exactly what the store writes for the three values set in
// TwoGroupsAreWrittenExactly; other tests cut it in half or put bytes before it.
const std::string& nineLines = vesk::testing::sampleSettingsText;

bool loggedContaining(const std::string& part) { return loggedCount(part) > 0; }

// Each test gets a folder; the store lets go of its file before the folder
// is removed.
class SettingsFile : public ::testing::Test {
protected:
    // store() returns the host's one settings service, which outlives the test; a pathless target
    // makes it let go of any file in the folder that tempDir then removes.
    void TearDown() override { detachStore(); }
    tempDir dir;
};

TEST_F(SettingsFile, TwoGroupsAreWrittenExactly) {
    std::string path = dir.file("vesk.egg");
    // Each owner's name becomes its group's element name in the file, so the two owners here give
    // two groups.
    persist::Isettings* s = storeOn(path);
    IentityToken* gnutella = ownerNamed("zUdoradur");
    s->setValue("Gnutella_ReportedPort", value(static_cast<unsigned short>(6346)), gnutella);
    s->setValue("Gnutella_ConnectString", value("GNUTELLA CONNECT/0.4\n\n"), gnutella);
    s->setValue("SaveOnExit", value(1L), ownerNamed("UI"));
    ASSERT_TRUE(s->save());
    // The comparison is byte for byte: line ends, indents, order and the encoded connect string
    // must all match the sample text.
    EXPECT_EQ(readFile(path), nineLines);
    EXPECT_FALSE(fileExists(path + ".new")) << "no temporary file left behind";

    // Switching the store to another path leaves only what is set afterwards; the expected text
    // shows the layout: the root, a tab before the group, two tabs before each value, CR LF after
    // every line.
    storeOn(dir.file("five.egg"))->setValue("X", value(5L), ownerNamed("UI"));
    ASSERT_TRUE(store()->save());
    EXPECT_EQ(readFile(dir.file("five.egg")),
              "<vesk_settings>\r\n\t<UI>\r\n\t\t<X>(long)5</X>\r\n\t</UI>\r\n</vesk_settings>\r\n");
}

TEST_F(SettingsFile, EveryTypeReadsBackEqual) {
    std::string path = dir.file("vesk.egg");
    IentityToken* owner = ownerNamed("round trip");
    std::string high;
    // Every byte from 0x80 to 0xFF, after blanks, '%', a line feed, quotes, '=', '<', '>' and '#',
    // so the one string passes through every kind of byte the encoding has to carry.
    for (int c = 0x80; c <= 0xFF; ++c)
        high += static_cast<char>(c);
    const std::string text = "a b%c\n\"=\"<tag>#" + high;
    // One value per type, each at an edge of its range or a NUL char, so any cut or rounded read
    // shows as a different payload.
    struct {
        const char* key;
        value v;
    } values[] = {
        {"char", value('\0')}, {"char2", value('A')}, {"uchar", value(static_cast<unsigned char>(0xFF))},
        {"short", value(static_cast<short>(SHRT_MIN))}, {"ushort", value(static_cast<unsigned short>(USHRT_MAX))},
        {"long", value(LONG_MIN)}, {"ulong", value(ULONG_MAX)}, {"longlong", value(LLONG_MIN)},
        {"ulonglong", value(ULLONG_MAX)}, {"float", value(1.5f)}, {"double", value(-DBL_MAX)},
        {"string", value(text.c_str())},
    };
    persist::Isettings* s = storeOn(path);
    for (const auto& v : values)
        s->setValue(v.key, v.v, owner);
    ASSERT_TRUE(s->save());

    // A fresh target read from the saved file replaces the store's values, so every getValue below
    // returns what came from disk.
    s = storeOn(path);
    for (const auto& v : values) {
        value back = s->getValue(v.key, value(), owner);
        // A C string is written with the string tag and read back as a string object, so only its
        // text can be compared; every other type must come back with the same code and the same
        // raw payload bits.
        if (v.v.code == vt::cString) {
            EXPECT_EQ(back.code, vt::stringObject);
            EXPECT_EQ(textOf(back), text);
        } else {
            EXPECT_EQ(back.code, v.v.code) << v.key;
            EXPECT_EQ(back.payload.raw, v.v.payload.raw) << v.key;
        }
    }
}

TEST_F(SettingsFile, ReadValuesBelongToTheOwnerNamedByTheirGroup) {
    std::string path = dir.file("vesk.egg");
    // The group holds a key written twice, a value with no tag and a string with unencoded high
    // bytes, to show how each is read.
    ASSERT_TRUE(writeFile(path,
                          "<vesk_settings>\r\n\t<zUdoradur>\r\n"
                          "\t\t<Gnutella_ListenPort>(long)6346</Gnutella_ListenPort>\r\n"
                          "\t\t<Twice>(long)1</Twice>\r\n\t\t<Twice>(long)2</Twice>\r\n"
                          "\t\t<Untagged>abc</Untagged>\r\n"
                          "\t\t<Raw>(string)\xe9t\xe9</Raw>\r\n"
                          "\t</zUdoradur>\r\n</vesk_settings>\r\n"));
    persist::Isettings* s = storeOn(path);
    IentityToken* owner = ownerNamed("zUdoradur");
    EXPECT_EQ(s->getValue("Gnutella_ListenPort", value(1L), owner).asLong(), 6346);
    EXPECT_EQ(s->getValue("Twice", value(9L), owner).asLong(), 2) << "the one read last";
    EXPECT_EQ(s->getValue("Untagged", value(9L), owner).asLong(), 9) << "no tag: no value";
    EXPECT_EQ(textOf(s->getValue("Raw", value(), owner)), "\xe9t\xe9") << "unencoded high bytes read back";
    // A value belongs to the owner whose name is its group's element name; any other owner gets
    // its own default.
    EXPECT_EQ(s->getValue("Gnutella_ListenPort", value(1L), ownerNamed("someone else")).asLong(), 1);
}

// A number that does not fit its type is read as absent, so the reader's
// default applies and the next save writes that, never the number cut.
TEST_F(SettingsFile, ANumberThatDoesNotFitItsTypeIsReadAsAbsent) {
    std::string path = dir.file("vesk.egg");
    // 99999 is past a ushort and a ulonglong takes no '-' sign, so both texts are refused while
    // 6347 in the same group is taken.
    ASSERT_TRUE(writeFile(path,
                          "<vesk_settings>\r\n\t<zUdoradur>\r\n"
                          "\t\t<Gnutella_ListenPort>(ushort)99999</Gnutella_ListenPort>\r\n"
                          "\t\t<Gnutella_ReportedPort>(ushort)6347</Gnutella_ReportedPort>\r\n"
                          "\t\t<Count>(ulonglong)-5</Count>\r\n"
                          "\t</zUdoradur>\r\n</vesk_settings>\r\n"));
    persist::Isettings* s = storeOn(path);
    IentityToken* owner = ownerNamed("zUdoradur");
    // The refused value counts as absent, so the caller's default comes back with its own type,
    // ushortV, and value.
    value port = s->getValue("Gnutella_ListenPort", value(static_cast<unsigned short>(6346)), owner);
    EXPECT_EQ(port.code, vt::ushortV);
    EXPECT_EQ(port.asUshort(), 6346);
    EXPECT_EQ(s->getValue("Gnutella_ReportedPort", value(static_cast<unsigned short>(1)), owner).asUshort(), 6347);
    EXPECT_EQ(s->getValue("Count", value(9ULL), owner).asUlongLong(), 9u);
    EXPECT_EQ(loggedCount("PERSIST: " + path +
                          " zUdoradur.Gnutella_ListenPort holds (ushort)99999, no number of its type: read as absent"),
              1u);
    EXPECT_EQ(loggedCount("PERSIST: " + path + " zUdoradur.Count holds (ulonglong)-5, no number of its type: read as absent"),
              1u);
    EXPECT_EQ(loggedCount("zUdoradur.Gnutella_ReportedPort"), 0u) << "what fits is not told";
    EXPECT_FALSE(fileExists(path + ".bad")) << "a value that does not fit is no damage to the file";

    // The save writes the default 6346 that getValue left in the store, replacing 99999 rather
    // than writing it cut to fit.
    ASSERT_TRUE(s->save());
    std::string saved = readFile(path);
    EXPECT_NE(saved.find("<Gnutella_ListenPort>(ushort)6346</Gnutella_ListenPort>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Gnutella_ReportedPort>(ushort)6347</Gnutella_ReportedPort>"), std::string::npos);
}

TEST_F(SettingsFile, AStoreWithoutValuesLeavesTheFileAlone) {
    std::string path = dir.file("vesk.egg");
    // The file's only value has no tag, so the store reads nothing from it; the text has no line
    // ends, so any rewrite by the store would change its bytes.
    const std::string untagged = "<vesk_settings><UI><X>abc</X></UI></vesk_settings>";
    ASSERT_TRUE(writeFile(path, untagged));
    persist::Isettings* s = storeOn(path);
    EXPECT_TRUE(s->save());
    EXPECT_EQ(readFile(path), untagged);

    // Setting and then removing the one value leaves the store empty again, and a save of an empty
    // store still keeps the file's bytes.
    s->setValue("Y", value(1L), ownerNamed("UI"));
    EXPECT_TRUE(s->removeValue("Y", ownerNamed("UI")));
    EXPECT_TRUE(s->save()) << "emptied by removeValue: saved as nothing";
    EXPECT_EQ(readFile(path), untagged);
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileWhole) {
    std::string path = dir.file("vesk.egg");
    persist::Isettings* s = storeOn(path);
    s->setValue("SaveOnExit", value(1L), ownerNamed("UI"));
    ASSERT_TRUE(s->save());
    const std::string before = readFile(path);

    s->setValue("Other", value(2L), ownerNamed("UI"));
    // A folder at the ".new" path stands where the temporary file must go, so the save fails
    // before the settings file is touched.
    ASSERT_TRUE(CreateDirectoryA((path + ".new").c_str(), nullptr)) << "the temporary file cannot be made";
    EXPECT_FALSE(s->save());
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(loggedContaining("could not write " + path));

    // With the folder gone, the same store saves the value still pending from before.
    ASSERT_TRUE(RemoveDirectoryA((path + ".new").c_str()));
    EXPECT_TRUE(s->save());
    EXPECT_NE(readFile(path).find("<Other>(long)2</Other>"), std::string::npos);
}

TEST_F(SettingsFile, ADamagedFileIsKeptAsideAndNeverOverwritten) {
    std::string path = dir.file("vesk.egg");
    // Half the sample text ends inside an element, so it is no whole document and the read sets it
    // aside.
    const std::string damaged = nineLines.substr(0, nineLines.size() / 2);
    ASSERT_TRUE(writeFile(path, damaged));
    persist::Isettings* s = storeOn(path);
    EXPECT_EQ(s->getValue("SaveOnExit", value(7L), ownerNamed("UI")).asLong(), 7) << "defaults";
    EXPECT_EQ(readFile(path + ".bad"), damaged);
    // The damaged file is moved, not copied: nothing is left at the settings path until a save.
    EXPECT_FALSE(fileExists(path));
    EXPECT_TRUE(loggedContaining("kept as " + path + ".bad"));

    // The save writes a fresh file at the path from the values the store now holds; the ".bad"
    // file keeps the damaged bytes.
    ASSERT_TRUE(s->save());
    EXPECT_NE(readFile(path).find("<SaveOnExit>(long)7</SaveOnExit>"), std::string::npos);
    EXPECT_EQ(readFile(path + ".bad"), damaged);

    // When it cannot be moved aside, nothing is written over it.
    ASSERT_TRUE(writeFile(path, damaged));
    // A folder with a file inside now sits at the ".bad" path, so the damaged file cannot be moved
    // there; the store then refuses to save and the damaged bytes stay at the path.
    ASSERT_TRUE(DeleteFileA((path + ".bad").c_str()));
    ASSERT_TRUE(CreateDirectoryA((path + ".bad").c_str(), nullptr));
    ASSERT_TRUE(writeFile(path + ".bad\\inside", "x"));
    s = storeOn(path);
    s->setValue("SaveOnExit", value(1L), ownerNamed("UI"));
    EXPECT_FALSE(s->save());
    EXPECT_EQ(readFile(path), damaged);
}

// Editors may put a byte-order mark before the text; the settings after it
// are whole and must be read, not set aside.
TEST_F(SettingsFile, AByteOrderMarkIsNoDamage) {
    std::string path = dir.file("vesk.egg");
    // The three bytes EF BB BF come before the sample text, the one place the mark may stand.
    ASSERT_TRUE(writeFile(path, "\xEF\xBB\xBF" + nineLines));
    persist::Isettings* s = storeOn(path);
    EXPECT_EQ(s->getValue("SaveOnExit", value(0L), ownerNamed("UI")).asLong(), 1);
    EXPECT_EQ(s->getValue("Gnutella_ReportedPort", value(0L), ownerNamed("zUdoradur")).asUshort(), 6346);
    EXPECT_FALSE(fileExists(path + ".bad"));
}

// Holds a file against any other opening while it lives, as another
// program can.
class heldFile {
public:
    // Share mode 0 denies every other open of the file while the handle lives; with hold false no
    // handle is made and held() reports false.
    heldFile(const std::string& path, bool hold) {
        if (hold)
            handle_ = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~heldFile() { release(); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // The handle is set back to invalid after closing, so a release followed by the destructor
    // closes it only once.
    void release() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Whenever the file gives no settings (missing, empty, damaged, held by
// another program) the store starts from the default text of the resource
// module beside it, as a first start after the reset tool does, and says
// so in one line. Only a file whose settings are known to be gone is
// replaced by the next save; a file that reads is taken as it is.
TEST_F(SettingsFile, EveryFileThatGivesNoSettingsStartsFromTheModulesDefaultText) {
    // 4096 bytes from a fixed seed, so each run sees the same noise; the shift keeps the high bits
    // of each step.
    std::string noise(4096, '\0');
    unsigned seed = 12345;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    // A whole document with one value that differs from the default text, so a read that took the
    // defaults would show.
    const std::string ownText = "<vesk_settings>\r\n\t<UI>\r\n\t\t<SaveOnExit>(long)0</SaveOnExit>\r\n\t</UI>\r\n"
                                "</vesk_settings>\r\n";
    // A group that no module keeps; only the last case puts it in the file.
    const std::string elsewhere = "<Elsewhere>\r\n\t\t<Colour>(long)5</Colour>\r\n\t</Elsewhere>";
    // replaced: the save writes the path; keptAsBad: the file was moved to ".bad" at the read;
    // neverWritten: the save fails and leaves the file as it was.
    enum class atSave { replaced, keptAsBad, neverWritten };
    struct {
        const char* name;
        std::optional<std::string> before;
        bool held;
        const char* logged;  // what the line says happened; null: no line
        atSave saved;
        bool keepsElsewhere = false;  // the file's group no module keeps is saved too
    } cases[] = {
        {"missing", std::nullopt, false, " is missing", atSave::replaced},
        {"empty", "", false, " is empty", atSave::replaced},
        {"random bytes", noise, false, " could not be read; kept as ", atSave::keptAsBad},
        {"cut short", nineLines.substr(0, nineLines.size() / 2), false, " could not be read; kept as ",
         atSave::keptAsBad},
        {"another program's XML", "<configuration>\r\n\t<item>b</item>\r\n</configuration>\r\n", false,
         " could not be read; kept as ", atSave::keptAsBad},
        {"held by another program", nineLines, true, " could not be opened", atSave::neverWritten},
        // The run-time's text mode ends the read at a Ctrl-Z: the file is there and
        // not empty, but its read gives nothing.
        {"read gives nothing", "\x1A" + nineLines, false, " was opened but could not be read",
         atSave::neverWritten},
        {"a file that reads", ownText, false, nullptr, atSave::replaced},
        // Whole documents that hold nothing a module keeps opened a bare
        // window at every start, and the exit left them as they were.
        {"only the root", "<vesk_settings></vesk_settings>", false, " held no settings", atSave::replaced},
        {"the root and an empty group", "<vesk_settings><UI></UI></vesk_settings>", false, " held no settings",
         atSave::replaced},
        {"groups without values",
         "<vesk_settings>\r\n\t<UI>\r\n\t\t<SaveOnExit>0</SaveOnExit>\r\n\t</UI>\r\n\t<zUdoradur></zUdoradur>\r\n"
         "</vesk_settings>\r\n",
         false, " held no settings", atSave::replaced},
        {"unknown groups only", "<vesk_settings>\r\n\t" + elsewhere + "\r\n</vesk_settings>\r\n", false,
         " held no settings", atSave::replaced, true},
    };
    // Each case has its own client folder holding a copy of the staged rsrc.vkm under plugins,
    // since the default text comes from the module beside the settings file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tempDir client;
        std::string module = client.file("plugins\\rsrc.vkm");
        ASSERT_TRUE(CreateDirectoryA(client.file("plugins").c_str(), nullptr));
        // The TRUE argument makes the copy fail if the destination exists, which in a fresh folder
        // it never should.
        ASSERT_TRUE(CopyFileA((vesk::testing::stageDir() + "\\plugins\\rsrc.vkm").c_str(), module.c_str(), TRUE));
        std::string path = client.file("vesk.egg");
        if (c.before) {
            ASSERT_TRUE(writeFile(path, *c.before));
        }
        // Only the held case opens the file, without sharing, before the store reads it, so that
        // read cannot open the file.
        heldFile holder(path, c.held);
        ASSERT_EQ(holder.held(), c.held);
        persist::Isettings* s = storeOn(path);
        holder.release();  // the refusal below is the store's own, not the hold's
        // Both reads ask with a default of 7; a value from the file or from the default text
        // replaces it.
        long saveOnExit = s->getValue("SaveOnExit", value(7L), ownerNamed("UI")).asLong();
        long dockArea = s->getValue("HostWnd.DockArea", value(7L), ownerNamed("UI")).asLong();
        // A file that reads gives its own SaveOnExit 0, keeps the caller's 7 for the dock area,
        // stays byte for byte and produces no log line naming its path.
        if (!c.logged) {
            EXPECT_EQ(saveOnExit, 0);
            EXPECT_EQ(dockArea, 7) << "nothing of the defaults is mixed in";
            EXPECT_EQ(readFile(path), *c.before);
            EXPECT_FALSE(fileExists(path + ".bad"));
            EXPECT_EQ(loggedCount(path), 0u);
            detachStore();
            continue;
        }
        // Values taken from the module's default text: SaveOnExit 1, HostWnd.DockArea 3 and a
        // Gnutella_ListenPort of 6346.
        EXPECT_EQ(saveOnExit, 1);
        EXPECT_EQ(dockArea, 3);
        EXPECT_EQ(s->getValue("Gnutella_ListenPort", value(1L), ownerNamed("zUdoradur")).asUshort(), 6346);
        EXPECT_EQ(loggedCount(path), 1u) << "one line tells what happened";
        // Together with the single line naming the path, these two counts show that one line both
        // tells what happened and names the module whose defaults were taken.
        EXPECT_EQ(loggedCount(std::string("PERSIST: ") + path + c.logged), 1u);
        EXPECT_EQ(loggedCount(", starting from the default settings of " + module), 1u);
        if (c.saved == atSave::keptAsBad) {
            EXPECT_EQ(readFile(path + ".bad"), *c.before);
            EXPECT_FALSE(fileExists(path));
        } else {
            EXPECT_FALSE(fileExists(path + ".bad"));
            // In the replaced and neverWritten cases the read leaves the file as it found it:
            // present if the case wrote one, absent for the missing case.
            EXPECT_EQ(fileExists(path), c.before.has_value()) << "nothing written before a save";
        }
        // The held file and the Ctrl-Z file could not be read, so their settings are unknown and
        // the store refuses to save over them.
        if (c.saved == atSave::neverWritten) {
            EXPECT_FALSE(s->save());
            EXPECT_EQ(readFile(path), *c.before) << "settings nobody could read are never written over";
            detachStore();
            continue;
        }
        // A getValue with a default leaves that default in the store: where the file had no
        // Elsewhere group, Colour is saved as 7, as the checks below show.
        EXPECT_EQ(s->getValue("Colour", value(7L), ownerNamed("Elsewhere")).asLong(), c.keepsElsewhere ? 5 : 7);
        ASSERT_TRUE(s->save());
        std::string saved = readFile(path);
        EXPECT_NE(saved.find("<HostWnd.DockArea>(long)3</HostWnd.DockArea>"), std::string::npos);
        EXPECT_NE(saved.find("<Gnutella_ListenPort>(ushort)6346</Gnutella_ListenPort>"), std::string::npos);
        EXPECT_NE(saved.find("<Colour>(long)" + std::string(c.keepsElsewhere ? "5" : "7") + "</Colour>"),
                  std::string::npos);
        // The saved text must end with the root's end tag and CR LF, so it is checked with compare
        // at the tail, with a length guard first.
        const std::string end = "</vesk_settings>\r\n";
        EXPECT_TRUE(saved.size() > end.size() && saved.compare(saved.size() - end.size(), end.size(), end) == 0);
        detachStore();
    }
}

// Settings that could not be read at the start are unknown, not absent:
// the defaults must not be saved over them.
TEST_F(SettingsFile, AFileThatCouldNotBeOpenedIsNeverOverwritten) {
    std::string path = dir.file("vesk.egg");
    ASSERT_TRUE(writeFile(path, nineLines));
    // The file is held without sharing only while storeOn reads it; once the handle is closed, the
    // failed save below is the store's own refusal.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    persist::Isettings* s = storeOn(path);
    ASSERT_TRUE(CloseHandle(held));
    EXPECT_EQ(s->getValue("SaveOnExit", value(0L), ownerNamed("UI")).asLong(), 0) << "defaults";

    EXPECT_FALSE(s->save());
    EXPECT_EQ(readFile(path), nineLines);
    EXPECT_TRUE(loggedContaining(path + " could not be opened"));
}

// A key or owner name that no element can carry must not spoil the file
// for every other setting at the next start.
TEST_F(SettingsFile, NamesNoElementCanCarryAreLeftOut) {
    std::string path = dir.file("vesk.egg");
    persist::Isettings* s = storeOn(path);
    // The one valid key, saved alongside keys that must be left out, so the saved text shows
    // exactly what was dropped.
    s->setValue("Kept", value(1L), ownerNamed("UI"));
    // The parser drops '"' and '=' from a name and takes "<!" for a comment:
    // written, "Kept=" would come back as "Kept", over that key's value.
    for (const char* key : {"a/b", "a<b", "a>b", "tab\tkey", "line\r\nkey", "", "Kept=", "Kept\"", "!Kept"})
        s->setValue(key, value(2L), ownerNamed("UI"));
    // An owner name with '/' cannot be a group's element name, so its value is left out as well.
    s->setValue("Key", value(3L), ownerNamed("odd/owner"));
    ASSERT_TRUE(s->save());
    // Only "Kept" is written, with its first value 1: neither "Kept=" nor "Kept\"" came back over
    // it.
    EXPECT_EQ(readFile(path), "<vesk_settings>\r\n\t<UI>\r\n\t\t<Kept>(long)1</Kept>\r\n\t</UI>\r\n</vesk_settings>\r\n");

    // Reading the file again shows it is whole: the value is there and nothing was set aside.
    s = storeOn(path);
    EXPECT_EQ(s->getValue("Kept", value(0L), ownerNamed("UI")).asLong(), 1);
    EXPECT_FALSE(fileExists(path + ".bad"));
}

TEST_F(SettingsFile, TargetHandsOverGroupsInOrderAndPairsAsRead) {
    std::string path = dir.file("t.egg");
    // Group b comes first in the file and holds k2 twice, so the output shows both the group order
    // and how duplicates are kept.
    ASSERT_TRUE(writeFile(path,
                          "<vesk_settings><b><k2>(long)1</k2><k1>(long)2</k1><k2>(long)3</k2></b>"
                          "<a><z>(string)x</z></a></vesk_settings>"));
    ref<persist::IpersistTarget> target = targetFor(path);
    // getValues gives a vector of trios: group name, key and value, each as a value.
    ref<Ivector> all(target->getValues());
    ASSERT_TRUE(all);
    std::string seen;
    for (unsigned i = 0; i < all->size(); ++i) {
        Itrio* t = interfaceCast<Itrio>(all->at(i).asGeneric());
        ASSERT_TRUE(t);
        value v = t->getThird();
        seen += textOf(t->getFirst()) + "." + textOf(t->getSecond()) + "=" +
                (v.code == vt::longV ? std::to_string(v.asLong()) : textOf(v)) + " ";
    }
    // Groups come out by name, a before b, though b is first in the file; each group's pairs keep
    // the file's order, duplicate k2 included.
    EXPECT_EQ(seen, "a.z=x b.k2=1 b.k1=2 b.k2=3 ");

    // After close the target hands out no values, and setValue fails both with a null group and
    // with an empty value.
    EXPECT_TRUE(target->close());
    EXPECT_EQ(target->getValues(), nullptr);
    EXPECT_FALSE(target->setValue(nullptr, "k", value(1L)));
    EXPECT_FALSE(target->setValue("g", "k", value()));
}

TEST_F(SettingsFile, TargetsThatHoldNothing) {
    loadServiceModules();
    Ifactory* f = moduleHost::instance().factory();
    IentityToken* owner = moduleHost::instance().owner();
    // A file target made without a path accepts values but has nowhere to write them.
    ref<persist::IpersistTarget> pathless(
        interfaceCast<persist::IpersistTarget>(f->create(f->findClass("vesk::persist::persistTargetFile"), owner)));
    ASSERT_TRUE(pathless);
    EXPECT_TRUE(pathless->setValue("g", "k", value(1L)));
    EXPECT_FALSE(pathless->save()) << "nowhere to write";

    for (bool withValue : {false, true}) {
        // The SQL target, made with or without a value, refuses every call, and a create with two
        // values gives no object at all.
        unsigned long sqlClass = f->findClass("vesk::persist::persistTargetSQL");
        Igeneric* made = withValue ? f->create1(sqlClass, owner, value("ignored")) : f->create(sqlClass, owner);
        ref<persist::IpersistTarget> sql(interfaceCast<persist::IpersistTarget>(made));
        ASSERT_TRUE(sql);
        EXPECT_FALSE(sql->setValue("g", "k", value(1L)));
        EXPECT_FALSE(sql->close());
        EXPECT_EQ(sql->getValues(), nullptr);
        EXPECT_FALSE(sql->save());
        EXPECT_EQ(f->create2(sqlClass, owner, value(1L), value(2L)), nullptr);
    }
}

}  // namespace
}  // namespace vesk::svctest

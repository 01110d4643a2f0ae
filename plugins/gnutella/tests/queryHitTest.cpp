// Reading Query Hits: records, trailer, vendor, push and the faults that
// end a hit early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/gnutella/queryHitParser.h"
#include "plugins/gnutella/tests/craftedHits.h"

namespace vesk::gnutella::test {
namespace {

using names = std::vector<std::string>;

// Each record is index, size, name and extension text, the form every table row below uses; three
// plain names with no extensions give the baseline hit.
std::vector<craftedRecord> threeRecords() {
    return {{1, 1000, "one.mp3", ""}, {2, 2000, "two.mp3", ""}, {3, 3000, "three.mp3", ""}};
}

// An empty trailer is the default, so the hit goes straight from its records to the servent
// identifier, which the table calls "no trailer".
craftedHit hitWith(std::vector<craftedRecord> records, bytes trailer = {}) {
    craftedHit h;
    h.records = std::move(records);
    h.trailer = std::move(trailer);
    return h;
}

// Overwrites all four address bytes; rows pass 0, 0, 0, 0 to build a hit that reports no address,
// which makes a push needed when the hit is well formed.
craftedHit fromAddress(craftedHit h, unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    h.address[0] = a;
    h.address[1] = b;
    h.address[2] = c;
    h.address[3] = d;
    return h;
}

// Sets the record count apart from the records, so the count can claim more records than were
// crafted and the parser must read on into the bytes that follow.
craftedHit withCount(craftedHit h, int count) {
    h.count = count;
    return h;
}

// Raw bytes laid after the crafted records let a row end a record in ways the record builder does
// not produce, such as a name whose extension never closes.
craftedHit withRaw(craftedHit h, bytes raw) {
    h.afterRecords = std::move(raw);
    return h;
}

// Names are kept in parse order, so comparing with a row checks both which records were dropped
// and that the rest kept their order.
names namesOf(const parsedHit& p) {
    names out;
    for (const hitRecord& r : p.records)
        out.push_back(r.name);
    return out;
}

// Each row crafts one hit, parses it and checks four results together: names delivered, vendor
// name, whether a push is needed and whether the hit was marked malformed.
TEST(QueryHits, RecordsTrailerVendorAndPushTable) {
    // 255 is the longest name delivered; at 256 characters the record is dropped, as the two rows
    // built from these strings show.
    const std::string longest(255, 'n'), tooLong(256, 'n');
    struct row {
        const char* what;
        craftedHit hit;
        names delivered;
        const char* vendor;
        bool push;
        bool malformed;
    } rows[] = {
        {"three records, no trailer",
         hitWith(threeRecords()),
         {"one.mp3", "two.mp3", "three.mp3"},
         "Not Reported",
         false,
         false},
        {"no address and a trailer",
         fromAddress(hitWith(threeRecords(), Trailer("BEAR", 0, 0)), 0, 0, 0, 0),
         {"one.mp3", "two.mp3", "three.mp3"},
         "Bearshare",
         true,
         false},
        {"no address, no trailer",
         fromAddress(hitWith({{1, 1, "a", ""}}), 0, 0, 0, 0),
         {"a"},
         "Not Reported",
         true,
         false},
        {"lower-case code",
         hitWith({{1, 1, "a", ""}}, Trailer("lime", 0, 0)),
         {"a"},
         "Limewire",
         false,
         false},
        {"own code", hitWith({{1, 1, "a", ""}}, Trailer("VESK", 1, 1)), {"a"}, "Pelloran", true, false},
        {"push flag set in both bytes",
         hitWith({{1, 1, "a", ""}}, Trailer("GTKG", 0x01, 0x01)),
         {"a"},
         "GTK-Gnutella",
         true,
         false},
        {"push flag in the first byte only",
         hitWith({{1, 1, "a", ""}}, Trailer("GTKG", 0x01, 0x00)),
         {"a"},
         "GTK-Gnutella",
         false,
         false},
        {"push flag in the second byte only",
         hitWith({{1, 1, "a", ""}}, Trailer("GTKG", 0x00, 0x01)),
         {"a"},
         "GTK-Gnutella",
         false,
         false},
        {"unknown code",
         hitWith({{1, 1, "a", ""}}, Trailer("ZZZZ", 1, 1)),
         {"a"},
         "Not Reported",
         true,
         false},
        {"a trailer too short for a code",
         hitWith({{1, 1, "a", ""}}, bytes{'L', 'I', 'M'}),
         {"a"},
         "Not Reported",
         false,
         false},
        {"a code without flag bytes",
         hitWith({{1, 1, "a", ""}}, bytes{'L', 'I', 'M', 'E'}),
         {"a"},
         "Limewire",
         false,
         false},
        {"count 0", hitWith({}, Trailer("GNUC", 0, 0)), {}, "Gnucleus", false, false},
        {"count 5, three records, then the servent identifier",
         withCount(hitWith(threeRecords()), 5),
         {"one.mp3", "two.mp3", "three.mp3"},
         "Not Reported",
         false,
         true},
        {"count above the records read from the trailer",
         withCount(hitWith({{1, 1, "a", ""}}, Trailer("LIME", 1, 1)), 2),
         {"a"},
         "Not Reported",
         false,
         true},
        {"a tab in the second name: that record alone is dropped",
         hitWith({{1, 1, "first", ""}, {2, 2, "sec\tond", ""}, {3, 3, "third", ""}}, Trailer("LIME", 1, 1)),
         {"first", "third"},
         "Limewire",
         true,
         false},
        {"a control byte in the last name, with an extension",
         hitWith({{1, 1, "first", ""}, {2, 2, "\x01last", "urn:sha1:X"}}, Trailer("BEAR", 0, 0)),
         {"first"},
         "Bearshare",
         false,
         false},
        {"a UTF-8 name between two plain ones",
         hitWith({{1, 1, "one.mp3", ""}, {2, 2, "caf\xC3\xA9.mp3", ""}, {3, 3, "three.mp3", ""}},
                 Trailer("GTKG", 0, 0)),
         {"one.mp3", "caf\xC3\xA9.mp3", "three.mp3"},
         "GTK-Gnutella",
         false,
         false},
        {"names in a code page, every byte from 0x80 up",
         hitWith({{1, 1, "caf\xE9", ""}, {2, 2, "\x80\x9F\xA0\xFF", ""}}, Trailer("VESK", 0, 0)),
         {"caf\xE9", "\x80\x9F\xA0\xFF"},
         "Pelloran",
         false,
         false},
        {"an extension block is skipped",
         hitWith({{1, 1, "a", "urn:sha1:PLSTHIPQGSSZTS5FJUPAKUZWUGYQYPFB"}, {2, 2, "b", ""}},
                 Trailer("BEAR", 0, 0)),
         {"a", "b"},
         "Bearshare",
         false,
         false},
        {"a name of 255 characters", hitWith({{1, 1, longest, ""}}), {longest}, "Not Reported", false, false},
        {"a name of 256 characters after a good record: that record alone is dropped",
         hitWith({{1, 1, "kept", ""}, {2, 2, tooLong, ""}}, Trailer("LIME", 1, 1)),
         {"kept"},
         "Limewire",
         true,
         false},
        {"a first name of 300 bytes, with an extension, then two plain records",
         hitWith({{1, 1, std::string(300, 'x'), "urn:sha1:X"}, {2, 2, "two.mp3", ""}, {3, 3, "three.mp3", ""}},
                 Trailer("GTKG", 1, 1)),
         {"two.mp3", "three.mp3"},
         "GTK-Gnutella",
         true,
         false},
        {"an extension without its end",
         withCount(withRaw(hitWith({{1, 1, "kept", ""}}), {2, 0, 0, 0, 2, 0, 0, 0, 'b', 0, 'x', 'y'}), 2),
         {"kept"},
         "Not Reported",
         false,
         true},
        {"a name ending where the servent identifier begins",
         withCount(withRaw(hitWith({{1, 1, "kept", ""}}), {2, 0, 0, 0, 2, 0, 0, 0, 'b', 0}), 2),
         {"kept"},
         "Not Reported",
         false,
         true},
        {"no address but malformed: no push",
         fromAddress(withCount(hitWith({{1, 1, "a", ""}}), 2), 0, 0, 0, 0),
         {"a"},
         "Not Reported",
         false,
         true},
    };
    // SCOPED_TRACE tags any failure with the row's description, since every row runs the same four
    // checks.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bytes d = r.hit.descriptor();
        parsedHit p = ParseQueryHit(d.data(), d.size());
        EXPECT_EQ(namesOf(p), r.delivered);
        // The vendor pointer is dereferenced for every row, malformed ones included, so an entry
        // comes back in each case, "Not Reported" when no code is recognised or the trailer is
        // never reached.
        EXPECT_STREQ(p.vendor->name, r.vendor);
        EXPECT_EQ(MustPush(p), r.push);
        // Malformed rows still deliver the records read before the fault, so a hit whose count
        // runs past its records keeps its good names yet loses its trailer's vendor and push.
        EXPECT_EQ(p.malformed, r.malformed);
    }
}

TEST(QueryHits, TheHeadAndServentIdentifierAreReadFromTheirPlaces) {
    // Every byte of the index and the size differs, and the size has its top bit set, so a
    // swapped, shifted or sign-extended field would read as a different value.
    craftedHit h = hitWith({{0x01020304, 0xA0B0C0D0, "x.ogg", ""}}, Trailer("LIME", 0, 0));
    // Two different bytes let the port check catch a reversed byte order.
    h.port = 0x1AE2;
    bytes d = h.descriptor();
    parsedHit p = ParseQueryHit(d.data(), d.size());
    EXPECT_EQ(p.port, 0x1AE2);
    // The address comes back as dotted text, not raw bytes.
    EXPECT_STREQ(p.address, "198.51.100.7");
    // The servent identifier is read from the end of the payload, behind records and trailer, so a
    // match shows the parser placed that end correctly.
    EXPECT_TRUE(p.servent == h.servent);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].index, 0x01020304u);
    EXPECT_EQ(p.records[0].size, 0xA0B0C0D0u);
}

TEST(QueryHits, HitsTooShortForTheirHeadAndServentIdentifierHoldNothing) {
    bytes d = hitWith({}).descriptor();  // exactly 11 + 16 payload bytes: a valid, empty hit
    EXPECT_FALSE(ParseQueryHit(d.data(), d.size()).malformed);
    // Each cut leaves fewer than the 27 payload bytes head and identifier need: cutting 1 leaves
    // 26, one short of a full identifier; 16 leaves only the 11-byte head; 26 leaves one byte, not
    // even the head.
    for (std::size_t cut : {1, 16, 26}) {
        parsedHit p = ParseQueryHit(d.data(), d.size() - cut);
        EXPECT_TRUE(p.malformed) << cut;
        // No records are handed out from a hit too short for its fixed parts.
        EXPECT_TRUE(p.records.empty());
    }
    // A null buffer with a nonzero size is still reported malformed.
    EXPECT_TRUE(ParseQueryHit(nullptr, 100).malformed);
}

TEST(QueryHits, VendorCodesAreFoundIgnoringCaseWithTheirIcons) {
    struct row {
        const char* code;
        const char* name;
        vendorImage image;
    } rows[] = {
        {"BEAR", "Bearshare", vendorImage::vendor149},   {"lImE", "Limewire", vendorImage::vendor154},
        {"vesk", "Pelloran", vendorImage::own},          {"GNOT", "Gnotella", vendorImage::vendor151},
        {"MACT", "Mactella", vendorImage::other},        {"hslg", "Hagelslag", vendorImage::other},
        {"CULT", "Cultiv8r", vendorImage::other},        {"OCFG", "Opencola", vendorImage::other},
        {"LIM\xC5", "Not Reported", vendorImage::other},
    };
    // Codes are compared ignoring case; a code equal to LIM plus a final byte above 0x7F finds no
    // vendor and gets the Not Reported entry.
    for (const row& r : rows) {
        const vendorEntry& v = VendorOf(reinterpret_cast<const unsigned char*>(r.code));
        EXPECT_STREQ(v.name, r.name) << r.code;
        EXPECT_EQ(v.image, r.image) << r.code;
    }
    // A null code pointer also gives the Not Reported entry.
    EXPECT_STREQ(VendorOf(nullptr).name, "Not Reported");
}

TEST(QueryHits, ResultsFromLoopbackNeverShowAndFromPrivateAddressesOnlyWhenAsked) {
    struct row {
        const char* address;
        bool showFirewalled;
        bool shown;
    } rows[] = {
        {"198.51.100.7", false, true}, {"192.168.1.5", true, true}, {"192.168.1.5", false, false},
        {"127.0.0.1", true, false},    {"10.1.2.3", false, false},  {"172.16.0.1", false, false},
        {"172.32.0.1", false, true},   {"0.0.0.0", false, true},
    };
    for (const row& r : rows)
        EXPECT_EQ(AcceptsResultsFrom(r.address, r.showFirewalled), r.shown)
            << r.address << " " << r.showFirewalled;
}

}  // namespace
}  // namespace vesk::gnutella::test

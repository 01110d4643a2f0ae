/*
 * Tests the manager's result filters. The first test runs the operator functions on values of
 * mixed types. Others cover the operator registry with its fixed ids, adding and removing filters
 * under their key and length rules, and how operands are kept. The last checks that filtered
 * agents are dropped from a result batch. The table test lists rows of operator, two values and
 * the expected outcome.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/string.h"
#include "core/tests/liveProbe.h"
#include "plugins/Ombrel/tests/managerFixture.h"

namespace vesk::ss::test {
namespace {

// Agents made here must be released by the caller; filtered does so after asking the manager.
class Filters : public managerFixture {
protected:
    // A result agent with one attribute, held by the caller.
    IAgent* result(const char* field, const value& v) {
        IAgent* a = newAgent();
        a->SetAttribute(field, v);
        return a;
    }

    bool filtered(const char* field, const value& v) {
        IAgent* a = result(field, v);
        bool yes = manager->IsFiltered(a);
        a->release();
        return yes;
    }
};

TEST(FilterOperators, ValuesOfMixedTypes) {
    ref<Istring> title(new vesk::string("Hello World.mp3"));
    ref<Istring> sameText(new vesk::string("Hello World.mp3"));
    // In lateMatch the word starts at character 300, and in earlyMatch it starts at 250 and ends
    // at 256. The two IN rows built from them show that only the first 260 characters are
    // searched.
    std::string lateMatch = std::string(300, 'x') + "needle";
    std::string earlyMatch = std::string(250, 'x') + "needle";
    // The rows also show that values of differing type codes are neither equal nor unequal. IN
    // looks for the right text inside the left text without regard to case, matches an empty right
    // text, and fails for a number on the left. TEXTORDER finds the right's characters in the left
    // in order, ignoring case; a repeated character may match the same place again, as with "aa"
    // in "abc".
    struct row {
        const char* name;
        FilterOperatorFn op;
        value left, right;
        bool expected;
    } rows[] = {
        {"==", op::Equal, value(5L), value(5L), true},
        {"==", op::Equal, value(5L), value(5UL), false},  // type codes differ
        {"!=", op::NotEqual, value(5L), value(5UL), false},
        {"!=", op::NotEqual, value(5L), value(6L), true},
        {"<", op::Less, value(-3L), value(2L), true},
        {"<=", op::LessOrEqual, value(2L), value(2L), true},
        {">=", op::GreaterOrEqual, value(1L), value(2L), false},
        {">", op::Greater, value(3000000000UL), value(1UL), true},  // 2^31 and more: unsigned
        {"<", op::Less, value(3000000000UL), value(2147483647UL), false},
        {">", op::Greater, value(4294967295UL), value(2147483648UL), true},
        {"<=", op::LessOrEqual, value(2147483648UL), value(2147483648UL), true},
        {">", op::Greater, value(-1L), value(1L), false},  // signed stays signed
        {"<", op::Less, value(static_cast<char>(-1)), value(static_cast<char>(1)), true},
        {">", op::Greater, value(static_cast<unsigned short>(60000)), value(static_cast<unsigned short>(59999)), true},
        {">", op::Greater, value(0x100000001LL), value(0x200000000LL), true},  // low halves: 1 > 0
        {">", op::Greater, value("b"), value("a"), true},
        {">", op::Greater, value("B"), value("a"), false},  // bytes, no case folding
        {"<", op::Less, value("\xe9"), value("z"), false},   // bytes compare unsigned
        {"==", op::Equal, value("abc"), value("abc"), true},
        {"==", op::Equal, value(title.get()), value(sameText.get()), false},  // objects by address
        {"==", op::Equal, value(title.get()), value(title.get()), true},
        {"==", op::Equal, value("5"), value(5L), false},
        {"IN", op::In, value("Hello World.mp3"), value("WORLD"), true},
        {"IN", op::In, value(title.get()), value("world"), true},
        {"IN", op::In, value("Hello World.mp3"), value(""), true},
        {"IN", op::In, value("Hello"), value("hello world"), false},
        {"IN", op::In, value(5L), value("5"), false},
        {"IN", op::In, value(lateMatch.c_str()), value("needle"), false},  // beyond 260 characters
        {"IN", op::In, value(earlyMatch.c_str()), value("needle"), true},
        {"TEXTORDER", op::TextOrder, value("abc"), value("ac"), true},
        {"TEXTORDER", op::TextOrder, value("abc"), value("ca"), false},
        {"TEXTORDER", op::TextOrder, value("abc"), value("aa"), true},
        {"TEXTORDER", op::TextOrder, value("ABC"), value(""), true},
        {"TEXTORDER", op::TextOrder, value(title.get()), value("HWD3"), true},
        {"TEXTORDER", op::TextOrder, value(1L), value("1"), false},
    };
    // A failure names the row's operator and the left value's type code in hex.
    for (const row& r : rows)
        EXPECT_EQ(r.op(r.left, r.right), r.expected) << r.name << " left type " << std::hex << r.left.code;
}

// Ids follow the list's order from 2. Names are matched with their case, so "in" finds nothing,
// and id 10 has no name until NEW takes it. Registering a taken name fails. After IN is removed,
// the filter made with it still works, but no new filter can name it.
TEST_F(Filters, StandardOperatorsHoldIdsTwoToNine) {
    const char* names[] = {"<", "<=", ">", ">=", "==", "!=", "IN", "TEXTORDER"};
    int id = 2;
    for (const char* name : names) {
        EXPECT_EQ(manager->GetOperatorId(name), id);
        EXPECT_STREQ(manager->GetOperatorName(id), name);
        ++id;
    }
    EXPECT_EQ(manager->GetOperatorName(10), nullptr);
    EXPECT_EQ(manager->GetOperatorId("in"), 0);
    EXPECT_FALSE(manager->RegisterOperator("IN", op::Equal)) << "the first function stays";
    ASSERT_TRUE(manager->AddFilterByName("Word", "Title", "IN", value("world")));
    EXPECT_TRUE(filtered("Title", value("Hello World")));

    EXPECT_TRUE(manager->RegisterOperator("NEW", op::Equal));
    EXPECT_EQ(manager->GetOperatorId("NEW"), 10) << "ids are never given twice";
    EXPECT_TRUE(manager->UnregisterOperator("IN"));
    EXPECT_FALSE(manager->UnregisterOperator("IN"));
    EXPECT_TRUE(filtered("Title", value("Hello World"))) << "a filter keeps its operator";
    EXPECT_FALSE(manager->AddFilterByName("Word2", "Title", "IN", value("x")));
}

// A filter's key is its friendly name followed by its operator id. So Big with id 4 (">") becomes
// Big4, while Big with id 5 is a new key. Ids 0 and 99 and unknown operator names are refused, and
// names of 259 characters pass where 260 fail.
TEST_F(Filters, AddingAndRemoving) {
    EXPECT_TRUE(manager->AddFilter("Big", "Size", 4, value(1000L)));
    EXPECT_FALSE(manager->AddFilter("Big", "Other", 4, value(5L))) << "key Big4 is taken";
    EXPECT_TRUE(manager->AddFilter("Big", "Other", 5, value(5L)));
    EXPECT_FALSE(manager->AddFilter(nullptr, "Size", 4, value(1L)));
    EXPECT_FALSE(manager->AddFilter("x", nullptr, 4, value(1L)));
    EXPECT_FALSE(manager->AddFilter("x", "Size", 0, value(1L)));
    EXPECT_FALSE(manager->AddFilter("x", "Size", 99, value(1L)));
    EXPECT_FALSE(manager->AddFilterByName("x", "Size", "~", value(1L)));
    EXPECT_FALSE(manager->AddFilterByName("x", "Size", nullptr, value(1L)));

    std::string longest(259, 'n'), tooLong(260, 'n');
    EXPECT_TRUE(manager->AddFilter(longest.c_str(), longest.c_str(), 2, value(1L)));
    EXPECT_FALSE(manager->AddFilter(tooLong.c_str(), "Size", 2, value(1L)));
    EXPECT_FALSE(manager->AddFilter("y", tooLong.c_str(), 2, value(1L)));

    // The filter is Size above 1000: 5000 is hidden and 50 is not, and an agent without the field
    // is never hidden.
    EXPECT_TRUE(filtered("Size", value(5000L)));
    EXPECT_FALSE(filtered("Size", value(50L)));
    EXPECT_FALSE(filtered("Size", value(5000UL))) << "another type never matches";
    EXPECT_FALSE(filtered("Unrelated", value(5000L)));
    EXPECT_TRUE(manager->RemoveFilter("Big4"));
    EXPECT_FALSE(manager->RemoveFilter("Big4"));
    EXPECT_FALSE(manager->RemoveFilter(nullptr));
    EXPECT_FALSE(filtered("Size", value(5000L)));
}

// The key Images8 is the name plus IN's id 8. The text operand is copied when the filter is added,
// so overwriting the buffer with zzz changes nothing. A text object is held by one reference for
// as long as the filter lives.
TEST_F(Filters, TextOperandIsTheFiltersOwnCopy) {
    char operand[16] = "mp3";
    ASSERT_TRUE(manager->AddFilterByName("Music", "Name", "IN", value(static_cast<const char*>(operand))));
    std::strcpy(operand, "zzz");
    EXPECT_TRUE(filtered("Name", value("song.MP3")));

    Istring* text = new vesk::string("iso");
    text->addRef();
    ASSERT_TRUE(manager->AddFilterByName("Images", "Name", "IN", value(text)));
    EXPECT_EQ(vesk::test::countOf(text), 2) << "a text-object operand is held";
    EXPECT_TRUE(manager->RemoveFilter("Images8"));
    EXPECT_EQ(vesk::test::countOf(text), 1);
    text->release();
}

// The agents at 5000 and 7000 match the Size > 1000 filter and leave the batch. The agent at 10
// and the non-agent 42 stay, in their order.
TEST_F(Filters, CallbackDropsMatchingAgentsFromTheBatch) {
    ASSERT_TRUE(manager->AddFilterByName("Big", "Size", ">", value(1000L)));
    Ivector* batch = newVector();
    std::vector<IAgent*> agents = {result("Size", value(5000L)), result("Size", value(7000L)),
                                   result("Size", value(10L))};
    for (IAgent* a : agents)
        batch->pushBack(value(static_cast<Igeneric*>(a)));
    batch->pushBack(value(42L));  // not an agent: stays
    manager->FireResultCallbacks(batch);
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ(batch->at(0).asGeneric(), static_cast<Igeneric*>(agents[2]));
    EXPECT_EQ(batch->at(1).asLong(), 42);
    for (IAgent* a : agents)
        a->release();
    batch->release();
}

}  // namespace
}  // namespace vesk::ss::test

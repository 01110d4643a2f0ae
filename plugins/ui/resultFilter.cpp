/*
 * Decides which result rows pass per-column filter texts, orders rows by one field, and finds a
 * row by typed prefix, with no window code. A filter compares numbers as a lower bound and texts
 * as a case-blind substring. The sort reads every row's key once, into a key list, and sorts that
 * list. The typed search walks the names from a start row and wraps round. None of the functions
 * keep state between calls.
 */
#include "plugins/ui/resultFilter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "core/decimalText.h"
#include "core/text.h"
#include "plugins/ui/cellText.h"
#include "vesk/data.h"

namespace vesk::ui {

namespace {

// Only this many leading characters of a text value are searched: a filter that matches only past
// character 259 rejects the row.
constexpr std::size_t filteredTextLimit = 259;

// A number filter as typed, without the blanks around it.
std::string_view withoutBlanks(std::string_view text) {
    // Only spaces count as blanks: "  12 " gives "12", and all spaces give an empty view, which no
    // number reader should accept.
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One row's key, read before sorting so the comparison never calls back into the agent.
struct sortKey {
    ss::IAgent* agent;
    int kind;  // 0 signed, 1 unsigned, 2 text, 3 anything else
    long long number;
    std::string text;
};

// Unsigned 16-bit values join the unsigned kind; any type without a case gets kind 3 and no key,
// so such rows compare equal to one another.
sortKey keyOf(ss::IAgent* agent, const std::string& field) {
    value v = agent ? agent->GetAttribute(field.c_str()) : value();
    switch (v.code) {
    case vt::longV:
        return {agent, 0, v.payload.l, {}};
    case vt::ulongV:
        return {agent, 1, static_cast<long long>(v.payload.ul), {}};
    case vt::ushortV:
        return {agent, 1, v.payload.us, {}};
    case vt::cString:
    case vt::stringObject:
        return {agent, 2, 0, CellText(v)};
    default:
        return {agent, 3, 0, {}};
    }
}

// A strict weak order as std::sort needs it: for example, unsigned 5 and signed -3 both rank as
// numbers, so -3 comes first, and either comes before any text.
bool keyLess(const sortKey& a, const sortKey& b) {
    // Signed and unsigned numbers compare as numbers with each other.
    int kindA = a.kind < 2 ? 0 : a.kind, kindB = b.kind < 2 ? 0 : b.kind;
    if (kindA != kindB)
        return kindA < kindB;
    if (kindA == 0)
        return a.number < b.number;
    if (kindA == 2)
        return a.text < b.text;
    // Two rows of kind 3 compare equal, so std::sort may leave them in any order among themselves.
    return false;
}

}  // namespace

// A row passes an empty filter or a null agent at once; only then is the attribute read.
bool PassesFilter(ss::IAgent* agent, const std::string& field, const std::string& filter) {
    if (filter.empty() || !agent)
        return true;
    value v = agent->GetAttribute(field.c_str());
    switch (v.code) {
    case vt::longV: {
        std::int64_t least = 0;
        // A filter that does not read as a 32-bit signed number passes every row; "10" on a value
        // of 7 gives false.
        return !readSignedDecimal(withoutBlanks(filter), INT32_MIN, INT32_MAX, least) || v.payload.l >= least;
    }
    case vt::ulongV:
    case vt::ushortV: {
        std::uint64_t least = 0;
        // Both unsigned widths widen to one number, so a single lower-bound test serves them.
        unsigned long number = v.code == vt::ulongV ? v.payload.ul : v.payload.us;
        return !readUnsignedDecimal(withoutBlanks(filter), UINT32_MAX, least) || number >= least;
    }
    case vt::cString:
    case vt::stringObject: {
        std::string text = CellText(v);
        if (text.size() > filteredTextLimit)
            text.resize(filteredTextLimit);
        // Both sides are lower-cased, so "ABC" finds "xabcx".
        return lowerCase(text).find(lowerCase(filter)) != std::string::npos;
    }
    default:
        return true;
    }
}

// Filters combine with AND; the first failing column stops the loop, and an empty map passes every
// row.
bool PassesFilters(ss::IAgent* agent, const columnFilters& filters) {
    for (const auto& f : filters)
        if (!PassesFilter(agent, f.first, f.second))
            return false;
    return true;
}

bool AnyFilter(const columnFilters& filters) {
    return std::any_of(filters.begin(), filters.end(), [](const auto& f) { return !f.second.empty(); });
}

std::vector<ss::IAgent*> SortedByField(const std::vector<ss::IAgent*>& agents, const std::string& field,
                                       bool descending) {
    std::vector<sortKey> keys;
    keys.reserve(agents.size());
    for (ss::IAgent* agent : agents)
        keys.push_back(keyOf(agent, field));
    std::sort(keys.begin(), keys.end(),
              [descending](const sortKey& a, const sortKey& b) { return descending ? keyLess(b, a) : keyLess(a, b); });
    std::vector<ss::IAgent*> sorted;
    sorted.reserve(keys.size());
    for (const sortKey& k : keys)
        sorted.push_back(k.agent);
    return sorted;
}

// An out-of-range start falls back to row 0, and an empty typed text matches the first row tried.
// With 5 names and start 3 the rows tried are 3, 4, 0, 1, 2.
int FindTyped(const std::vector<std::string>& names, int start, const std::string& typed) {
    int count = static_cast<int>(names.size());
    if (count == 0)
        return -1;
    std::string wanted = lowerCase(typed);
    if (start < 0 || start >= count)
        start = 0;
    for (int i = 0; i < count; ++i) {
        int row = (start + i) % count;
        // compare over wanted.size() characters of the name tests it as a prefix; a name shorter
        // than the typed text never matches.
        if (lowerCase(names[row]).compare(0, wanted.size(), wanted) == 0)
            return row;
    }
    return -1;
}

}  // namespace vesk::ui

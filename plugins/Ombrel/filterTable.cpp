/*
 * Keeps named operator functions under integer ids, and a keyed set of filters built from them,
 * behind one mutex. Ids start at 2 and only grow, so 0 always means "no such operator". A filter's
 * key is its friendly name followed by its operator id: the word "foo" under operator 3 gets key
 * "foo3", so one word may appear under two operators but only once under each. Filters are
 * immutable and shared, so a snapshot taken under the lock can be evaluated after the lock is
 * released.
 */
#include "plugins/Ombrel/filterTable.h"

#include <cstring>
#include <utility>

#include "vesk/data.h"

namespace vesk::ss {

namespace {

// Counts characters without the terminator, so 259 characters plus the NUL fill a 260-byte field.
bool fits(const char* text) { return std::strlen(text) <= maxFilterText; }

}  // namespace

// Exact, case-sensitive comparison: "in" is not a word operator.
bool IsWordOperator(const std::string& operatorName) {
    return operatorName == inOrderOperator || operatorName == containsOperator;
}

// An empty word also yields npos, so both "" and " \t" are blank, while " a" is not; only spaces
// and tabs count as blanks.
bool IsBlankWord(const std::string& word) { return word.find_first_not_of(" \t") == std::string::npos; }

CFilter::CFilter(std::string k, std::string friendly, std::string opName, std::string field,
                 FilterOperatorFn f, const value& operand)
    : key(std::move(k)), friendlyName(std::move(friendly)), operatorName(std::move(opName)),
      fieldName(std::move(field)), fn(f), operand_(operand) {
    // The C-string branch repoints the copy at operandText_, which is never changed afterwards,
    // and copying is deleted, so the pointer stays valid for the filter's life.
    operand_.owned = 0;
    if (operand.code == vt::cString && operand.payload.text) {
        // The caller's text may not outlive the call.
        operandText_ = operand.payload.text;
        operand_.payload.text = operandText_.c_str();
    } else if (operand.code == vt::stringObject && operand.payload.string) {
        // This reference is released by the destructor; the pair stays balanced because a filter
        // is never copied.
        operand.payload.string->addRef();
    }
}

CFilter::~CFilter() {
    if (operand_.code == vt::stringObject && operand_.payload.string)
        operand_.payload.string->release();
}

// A missing attribute fails without calling fn; otherwise the attribute is the left value and the
// operand the right, so for "IN" the attribute's text must contain the word.
bool CFilter::Matches(IAgent* agent) const {
    const char* field = fieldName.c_str();
    return agent->HasAttribute(field) && fn(agent->GetAttribute(field), operand_);
}

// A duplicate name is refused and the first function kept; ids are not reused, so a name
// registered again after removal gets a new id.
bool CFilterTable::RegisterOperator(const char* name, FilterOperatorFn fn) {
    if (!name || !fn)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (operatorIds_.count(name))
        return false;
    int id = nextOperatorId_++;
    operatorIds_.emplace(name, id);
    operators_.emplace(id, operatorEntry{name, fn});
    return true;
}

int CFilterTable::GetOperatorId(const char* name) {
    if (!name)
        return 0;
    std::lock_guard<std::mutex> hold(lock_);
    auto found = operatorIds_.find(name);
    return found == operatorIds_.end() ? 0 : found->second;
}

const char* CFilterTable::GetOperatorName(int id) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = operators_.find(id);
    return found == operators_.end() ? nullptr : found->second.name.c_str();
}

// Filters already made keep their copy of fn and still match, but new filters with the old id are
// refused because operators_ no longer has it.
bool CFilterTable::UnregisterOperator(const char* name) {
    if (!name)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    auto found = operatorIds_.find(name);
    if (found == operatorIds_.end())
        return false;
    operators_.erase(found->second);  // filters made with it keep their function
    operatorIds_.erase(found);
    return true;
}

std::shared_ptr<const CFilter> CFilterTable::makeFilterLocked(const char* friendlyName, const char* fieldName,
                                                              int operatorId, const value& operand) {
    // Callers must hold lock_, since operators_ is read here.
    if (!friendlyName || !fieldName || operatorId == 0)
        return nullptr;
    // Longer texts would not fit the filter's fields; refuse them.
    if (!fits(friendlyName) || !fits(fieldName))
        return nullptr;
    auto op = operators_.find(operatorId);
    if (op == operators_.end() || op->second.name.size() > maxFilterText)
        return nullptr;
    return std::make_shared<const CFilter>(friendlyName + std::to_string(operatorId), friendlyName,
                                           op->second.name, fieldName, op->second.fn, operand);
}

// The filter is built under the lock, and a key already present is refused, leaving the existing
// filter in place.
bool CFilterTable::AddFilter(const char* friendlyName, const char* fieldName, int operatorId,
                             const value& operand) {
    std::lock_guard<std::mutex> hold(lock_);
    auto filter = makeFilterLocked(friendlyName, fieldName, operatorId, operand);
    if (!filter || filters_.count(filter->key))
        return false;
    filters_.emplace(filter->key, std::move(filter));
    return true;
}

int CFilterTable::ReplaceFilters(const std::vector<filterRequest>& requests) {
    // Locals are destroyed in reverse order, so the guard unlocks first and the previous filters,
    // swapped into made, are released afterwards.
    std::map<std::string, std::shared_ptr<const CFilter>> made;  // the old set ends here, unlocked
    std::lock_guard<std::mutex> hold(lock_);
    for (const filterRequest& r : requests) {
        auto id = operatorIds_.find(r.operatorName);
        if (id == operatorIds_.end())
            continue;
        // When two requests give the same key, the first one wins; requests naming unknown
        // operators were skipped above. For example, IN "a", IN "a" and an unknown "X" leave one
        // filter.
        auto filter = makeFilterLocked(r.friendlyName.c_str(), r.fieldName.c_str(), id->second, r.operand);
        if (filter && !made.count(filter->key))
            made.emplace(filter->key, std::move(filter));
    }
    filters_.swap(made);
    return static_cast<int>(filters_.size());
}

bool CFilterTable::AddFilterByName(const char* friendlyName, const char* fieldName,
                                   const char* operatorName, const value& operand) {
    if (!friendlyName || !fieldName || !operatorName)
        return false;
    // The lookup and the add take the lock separately; if the operator is removed in between,
    // makeFilterLocked finds no entry and AddFilter refuses.
    int id = GetOperatorId(operatorName);
    return id != 0 && AddFilter(friendlyName, fieldName, id, operand);
}

bool CFilterTable::RemoveFilter(const char* key) {
    if (!key)
        return false;
    std::lock_guard<std::mutex> hold(lock_);
    return filters_.erase(key) != 0;
}

// Copies the shared pointers, so the filters stay alive for the caller even if they are removed or
// replaced afterwards.
filterList CFilterTable::Snapshot() {
    std::lock_guard<std::mutex> hold(lock_);
    filterList all;
    for (const auto& entry : filters_)
        all.push_back(entry.second);
    return all;
}

// Takes no lock and works only on the given list; an empty list or a null agent gives false, and
// the scan stops at the first match.
bool CFilterTable::AnyMatches(const filterList& filters, IAgent* agent) {
    if (!agent)
        return false;
    for (const auto& filter : filters)
        if (filter->Matches(agent))
            return true;
    return false;
}

}  // namespace vesk::ss

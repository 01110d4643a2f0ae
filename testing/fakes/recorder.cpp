/*
 * Keeps the call record behind one mutex. add stores a line in memory unless fileOnly has been
 * called while a file is set, appends it to the open file flushed at once, and then hands it to
 * the watcher. Readers take copies, so no caller keeps the lock while looking through lines.
 */
#include "testing/fakes/recorder.h"

namespace vesk::testing {

recorder::~recorder() {
    if (file_)
        std::fclose(file_);
}

void recorder::add(const std::string& line) {
    // Copied under the lock and called after the lock is released, so a watcher may itself record
    // or read lines without blocking on this non-recursive mutex.
    std::function<void(const std::string&)> watcher;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Without a file, lines are kept in memory even after fileOnly, so a record always goes
        // somewhere.
        if (keepLines_ || !file_)
            lines_.push_back(line);
        if (file_) {
            std::fprintf(file_, "%s\n", line.c_str());
            std::fflush(file_);
        }
        watcher = watcher_;
    }
    if (watcher)
        watcher(line);
}

void recorder::watch(std::function<void(const std::string&)> watcher) {
    std::lock_guard<std::mutex> hold(lock_);
    watcher_ = std::move(watcher);
}

void recorder::fileOnly() {
    std::lock_guard<std::mutex> hold(lock_);
    keepLines_ = false;
    lines_.clear();
    lines_.shrink_to_fit();
}

std::vector<std::string> recorder::lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
}

std::vector<std::string> recorder::linesStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines())
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

void recorder::clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
}

bool recorder::writeTo(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    if (file_)
        std::fclose(file_);
    // Append mode: lines already in the file from an earlier run or another process stay.
    file_ = std::fopen(path.c_str(), "ab");
    return file_ != nullptr;
}

callText& callText::address(const void* p) {
    if (p)
        out_ << '|' << p;
    else
        out_ << "|0";
    return *this;
}

}  // namespace vesk::testing

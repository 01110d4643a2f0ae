// A file object on a disk with little room left, for tests: it has the file
// object's own write, but stores at most `room` bytes in all. A write that
// does not fit stores what fits and fails, as a write that crosses the point
// where a real disk is full does; later writes store nothing.
#pragma once

#include <io.h>

#include <algorithm>

#include "core/capsule.h"
#include "plugins/fs/file.h"

namespace vesk::fs::test {

class fullDiskFile : public file {
public:
    fullDiskFile(const char* path, unsigned room) : file(path), room_(room) {}

    // Room made on the disk: later writes store that much more.
    void makeRoom(unsigned bytes) { room_ += bytes; }
    // Bytes that failed writes stored before they failed.
    unsigned storedByFailedWrites() const { return storedByFailed_; }

protected:
    int storeBytes(int descriptor, const unsigned char* bytes, unsigned length) override {
        unsigned fits = std::min(room_, length);
        int stored = fits ? _write(descriptor, bytes, fits) : 0;
        if (stored < 0)
            return -1;
        room_ -= static_cast<unsigned>(stored);
        if (static_cast<unsigned>(stored) == length)
            return stored;
        storedByFailed_ += static_cast<unsigned>(stored);
        return -1;
    }

private:
    unsigned room_;
    unsigned storedByFailed_ = 0;
};

}  // namespace vesk::fs::test

// One client per folder. A client's files (log, settings, share list, host
// lists, partial downloads) belong to its folder, and a second client there
// could only spoil them. The first start claims the folder with a named
// mutex of the session, made from the folder's full path, and publishes its
// process id beside it; a later start in the same folder finds the claim
// held and hands over to that client. Clients of other folders never meet.
#pragma once

#include <windows.h>

#include <string>

namespace vesk {

// The name every start in the folder shares: the same for each spelling of
// one folder (letter case, trailing separators, a short 8.3 name), another
// for any other folder.
std::string folderClaimName(const std::string& folder);

class folderClaim {
public:
    // Claims the folder for the calling thread unless a live process holds
    // it. The claim is released with the object, or when the process ends.
    explicit folderClaim(const std::string& folder);
    ~folderClaim();
    folderClaim(const folderClaim&) = delete;
    folderClaim& operator=(const folderClaim&) = delete;

    // The calling thread holds the folder; also when the system could not
    // make the claim (unclaimable), so that the start goes on as before.
    bool held() const { return held_; }
    bool unclaimable() const { return !mutex_; }
    // Waits up to ms for the holder to end and then holds the folder.
    bool waitToHold(DWORD ms);
    // The holder's process as it published it; 0 while it has not.
    DWORD holder() const;

private:
    void takeHold();

    HANDLE mutex_ = nullptr;
    HANDLE published_ = nullptr;        // the mapping that carries the holder's id
    volatile LONG* holderId_ = nullptr;  // its view
    bool held_ = false;
};

}  // namespace vesk

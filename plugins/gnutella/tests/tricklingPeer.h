// A peer on 127.0.0.1 that keeps dialling the client, as a busy network's
// peers do: it sends a 0.6 connect, takes the client's acceptance with its
// final reply, then sends Pings a byte every 2 ms for as long as the link
// lasts and answers a Query on it with a hit of one file. When the client
// ends the link or refuses it, it dials again.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace vesk::gnutella::test {

class tricklingPeer {
public:
    // hitName: the file its hits name.
    tricklingPeer(unsigned short clientPort, std::string hitName);
    // Ends its link and waits for its thread.
    ~tricklingPeer();
    tricklingPeer(const tricklingPeer&) = delete;
    tricklingPeer& operator=(const tricklingPeer&) = delete;

    // Links made and hits sent so far.
    int linked() const { return linked_; }
    int hitsSent() const { return hitsSent_; }

private:
    void dialLoop();
    void serve(SOCKET s);

    unsigned short clientPort_;
    std::string hitName_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> linked_{0};
    std::atomic<int> hitsSent_{0};
    std::thread dialler_;
};

}  // namespace vesk::gnutella::test

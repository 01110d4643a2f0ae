// A Gnutella link in memory, standing for the network module's descriptor:
// what the module sends on it is recorded, what it receives is scripted,
// and the test sets its status, the buffers waiting in its out queue and
// whether it takes sends. The buffers it hands out count themselves, so a
// test sees that each was released once. A worker thread may use it while
// the test looks at it.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/capsule.h"
#include "vesk/net.h"

namespace vesk::gnutella {
class CGnutellaHost;
}

namespace vesk::gnutella::test {

using bytes = std::vector<unsigned char>;

class fakeLink : public objectBase,
                 public net::ITCPDescriptor,
                 public net::IPrivateBaseDescriptor,
                 public net::IOutQueue {
public:
    // A new link (count 0) connected to address:port.
    static fakeLink* make(const char* address = "1.2.3.4", unsigned short port = 6346);
    // The connection goes on over a new link in memory to the same address
    // (its own link closed and let go), for a test that sets what the peer
    // sent; the caller holds whatever lock guards the connection's list.
    // With the test's reference.
    static fakeLink* takeOver(CGnutellaHost* host);
    // A connection over a new link in memory from address, listed in
    // g_InactiveHostList as the listener lists one it accepted (its row
    // tracked as connecting, its first bytes awaited from now), or, dialled,
    // one this node opened and is about to send its connect on. With the
    // test's reference; the connection holds its own.
    static fakeLink* listInactive(const char* address, bool dialled = false);
    // A link that is up, over a new link in memory from address, listed in
    // g_ActiveHostList as an incoming link whose handshake is done; its
    // connection into host. With the test's reference; the connection
    // holds its own.
    static fakeLink* listActive(const char* address, CGnutellaHost*& host);

    fakeLink(const char* address, unsigned short port);
    ~fakeLink();

    // As a listener: a connection waiting in its queue (a reference of its
    // own is taken), handed out by accept() in order with that reference;
    // status() tells peerWaiting while one waits.
    void queuePeer(fakeLink* peer);
    std::size_t queuedPeers() const;

    // Bytes for a later receive(), each chunk handed out whole.
    void deliver(const bytes& chunk);
    bool hasIncoming() const;
    // Every accepted send, in order.
    std::vector<bytes> sends() const;
    void clearSends();
    // "send", "mode on", "mode off", "close", "shutdown", "release link", in order.
    std::vector<std::string> events() const;

    std::atomic<int> statusValue{net::status::connected};
    std::atomic<unsigned long> waitingBuffers{0};  // what outQueue()->size() tells
    std::atomic<bool> refuseSends{false};
    std::atomic<int> errorValue{0};  // what lastError() tells
    std::atomic<int> receiveCalls{0};  // receive() asked, bytes or none

    // Received buffers made and not yet destroyed, over all links.
    static int liveBuffers();

    int listen(unsigned short) override { return 0; }
    net::ITCPDescriptor* accept() override;
    int connect(const char*, unsigned short) override { return 0; }
    int status() override;
    int send(const void* data, unsigned long length) override;
    net::INetDataBuffer* receive() override;
    int close() override;
    int shutdownLink() override;
    int releaseLink() override;
    const char* addressText() override { return address_.c_str(); }
    unsigned short port() override { return port_; }
    int prepareLink() override { return 1; }
    int setSendMode(bool on) override;
    int setTransferMode(bool) override { return 1; }
    int lastError() override { return errorValue; }
    int isOpen() override { return statusValue == net::status::connected; }
    int setProxyServer(const char*, unsigned short) override { return 0; }
    int setProxyType(int) override { return 0; }
    int setProxyAuth(const char*, const char*) override { return 0; }

    net::IOutQueue* outQueue() override { return this; }
    unsigned long size() override { return waitingBuffers; }

private:
    void note(const char* event);
    // Ended from this side: idle, and what was received is let go.
    void end();

    mutable std::mutex lock_;
    std::string address_;
    unsigned short port_;
    std::deque<bytes> incoming_;
    std::vector<bytes> sends_;
    std::vector<std::string> events_;
    std::deque<fakeLink*> waitingPeers_;
};

}  // namespace vesk::gnutella::test

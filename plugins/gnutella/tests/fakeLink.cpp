/*
 * Carries out the in-memory link, with every queue, record and event list it keeps guarded by
 * lock_ so a worker thread and the test can share one link. The list helpers build a CGnutellaHost
 * around a new link, set its kind and state, and place it in the global inactive or active list
 * under that list's guard. Each helper returns the link with two references added, one for the
 * test and one for the connection. receive() wraps each scripted chunk in a buffer that adjusts a
 * file-wide counter, and close() and shutdownLink() both set the link idle and drop unread chunks.
 */
#include "plugins/gnutella/tests/fakeLink.h"

#include <atomic>
#include <mutex>

#include "extern/net/CNetDataBuffer.h"
#include "plugins/gnutella/CGnutellaHost.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/moduleLists.h"

namespace vesk::gnutella::test {

namespace {

// Buffers alive over every link: constructor adds one, destructor takes one, so zero at a test's
// end means each received buffer was destroyed.
std::atomic<int> live{0};

class countedBuffer : public net::CNetDataBuffer {
public:
    countedBuffer(const void* data, unsigned long length) : CNetDataBuffer(data, length) { ++live; }
    ~countedBuffer() { --live; }
};

}  // namespace

fakeLink* fakeLink::make(const char* address, unsigned short port) {
    return new capsule<fakeLink>(address, port);
}

fakeLink* fakeLink::listInactive(const char* address, bool dialled) {
    // make leaves the count at 0, so both references are taken here before the host is built
    // around the link.
    fakeLink* wire = make(address, 6346);
    wire->addRef();  // the test's
    wire->addRef();  // the connection's
    auto* host = new CGnutellaHost(wire);
    if (dialled) {
        host->m_Dialled = true;
        host->m_Kind = linkKind::dialling;
        host->m_State = linkState::dialled;
    }
    // The activity time starts now, so the wait for the peer's first bytes is measured from
    // listing.
    host->m_ActivityTime = TickNow();
    g_Settings.TrackConnectingHost(host->m_Row);
    // The guard is held until return, and the host is keyed by m_Id; a host with the same id would
    // replace the one listed.
    std::lock_guard<std::recursive_mutex> hold(g_InactiveHostList.guard);
    g_InactiveHostList.items[host->m_Id] = host;
    return wire;
}

fakeLink* fakeLink::listActive(const char* address, CGnutellaHost*& host) {
    fakeLink* wire = make(address, 6346);
    wire->addRef();  // the test's
    wire->addRef();  // the connection's, as accept() hands it out
    host = new CGnutellaHost(wire);
    host->m_State = linkState::built;
    host->m_Kind = linkKind::incomingUp;
    std::lock_guard<std::recursive_mutex> hold(g_ActiveHostList.guard);
    g_ActiveHostList.items[host->m_Id] = host;
    return wire;
}

fakeLink* fakeLink::takeOver(CGnutellaHost* host) {
    // The host's lock covers the swap, so no holder of that lock sees the old link closed while
    // still set.
    lockGuard locked(host->m_Lock);
    // Address and port are read from the old link before it is closed and released.
    fakeLink* wire = make(host->m_Link->addressText(), host->m_Link->port());
    wire->addRef();  // the test's
    host->m_Link->close();
    // Drops the host's reference to the old link; the new link then fills that slot with the
    // reference added just below.
    host->m_Link->release();
    wire->addRef();  // the connection's
    host->m_Link = wire;
    return wire;
}

fakeLink::fakeLink(const char* address, unsigned short port) : address_(address), port_(port) {
    registerInterfaceOf<net::ITCPDescriptor>(this);
    registerInterfaceOf<net::IPrivateBaseDescriptor>(this);
    registerInterfaceOf<net::IOutQueue>(this);
    // Igeneric is registered through the ITCPDescriptor base.
    registerInterfaceOf<Igeneric>(static_cast<net::ITCPDescriptor*>(this));
}

fakeLink::~fakeLink() {
    // Only peers never accepted are still here; each holds the reference queuePeer took.
    for (fakeLink* peer : waitingPeers_)
        peer->release();
}

void fakeLink::queuePeer(fakeLink* peer) {
    peer->addRef();
    std::lock_guard<std::mutex> hold(lock_);
    waitingPeers_.push_back(peer);
}

std::size_t fakeLink::queuedPeers() const {
    std::lock_guard<std::mutex> hold(lock_);
    return waitingPeers_.size();
}

net::ITCPDescriptor* fakeLink::accept() {
    std::lock_guard<std::mutex> hold(lock_);
    if (waitingPeers_.empty())
        return nullptr;
    // The reference queuePeer took passes to the caller; none is added here.
    fakeLink* peer = waitingPeers_.front();
    waitingPeers_.pop_front();
    return peer;
}

int fakeLink::status() {
    std::lock_guard<std::mutex> hold(lock_);
    // A waiting peer outranks statusValue: idle with one peer queued still reports peerWaiting.
    return waitingPeers_.empty() ? statusValue.load() : static_cast<int>(net::status::peerWaiting);
}

int fakeLink::liveBuffers() {
    return live.load();
}

void fakeLink::deliver(const bytes& chunk) {
    std::lock_guard<std::mutex> hold(lock_);
    incoming_.push_back(chunk);
}

bool fakeLink::hasIncoming() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !incoming_.empty();
}

std::vector<bytes> fakeLink::sends() const {
    std::lock_guard<std::mutex> hold(lock_);
    return sends_;
}

void fakeLink::clearSends() {
    std::lock_guard<std::mutex> hold(lock_);
    sends_.clear();
}

std::vector<std::string> fakeLink::events() const {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
}

void fakeLink::note(const char* event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(event);
}

int fakeLink::send(const void* data, unsigned long length) {
    // A refused send records nothing; after close() the status is idle, so sends() stops growing.
    if (refuseSends || statusValue != net::status::connected)
        return 0;
    const auto* p = static_cast<const unsigned char*>(data);
    std::lock_guard<std::mutex> hold(lock_);
    sends_.emplace_back(p, p + length);
    events_.push_back("send");
    return 1;
}

net::INetDataBuffer* fakeLink::receive() {
    // Counted before the empty check, so calls that find nothing count too.
    ++receiveCalls;
    bytes chunk;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (incoming_.empty())
            return nullptr;
        // The chunk is copied out under the lock and the buffer is built after it is released.
        chunk = incoming_.front();
        incoming_.pop_front();
    }
    auto* buffer = new capsule<countedBuffer>(chunk.data(), static_cast<unsigned long>(chunk.size()));
    // The caller's release is the one that destroys the buffer and lowers liveBuffers().
    buffer->addRef();  // the caller's
    return buffer;
}

// As the network module's own: a link closed here lets go of what it had
// received and not yet handed out.
int fakeLink::close() {
    note("close");
    end();
    return 1;
}

int fakeLink::shutdownLink() {
    note("shutdown");
    end();
    return 1;
}

void fakeLink::end() {
    // statusValue is atomic, so it is set before the lock is taken.
    statusValue = net::status::idle;
    std::lock_guard<std::mutex> hold(lock_);
    incoming_.clear();
}

int fakeLink::releaseLink() {
    // Only recorded; status and received chunks stay as they were.
    note("release link");
    return 1;
}

int fakeLink::setSendMode(bool on) {
    note(on ? "mode on" : "mode off");
    return 1;
}

}  // namespace vesk::gnutella::test

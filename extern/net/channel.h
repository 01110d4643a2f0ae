// One socket of the network module and everything waiting on it. The
// descriptor that owns a channel and the network thread meet here: fields
// above the line are guarded by lock, those below belong to the network
// thread. Only the network thread closes the socket, and it does so under
// the lock, so it may use the socket without the lock meanwhile; a user
// sends, reads and accepts on it only with the lock held. A user opens
// the socket of a connection it accepts, before anyone else sees it, and
// closes one that neither the network thread nor the notices ever saw.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "core/capsule.h"
#include "extern/net/CNetDataBuffer.h"
#include "extern/net/slimLock.h"

namespace vesk::net {

enum class phase {
    resolving,    // waiting for the host name's address
    dialReady,    // address known; the network thread dials next
    dialling,
    connected,
    ended,        // the connection is over; received bytes may remain
    failed,       // a dial or listen failed
    listenReady,  // the network thread binds next
    listening,
    closing,      // given up by its descriptor: flushing, then closing
};

using receivedBytes = capsule<CNetDataBuffer>;

class channel;
class readNotices;

// One overlapped operation of a channel. The system hands the OVERLAPPED
// back at completion; the operation leads from it to its channel.
enum class ioKind { receive, send, connect };
struct ioOperation {
    OVERLAPPED overlapped{};
    ioKind kind;
    channel* owner;
    bool pending = false;  // network thread only
};

// What one queued send costs against the link's bound: its bytes and the
// bookkeeping around them, so that many tiny sends are bounded too.
constexpr unsigned long long queuedPieceOverhead = 64;

class channel {
public:
    channel(phase start, const sockaddr_in& address);
    ~channel();
    channel(const channel&) = delete;
    channel& operator=(const channel&) = delete;

    // Descriptor side; each takes the lock.
    int status();
    int errorCode();
    sockaddr_in address();
    // Queues a copy of the bytes unless the channel cannot send or the
    // waiting bytes would go beyond bound (a send larger than bound is never
    // taken). wakeNeeded: the network thread has to look at the channel.
    bool queue(const void* bytes, unsigned long length, unsigned long long bound, bool& wakeNeeded);
    unsigned long outgoingCount();
    // The bytes received so far (count 0), or null: what the network
    // thread read, else one read of the socket of at most piece bytes when
    // a notice said bytes wait. wakeNeeded: the network thread has to look
    // at the channel (reading had paused, or the read found the end).
    receivedBytes* takeReceived(unsigned long piece, bool& wakeNeeded);
    // Listener: the next connection the system holds for it, or null.
    std::shared_ptr<channel> takePeer();
    void requestClose(bool abort);
    // Closes at once a connection the network thread never saw and that
    // never sent (an accepted one refused unanswered): true when it did,
    // with the socket its read notices came for (or INVALID_SOCKET).
    bool closeUnseen(SOCKET& wasWatched);
    void setNoDelay(bool on);
    // Turns a channel that never reached the network thread into a failure.
    void fail(int error);
    // Waits (bounded) until the network thread has bound a listener.
    void waitSettled(unsigned milliseconds);

    slimLock lock;
    CONDITION_VARIABLE settled = CONDITION_VARIABLE_INIT;  // woken when listenReady is left
    phase state;
    int error = 0;
    sockaddr_in peer;  // the peer, or the listener's own address
    bool peerEnded = false;
    receivedBytes* received = nullptr;  // owned; null while nothing waits
    // Sends not yet done, oldest first; the first inFlight of them are held
    // by a pending overlapped send and are only let go at its completion.
    std::deque<std::vector<unsigned char>> outgoing;
    size_t inFlight = 0;
    size_t frontSent = 0;  // bytes of outgoing.front() already sent
    unsigned long long outgoingCost = 0;  // counted against the bound
    // Listener: a connection taken from the system by status() to tell
    // whether one waits, kept for accept().
    std::shared_ptr<channel> nextPeer;
    // Listener: notices tell when connections wait (acceptNoticed), and one
    // said some do; without notices every look asks the system. When it
    // last asked (GetTickCount64).
    bool acceptNoticed = false;
    bool acceptReady = true;
    unsigned long long acceptAsked = 0;
    // Listener: the notices, which tell of one waiting connection and are
    // asked again only once the user found none waiting: a notice for each
    // connection of a flood cost the notices thread and Wine's server more
    // than the connection itself.
    readNotices* acceptNotices = nullptr;
    bool closeRequested = false;
    bool abortRequested = false;
    bool noDelay = false;
    bool readIdle = true;       // no read of the network thread pending or under way
    // Connected, the user reads the socket (in takeReceived) while a notice
    // says bytes wait; once engineReads is set (the peer's end was noticed,
    // or notices cannot come) the network thread reads instead, for good.
    bool readable = false;
    bool engineReads = false;
    bool readAtLimit = false;   // stopped while the user's bytes fill the receive limit
    bool sentAny = false;  // bytes were queued: a close flushes them and waits for the peer's end
    bool engineKnows = false;  // handed to the network thread at least once
    unsigned long long deadline = 0;  // GetTickCount64 of a dial or linger end
    SOCKET sock = INVALID_SOCKET;
    bool noDelayApplied = false;
    bool skipOnSuccess = false;  // immediate completions queue no packet
    SOCKET watched = INVALID_SOCKET;  // the socket read notices come for
    // An accepted connection is watched for read notices only once its
    // user waits on it (a status, or a receive that found nothing), so
    // that one its user closes at once costs no more than its accept and
    // close. Set before the channel is shared, cleared once.
    std::atomic<bool> watchWanted{false};

    // ---- network thread only
    ioOperation readOp{{}, ioKind::receive, this};
    ioOperation sendOp{{}, ioKind::send, this};
    ioOperation linkOp{{}, ioKind::connect, this};  // the dial
    bool sendShut = false;
    // Tied to the completion port; an accepted socket is tied only before
    // the thread's first operation on it.
    bool portBound = false;
    bool timed = false;  // in the network thread's list of deadlines
    bool again = false;  // in its list of channels to come back to
    bool attentionQueued = false;  // guarded by the engine's attention lock

    // With the lock held.
    bool canSend() const;
    bool deliversOnClose() const { return !abortRequested && !outgoing.empty(); }
    bool pendingIo() const { return readOp.pending || sendOp.pending || linkOp.pending; }
    void dropOutgoing();
    void popSent(unsigned long long bytes);
    void failLocked(int code);
    // Network thread, lock held. Closing cancels what is pending; those
    // operations still complete, and the channel lives until they have.
    void closeSocket();
    void failWithSocket(int code);
    // A connection that broke: nothing more can be sent, received bytes
    // stay for the user.
    void connectionLost(int code);
    void requestCloseLocked(bool abort);
    void applyNoDelay();
    // Out of send mode, hands the bytes to the system at once when nothing
    // waits before them; the count taken (0 when none was taken now).
    unsigned long sendDirect(const unsigned char* bytes, unsigned long length);
    // User side, lock held: one read of at most piece bytes from the
    // socket into a new buffer (count 0), or null.
    receivedBytes* readDirect(unsigned long piece, bool& wakeNeeded);
    // Listener, lock held: one connection from the system's queue, or null
    // when none waits; and whether a look should ask for one.
    std::shared_ptr<channel> acceptFromSystem();
    bool shouldAskForPeers() const;
};

}  // namespace vesk::net

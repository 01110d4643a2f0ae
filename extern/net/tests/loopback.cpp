#include "extern/net/tests/loopback.h"

#include <ws2tcpip.h>

#include <cstdint>

namespace vesk::net::test {

namespace {

// Port 0 lets the system choose a free port at bind time; htonl and htons put the address and port
// in network byte order.
sockaddr_in loopbackAddress(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// On Windows, SO_RCVTIMEO takes a DWORD of milliseconds. A recv that waits longer fails with
// WSAETIMEDOUT, which receiveUpTo treats as a reason to retry.
void setReceiveTimeout(SOCKET s, unsigned milliseconds) {
    DWORD value = milliseconds;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// Asks for Winsock 2.2; each instance's destructor balances its own startup with one WSACleanup.
winsockSession::winsockSession() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

winsockSession::~winsockSession() { WSACleanup(); }

// The condition is tried before the deadline is checked, so one that already holds returns true
// even with 0 ms. After that it is polled roughly every 2 ms.
bool waitFor(const std::function<bool()>& condition, unsigned milliseconds) {
    ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount64() >= end)
            return false;
        Sleep(2);
    }
}

// If any step fails, port_ stays 0, and callers see that through port().
plainListener::plainListener(int backlog, int receiveBuffer) {
    sock_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopbackAddress(0);
    int length = sizeof address;
    // Set before listening, so that accepted connections start with it.
    if (receiveBuffer > 0)
        setsockopt(sock_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer), sizeof receiveBuffer);
    if (sock_ == INVALID_SOCKET || bind(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(sock_, backlog) != 0 || getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

plainListener::~plainListener() { closePlain(sock_); }

SOCKET plainListener::acceptOne(unsigned milliseconds) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(sock_, &readable);
    // Splits milliseconds into seconds and microseconds, e.g. 1500 gives {1, 500000}. select's
    // first argument is ignored by Winsock.
    timeval wait{static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000};
    // A timeout or an error both give INVALID_SOCKET, so accept is reached only when a connection
    // is ready.
    if (select(0, &readable, nullptr, nullptr, &wait) != 1)
        return INVALID_SOCKET;
    return accept(sock_, nullptr, nullptr);
}

SOCKET plainConnect(unsigned short port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address = loopbackAddress(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

unsigned short freePort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopbackAddress(0);
    int length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

// Bound but never listening, so connections to the port are refused, and no other socket can take
// it while sock_ holds the binding.
refusingPort::refusingPort() {
    sock_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopbackAddress(0);
    int length = sizeof address;
    if (sock_ == INVALID_SOCKET || bind(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

refusingPort::~refusingPort() { closePlain(sock_); }

unsigned short localPort(SOCKET s) {
    sockaddr_in address{};
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void closePlain(SOCKET s) {
    if (s != INVALID_SOCKET)
        closesocket(s);
}

SOCKET listeningSocketOn(unsigned short port) {
    // Sockets are handles, multiples of 4 and few; other handles answer
    // WSAENOTSOCK.
    for (UINT_PTR value = 4; value < (1u << 18); value += 4) {
        SOCKET s = static_cast<SOCKET>(value);
        BOOL listening = FALSE;
        int length = sizeof listening;
        // Values that are not sockets fail getsockopt and are skipped; the first listening socket
        // whose local port matches is returned.
        if (getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &length) == 0 &&
            listening && localPort(s) == port)
            return s;
    }
    return INVALID_SOCKET;
}

int bindErrorOn(unsigned short port, bool shared) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return WSAGetLastError();
    BOOL on = TRUE;
    // SO_REUSEADDR must be set before bind, because it only affects the bind that follows.
    if (shared && setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
        int error = WSAGetLastError();
        closesocket(s);
        return error;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    int error = bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 ? 0 : WSAGetLastError();
    closesocket(s);
    return error;
}

// Each send call passes at most 1 MiB. On WSAEWOULDBLOCK it waits up to 100 ms for the socket to
// become writable, then tries again. Any other error stops the loop early.
bool sendAll(SOCKET s, const std::vector<unsigned char>& bytes, unsigned milliseconds) {
    // Non-blocking, so that a receiver that stalls ends the send at the
    // deadline instead of hanging the test.
    u_long on = 1, off = 0;
    ioctlsocket(s, FIONBIO, &on);
    ULONGLONG end = GetTickCount64() + milliseconds;
    size_t done = 0;
    while (done < bytes.size() && GetTickCount64() < end) {
        int n = send(s, reinterpret_cast<const char*>(bytes.data() + done),
                     static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 20)), 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            break;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s, &writable);
        timeval wait{0, 100 * 1000};
        select(0, nullptr, &writable, nullptr, &wait);
    }
    // Blocking mode is restored whatever the outcome. The return is false when an error or the
    // deadline left bytes unsent.
    ioctlsocket(s, FIONBIO, &off);
    return done == bytes.size();
}

namespace {

// Receives until count bytes, the peer's end, an error or the time is up.
std::vector<unsigned char> receiveUpTo(SOCKET s, size_t count, unsigned milliseconds, bool& closed) {
    std::vector<unsigned char> got;
    closed = false;
    ULONGLONG end = GetTickCount64() + milliseconds;
    char piece[65536];
    while (got.size() < count && GetTickCount64() < end) {
        // Reset on every pass, so a recv blocks at most about 500 ms past the overall deadline.
        setReceiveTimeout(s, 500);
        // Each read is capped by the bytes still wanted, so the result never exceeds count.
        int n = recv(s, piece, static_cast<int>(std::min<size_t>(sizeof piece, count - got.size())), 0);
        // A zero-byte recv is the peer's orderly end.
        if (n == 0) {
            closed = true;
            break;
        }
        if (n < 0) {
            if (WSAGetLastError() == WSAETIMEDOUT)
                continue;
            break;
        }
        got.insert(got.end(), piece, piece + n);
    }
    return got;
}

}  // namespace

std::vector<unsigned char> receiveBytes(SOCKET s, size_t count, unsigned milliseconds) {
    bool closed = false;
    return receiveUpTo(s, count, milliseconds, closed);
}

std::vector<unsigned char> receiveUntilClosed(SOCKET s, bool& closed, unsigned milliseconds) {
    // With SIZE_MAX as the count, only the peer's end, an error or the deadline stops the loop.
    return receiveUpTo(s, SIZE_MAX, milliseconds, closed);
}

unsigned char patternByte(unsigned seed, unsigned long long i) {
    // Using i + 1 keeps index 0 from multiplying to zero. The byte is the top eight bits of the
    // final product.
    unsigned long long x = (i + 1) * 0x9E3779B97F4A7C15ull ^ seed;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    return static_cast<unsigned char>(x >> 56);
}

std::vector<unsigned char> pattern(unsigned seed, unsigned long long from, size_t count) {
    std::vector<unsigned char> bytes(count);
    for (size_t k = 0; k < count; ++k)
        bytes[k] = patternByte(seed, from + k);
    return bytes;
}

// Returns the absolute stream index, not the offset into bytes. With from 100 and a mismatch at
// the third byte, it returns 102. It gives -1 when count is 0.
long long firstMismatch(unsigned seed, unsigned long long from, const unsigned char* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k)
        if (bytes[k] != patternByte(seed, from + k))
            return static_cast<long long>(from + k);
    return -1;
}

}  // namespace vesk::net::test

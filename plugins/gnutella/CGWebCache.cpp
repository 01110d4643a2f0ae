/*
 * Keeps the list of web caches keyed by URL, the HTTP exchanges under way with them, and the file
 * "gcache" that carries the usable caches over to the next run. RequestHosts picks a cache and
 * SendRequest dials it and hands it the request. PollConnections steps the exchanges and ends one
 * per call once it is answered or timed out. Both work under m_Lock, as do EndExchanges and the
 * save functions. The constructor loads the file before the object is shared, so it takes no lock.
 * The free functions at the end reach the client through g_WebCache and do nothing while it is
 * null.
 */
#include "plugins/gnutella/CGWebCache.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "plugins/gnutella/clock.h"
#include "plugins/gnutella/network.h"
#include "plugins/gnutella/webCacheResponse.h"

namespace vesk::gnutella {

CGWebCache* g_WebCache = nullptr;

namespace {

// RequestHosts stops only above this count: with 5 open it still starts up to two more, reaching
// 7, and with 6 open it starts none.
constexpr std::size_t openExchangeLimit = 5;
// Counted among the URLs actually written, after the failed caches are skipped.
constexpr std::size_t savedUrlLimit = 101;

std::atomic<std::uint32_t> nextExchangeId{0};

// The next white-space separated word of the file, at most limit
// characters (a longer word is skipped whole). False at the end.
bool nextWord(std::FILE* file, std::string& word) {
    // A too long word is read to its end and dropped, then the loop looks for the next word, so a
    // cut-off URL is never returned.
    for (;;) {
        int c;
        while ((c = std::fgetc(file)) != EOF && std::isspace(c))
            ;
        if (c == EOF)
            return false;
        word.clear();
        bool tooLong = false;
        for (; c != EOF && !std::isspace(c); c = std::fgetc(file)) {
            // Characters past the limit are still consumed, so the next word begins after the
            // whole long one.
            if (word.size() < webCacheTextLimit)
                word += static_cast<char>(c);
            else
                tooLong = true;
        }
        if (!tooLong)
            return true;
    }
}

}  // namespace

// Built-in caches are added without the webCacheListLimit check, and they count toward it for the
// URLs loaded after them.
CGWebCache::CGWebCache(const std::vector<std::string>& builtIn, const std::string& folder)
    : m_FilePath(folder + "\\gcache") {
    // Seeds the std::rand that RequestHosts uses to pick a cache.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (const std::string& url : builtIn)
        m_Hosts.emplace(url, CGWebHost(url));
    LoadCacheFile();
}

CGWebCache::~CGWebCache() {
    EndExchanges();
}

void CGWebCache::AddURL(const std::string& url) {
    // A redirect changes only m_URL, so adding a known key sets that entry's URL back to the key.
    auto known = m_Hosts.find(url);
    if (known != m_Hosts.end())
        known->second.m_URL = url;
    else if (m_Hosts.size() < webCacheListLimit)
        m_Hosts.emplace(url, CGWebHost(url));
}

// Called with m_Lock held, from RequestHosts. An empty request, as RequestText gives for a URL it
// cannot use, starts nothing.
void CGWebCache::SendRequest(CGWebHost& host, const std::string& request) {
    if (request.empty())
        return;
    CGWebConn* exchange = new (std::nothrow) CGWebConn(&host, nextExchangeId++);
    if (!exchange)
        return;
    // An exchange without a descriptor is still entered. PollConnections ends it once
    // webExchangeTimeoutMs have passed.
    exchange->m_Link = NewTcpDescriptor();
    if (exchange->m_Link)
        exchange->m_Link->connect(host.m_Host.c_str(), static_cast<unsigned short>(host.m_Port));
    exchange->m_StartTime = static_cast<std::uint32_t>(TickNow());
    // If the map cannot grow, the exchange is deleted and the request is not sent.
    try {
        m_Connections[exchange->m_Id] = exchange;
    } catch (...) {
        delete exchange;
        return;
    }
    // Bytes handed over while dialling go out once the connection is up.
    if (exchange->m_Link)
        exchange->m_Link->send(request.data(), static_cast<unsigned long>(request.size()));
}

void CGWebCache::RequestHosts() {
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        if (m_Connections.size() > openExchangeLimit)
            return;
        std::vector<CGWebHost*> usable;
        for (auto& entry : m_Hosts)
            if (entry.second.m_Failures == 0)
                usable.push_back(&entry.second);
        if (usable.empty())
            return;
        // For example, with 3 usable caches and rand() giving 10, index 10 % 3 = 1 is asked.
        CGWebHost& chosen = *usable[static_cast<std::size_t>(std::rand()) % usable.size()];
        SendRequest(chosen, chosen.RequestText("?hostfile=1"));
        // Both requests go to the same cache, as two separate exchanges.
        if (usable.size() < m_UrlLimit)
            SendRequest(chosen, chosen.RequestText("?urlfile=1"));
    }
    // Sleeps after the lock is released, so the active host thread can take it meanwhile.
    Sleep(1);
}

int CGWebCache::PollConnections() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Connections.empty())
        return 0;
    // The unsigned subtraction below stays right across a tick wrap: with a start of 0xFFFFFFF0
    // and now 5, the age is 21.
    std::uint32_t now = static_cast<std::uint32_t>(TickNow());
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it) {
        CGWebConn* exchange = it->second;
        if (exchange->m_Active)
            exchange->Poll(*this);
        // A time-out ends even an exchange that is still running, without reading it.
        if (now - exchange->m_StartTime > webExchangeTimeoutMs)
            exchange->m_Active = 0;
        if (exchange->m_Active) {
            Sleep(1);
            continue;
        }
        // Erasing invalidates it, so the loop must return at once. The map is ordered by id, so
        // the exchanges are stepped in the order they started.
        m_Connections.erase(it);
        if (exchange->m_Link)
            exchange->m_Link->close();
        delete exchange;
        return 1;  // one exchange ends per step
    }
    return 1;
}

void CGWebCache::EndExchanges() {
    std::lock_guard<std::mutex> hold(m_Lock);
    for (auto& entry : m_Connections) {
        if (entry.second->m_Link)
            entry.second->m_Link->close();
        delete entry.second;
    }
    m_Connections.clear();
}

int CGWebCache::LoadCacheFile() {
    std::FILE* file = std::fopen(m_FilePath.c_str(), "r");
    if (!file)
        return -1;
    std::string word;
    std::uint16_t port = 0;
    while (nextWord(file, word)) {
        // The port read is only a check. Its value is not kept.
        StripHttpPrefix(word);
        // A port that does not fit refuses the entry: cut to 16 bits it
        // would dial another port.
        if (!word.empty() && ReadCacheUrlPort(word, port))
            AddURL(word);
    }
    std::fclose(file);
    // Returns 0 even when no word was taken.
    return 0;
}

int CGWebCache::SaveCacheFile() {
    std::lock_guard<std::mutex> hold(m_Lock);
    return writeCacheFile();
}

int CGWebCache::SaveCacheFileServingSends() {
    // A plain lock could wait forever while the holder waits on this thread's window. PeekMessageA
    // with PM_QS_SENDMESSAGE delivers the messages sent to this thread, and the wait returns after
    // 1 ms or when another one arrives.
    while (!m_Lock.try_lock()) {
        MSG sent;
        ::PeekMessageA(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
    }
    // adopt_lock takes over the lock that try_lock got, so it is released on return.
    std::lock_guard<std::mutex> hold(m_Lock, std::adopt_lock);
    return writeCacheFile();
}

int CGWebCache::writeCacheFile() {
    std::FILE* file = std::fopen(m_FilePath.c_str(), "w");
    if (!file)
        return -1;
    std::vector<const CGWebHost*> order;
    for (const auto& entry : m_Hosts)
        order.push_back(&entry.second);
    // stable_sort keeps the map's URL order among ties. A cache with 3 new hosts comes before one
    // with 0; at equal counts, fewer failures come first.
    std::stable_sort(order.begin(), order.end(), [](const CGWebHost* a, const CGWebHost* b) {
        return a->m_NewHosts != b->m_NewHosts ? a->m_NewHosts > b->m_NewHosts : a->m_Failures < b->m_Failures;
    });
    std::size_t written = 0;
    for (const CGWebHost* host : order) {
        if (host->m_Failures != 0)
            continue;
        // Text mode: the platform writes each line end as "\r\r\n".
        std::fputs((host->m_URL + "\r\n").c_str(), file);
        if (++written == savedUrlLimit)
            break;
    }
    std::fclose(file);
    // Returns 0 without checking whether any fputs succeeded.
    return 0;
}

int RequestWebCacheHosts() {
    if (g_WebCache)
        g_WebCache->RequestHosts();
    return 0;
}

int WebCacheStep() {
    if (g_WebCache)
        g_WebCache->PollConnections();
    return 0;
}

int CloseWebCacheClient() {
    if (!g_WebCache)
        return 0;
    // Ends the exchanges before saving. Both take m_Lock in turn.
    g_WebCache->EndExchanges();
    g_WebCache->SaveCacheFile();
    return 0;
}

int SaveWebCacheList() {
    return g_WebCache ? g_WebCache->SaveCacheFileServingSends() : 0;
}

}  // namespace vesk::gnutella

/*
 * Splits one cache's URL into host, port and path, builds the request line sent to it, and acts on
 * its answer. RequestText splits the URL again on every call, so a redirect that ParseResponse
 * stored in m_URL is what the next request uses.
 */
#include "plugins/gnutella/CGWebHost.h"

#include "plugins/gnutella/CGWebCache.h"
#include "plugins/gnutella/hostCache.h"
#include "plugins/gnutella/webCacheResponse.h"

namespace vesk::gnutella {

namespace {

// A request is built in 260 bytes: "GET ", the path, the query and the
// blank line.
constexpr std::size_t pathLimit = 240;

}  // namespace

int CGWebHost::SplitURL() {
    std::size_t slash = m_URL.find('/');
    std::uint16_t port = 0;
    if (slash == std::string::npos || !ReadCacheUrlPort(m_URL, port))
        return 0;
    std::string host = m_URL.substr(0, slash);
    m_Port = port;
    // For a host with no ":", find gives npos and substr keeps the whole host.
    m_Host = host.substr(0, host.find(':'));
    m_Path = m_URL.substr(slash);
    return 1;
}

std::string CGWebHost::RequestText(const char* query) {
    // A 241-character path gives an empty request, which SendRequest ignores.
    if (!SplitURL() || m_Host.empty() || m_Path.size() > pathLimit)
        return std::string();
    return "GET " + m_Path + query + "\r\n\r\n";
}

void CGWebHost::ParseResponse(CGWebCache& list, std::string_view response) {
    webCacheAnswer answer = ReadWebCacheAnswer(response);
    if (answer.failed)
        ++m_Failures;
    if (answer.redirected) {
        m_URL = answer.redirect;
        SplitURL();
    }
    for (const std::string& url : answer.urls)
        list.AddURL(url);
    m_NewHosts += static_cast<std::uint32_t>(CatchOfferedHosts(answer.hosts));
}

}  // namespace vesk::gnutella

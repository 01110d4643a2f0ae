// The module through its entry points, in the test's own process: the real
// platform, service, share-engine, manager and network modules loaded from
// the staged client as the console loads them, and the recording fake user
// interface. The modules keep their state for the whole process: the steps
// build on each other (registration, then rounds of load and unload).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/module.h"
#include "core/string.h"
#include "plugins/fs/tests/moduleHost.h"
#include "plugins/gnutella/tests/loadedModules.h"
#include "testing/fakes/fakeUi.h"
#include "testing/testPaths.h"
#include "vesk/data.h"
#include "vesk/net.h"
#include "vesk/persist.h"
#include "vesk/ss.h"
#include "vesk/threading.h"

namespace vesk::gnutella::test {
namespace {

using svctest::moduleHost;
using svctest::registration;

// Everything the module needs but the network module, registered once.
struct environment : loadedModules {
    // Loads the module file from the fixtures before anything registers, and throws if it is
    // missing; the listen port setting is stored under the entity made here, whose id the
    // registration test later checks is unchanged.
    environment() {
        moduleHost& host = moduleHost::instance();
        // The module without its built-in web caches: a test never dials them.
        if (!host.loadModuleFile("gnutella", vesk::testing::fixturesDir() + "\\gnutellaNoWebCaches.vkm"))
            throw std::runtime_error("the module is not there");
        // The tests never take the Gnutella port other programs use.
        IentityToken* owner = host.entities()->createEntity("zUdoradur", "the module's settings group");
        lookupService<persist::Isettings>(host.core())
            ->setValue("Gnutella_ListenPort", value(static_cast<unsigned short>(0)), owner);
    }
};

// A function-local static is built on the first call and kept for the whole process, so every test
// shares one host, one fake user interface and one resource handle; if the constructor throws, the
// next call tries again.
environment& env() {
    static environment e;
    return e;
}

// Looks the entry up by name and casts it through void* to the lifecycle signature; a missing
// entry gives -2, so it fails every ASSERT_EQ against 1 instead of calling a null pointer.
int call(const char* entry) {
    auto fn = reinterpret_cast<lifecycleEntry>(
        reinterpret_cast<void*>(moduleHost::instance().entry("gnutella", entry)));
    return fn ? fn() : -2;
}

// Registers the network module and then the Gnutella module, once.
void registerAll() {
    // Called first so the module file is loaded and the port setting written before either module
    // registers.
    env();
    moduleHost& host = moduleHost::instance();
    // The communications service exists once the network module has registered, so after the
    // registration test (or an earlier call) this returns at once and the steps can run in any
    // order after it.
    if (lookupService<net::ICommunications>(host.core()))
        return;
    // An ASSERT here returns only from this helper; the calling test goes on, and its own checks
    // then fail.
    ASSERT_EQ(host.registerModule("net"), 1);
    ASSERT_EQ(host.factoryModule("net"), 1);
    ASSERT_EQ(host.registerModule("gnutella"), 1);
}

// Tests compare this count before and after a load, an initialize and an unload, rather than
// against a fixed number, because other modules may own threads.
unsigned liveThreads() {
    return lookupService<Ithreader>(moduleHost::instance().core())->liveThreads();
}

// The lines the module logged (without their "\r\n") since the index.
std::vector<std::string> loggedSince(std::size_t from) {
    // The host returns its whole log each time, so callers take its size as a mark and read only
    // what came after it; for example, a mark of 10 with 14 lines logged gives 4 lines, and a mark
    // past the end gives none.
    std::vector<std::string> lines = moduleHost::instance().loggedLines(), out;
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::string line = lines[i];
        // Only a full "\r\n" is cut: "ab\r\n" becomes "ab", while a line ending in a lone "\n" is
        // kept as it is.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            line.resize(line.size() - 2);
        out.push_back(line);
    }
    return out;
}

TEST(GnutellaModule, RegistersOnlyOnceEveryServiceExists) {
    env();
    moduleHost& host = moduleHost::instance();
    // This test must be the first to register anything in the process, since the attempts below
    // depend on there being no network module.
    ASSERT_FALSE(lookupService<net::ICommunications>(host.core())) << "this step comes first";
    auto enter =
        reinterpret_cast<registerEntry>(reinterpret_cast<void*>(host.entry("gnutella", "_register")));
    ASSERT_NE(enter, nullptr);
    // Called directly with a null record, the entry refuses with -1, which is apart from the 0
    // returned when services are missing.
    EXPECT_EQ(enter(nullptr, host.core()), -1);
    for (int attempt = 0; attempt < 3; ++attempt) {
        registration record;
        EXPECT_EQ(host.registerModule("gnutella", &record), 0) << "no network module yet";
        EXPECT_EQ(record.name, "") << "the record is filled only once it registers";
    }
    // The id is read after the failed attempts, so the check below shows that the successful
    // registration neither replaced nor re-created it.
    unsigned long entity = host.entities()->findEntity("zUdoradur");
    // The network module has to be registered and its factory run before the Gnutella module
    // registers, because that is what provides the communications service.
    ASSERT_EQ(host.registerModule("net"), 1);
    ASSERT_EQ(host.factoryModule("net"), 1);
    registration record;
    EXPECT_EQ(host.registerModule("gnutella", &record), 1);
    EXPECT_EQ(record,
              (registration{"Gnutella", "Pelloran", "Gnutella File Searching/Sharing Protocol", 0, 99}));
    EXPECT_EQ(host.entities()->findEntity("zUdoradur"), entity)
        << "the entity made at the first attempt is kept";
}

TEST(GnutellaModule, LoadsAndUnloadsAgainWithoutLeavingThreads) {
    registerAll();
    const std::vector<std::string> loadLines = {
        "GNUTELLA LOAD: beginning init resources", "GNUTELLA LOAD: completed init resources",
        "GNUTELLA LOAD: beginning init protocol", "GNUTELLA LOAD: completed init protocol"};
    const std::vector<std::string> initLines = {
        "GNUTELLA INIT: beginning init settings",  "GNUTELLA INIT: completed init settings",
        "GNUTELLA INIT: beginning init network",   "GNUTELLA INIT: completed init network successfully",
        "GNUTELLA INIT: beginning init gui",       "GNUTELLA INIT: beginning init_options()",
        "GNUTELLA INIT: completed init_options()", "GNUTELLA INIT: completed init gui",
        "GNUTELLA INIT: loading successful hosts", "GNUTELLA INIT: loaded successful hosts",
        "GNUTELLA INIT: loading host catcher",     "GNUTELLA INIT: loaded host catcher",
        "GNUTELLA INIT: starting threads...",      "GNUTELLA INIT: sucessfully started threads"};
    // Three rounds show that load, initialize and unload can be repeated in one process with the
    // same logs and thread counts each time.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        unsigned before = liveThreads();
        std::size_t mark = moduleHost::instance().loggedLines().size();
        ASSERT_EQ(call("_load"), 1);
        EXPECT_EQ(loggedSince(mark), loadLines) << "the texts went at the last unload: made again";
        // The mark is reset only here, so the check after _initialize also covers the repeated
        // _load, which must have added nothing.
        mark = moduleHost::instance().loggedLines().size();
        ASSERT_EQ(call("_load"), 1);
        EXPECT_TRUE(loggedSince(mark).empty()) << "a repeated load does nothing";
        ASSERT_EQ(call("_initialize"), 1);
        EXPECT_EQ(loggedSince(mark), initLines);
        // _initialize starts exactly three threads.
        EXPECT_EQ(liveThreads(), before + 3);
        EXPECT_EQ(call("_unload"), 1);
        EXPECT_EQ(liveThreads(), before) << "every worker stopped, waited for and let go";
    }
}

TEST(GnutellaModule, DeclaresItsResultFieldsToTheManager) {
    registerAll();
    // Only loaded, not initialized: the fields are declared to the manager at load.
    ASSERT_EQ(call("_load"), 1);
    ss::ISSManager* manager = lookupService<ss::ISSManager>(moduleHost::instance().core());
    ASSERT_NE(manager, nullptr);
    manager->SetDisplayMode(100);
    auto text = [](unsigned id) {
        // The buffer is zeroed so that an id with no string gives empty text.
        char buffer[256] = {};
        LoadStringA(env().resources, id, buffer, sizeof buffer);
        ref<Istring> s(new vesk::string(buffer));
        return s;
    };
    ref<Istring> results = text(315), connections = text(314);
    for (unsigned shown : {264u, 246u, 202u, 232u, 231u})
        EXPECT_TRUE(manager->IsFieldShown(text(shown).get(), results.get())) << shown;
    for (unsigned hidden : {240u, 238u})
        EXPECT_FALSE(manager->IsFieldShown(text(hidden).get(), results.get())) << hidden;
    EXPECT_TRUE(manager->IsFieldShown(text(309).get(), connections.get()));
    EXPECT_FALSE(manager->IsFieldShown(text(280).get(), connections.get()));
    // While loaded, the manager counts a single protocol, so earlier rounds of load and unload
    // left none behind.
    EXPECT_EQ(manager->GetProtocolCount(), 1);
    // Unloaded again so the next test starts from the same state.
    EXPECT_EQ(call("_unload"), 1);
}

TEST(GnutellaModule, ASearchRunsOnItsOwnThreadWhichTheUnloadEnds) {
    registerAll();
    ss::ISSManager* manager = lookupService<ss::ISSManager>(moduleHost::instance().core());
    ASSERT_NE(manager, nullptr);
    // Counted before the load, so the expected counts include the module's workers.
    unsigned idle = liveThreads();
    ASSERT_EQ(call("_load"), 1);
    ASSERT_EQ(call("_initialize"), 1);
    ref<ss::ISearchInst> search(manager->CreateSearch("abc"));
    ASSERT_TRUE(search);
    search->SetQuery("abc");
    ASSERT_TRUE(manager->StartSearch(search.get()));
    // A started search adds one thread to the three workers.
    EXPECT_EQ(liveThreads(), idle + 4) << "the three workers and the search's own thread";
    EXPECT_EQ(call("_unload"), 1);
    EXPECT_EQ(liveThreads(), idle) << "the search's thread ended with the workers";
    // The test still holds the search, so stopping it after the unload must be harmless.
    manager->StopSearch(search.get());  // the module forgot it: nothing to do
}

// A host window that never comes is no error at the start (on a busy start
// it comes late and is hooked then); the module's unload logs it, once.
TEST(GnutellaModule, TheUnloadLogsAHostWindowThatNeverCame) {
    registerAll();
    const std::string missing = "GNUTELLA: <Error> no host window came: its commands are not hooked";
    // The missing-window case runs first; the fake's setting must be made before _load and
    // _initialize so that the module sees it.
    for (bool made : {false, true}) {
        SCOPED_TRACE(made ? "the window came" : "no window came");
        env().ui.setHostWindowMade(made);
        std::size_t mark = moduleHost::instance().loggedLines().size();
        ASSERT_EQ(call("_load"), 1);
        ASSERT_EQ(call("_initialize"), 1);
        EXPECT_EQ(call("_unload"), 1);
        std::vector<std::string> lines = loggedSince(mark);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), missing), made ? 0 : 1);
    }
    // The fake user interface is shared by every test in the process, so it is put back to making
    // the window.
    env().ui.setHostWindowMade(true);
}

}  // namespace
}  // namespace vesk::gnutella::test

// The share2 module as the host drives it, with the real core objects and
// the threader module: registration, the watcher started by _load, a stop.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/constructs.h"
#include "core/coreDirectory.h"
#include "core/entityTable.h"
#include "core/factory.h"
#include "core/module.h"
#include "plugins/share2/tests/shareTestSupport.h"
#include "testing/testPaths.h"
#include "vesk/host.h"
#include "vesk/share2.h"
#include "vesk/threading.h"

namespace vesk::share2::test {
namespace {

// Records what the module's _register writes into a cartridge so the test can check it. Both
// interfaces are registered in the constructor so that interface casts find them. The versions
// start at -1, so a setter that is never called shows up.
class recordingCartridge : public objectBase, public Icartridge {
public:
    recordingCartridge() {
        registerInterfaceOf<Icartridge>(this);
        registerInterfaceOf<Igeneric>(this);
    }
    int setName(const char* t) override { return keep(name, t); }
    int setAuthor(const char* t) override { return keep(author, t); }
    int setDescription(const char* t) override { return keep(description, t); }
    int setMajorVersion(int v) override { return major = v, 1; }
    int setMinorVersion(int v) override { return minor = v, 1; }
    const char* getAuthor() override { return author.c_str(); }
    const char* getName() override { return name.c_str(); }
    const char* getDescription() override { return description.c_str(); }
    int getMajorVersion() override { return major; }
    int getMinorVersion() override { return minor; }
    const char* getMajorVersionText() override { return ""; }
    const char* getMinorVersionText() override { return ""; }

    std::string name, author, description;
    int major = -1, minor = -1;

private:
    // Stores the text, or an empty string for null, and through the comma operator returns 1,
    // which each text setter passes on.
    static int keep(std::string& field, const char* text) { return field = text ? text : "", 1; }
};

// The export is cast through void* to the entry type F; the result is null when the module has no
// such export.
template <class F>
F entryOf(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Checks done before each round, so it returns true without pumping when done already holds.
// Otherwise it dispatches the thread's queued messages and sleeps 5 ms between checks. The
// unsigned difference of tick counts stays correct across a wrap, and the function gives false
// once more than limitMs has passed.
bool pumpUntil(bool (*done)(void*), void* context, DWORD limitMs = 60000) {
    for (DWORD start = GetTickCount(); !done(context); Sleep(5)) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (GetTickCount() - start > limitMs)
            return false;
    }
    return true;
}

TEST(Share2Module, RegistersStartsItsThreadsThroughTheThreaderAndStops) {
    vesk::testing::tempDir dir;
    char previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
    std::string music = dir.file("Music"), docs = dir.file("Docs");
    ASSERT_TRUE(makeFolder(music) && makeFolder(docs));
    ASSERT_TRUE(makeFile(music + "\\song.mp3", "a song"));
    ASSERT_TRUE(makeFile(docs + "\\paper.txt", "a paper"));
    // At first the share list names only Music; Docs is added by a later rewrite, which checks
    // that the watcher picks up changes.
    ASSERT_TRUE(makeFile(dir.file("pelloran.ini"), "[Share0]\r\nPath=" + music + "\r\nRecursive=1\r\n"));

    // The core directory, factory and entity table are built by hand. The factory and entity table
    // are published under their interface names so that the module can find them through core.
    auto* directory = new capsule_core<vesk::core>();
    auto* factory = new capsule_core<vesk::factory>();
    auto* entities = new capsule_core<vesk::entityTable>();
    ASSERT_TRUE(registerCoreClasses(factory));
    Icore* core = directory;
    directory->registerObject(nameOf<Ifactory>(), static_cast<Ifactory*>(factory));
    directory->registerObject(nameOf<IentityTable>(), static_cast<IentityTable*>(entities));

    HMODULE share2 = LoadLibraryA((vesk::testing::stageDir() + "\\plugins\\share2.vkm").c_str());
    HMODULE sysrt = LoadLibraryA((vesk::testing::stageDir() + "\\plugins\\sysrt.vkm").c_str());
    ASSERT_TRUE(share2 && sysrt);
    auto shareRegister = entryOf<registerEntry>(share2, "_register");
    auto shareLoad = entryOf<lifecycleEntry>(share2, "_load");
    auto shareInitialize = entryOf<lifecycleEntry>(share2, "_initialize");
    auto shareUnload = entryOf<lifecycleEntry>(share2, "_unload");
    ASSERT_TRUE(shareRegister && shareLoad && shareInitialize && shareUnload);
    EXPECT_EQ(GetProcAddress(share2, "_factory"), nullptr);

    auto* cartridge = new capsule<recordingCartridge>();
    cartridge->addRef();
    // A null cartridge or null core is refused. So is registration while sysrt has not yet
    // registered, and no engine is published in any of these cases.
    EXPECT_EQ(shareRegister(nullptr, core), 0);
    EXPECT_EQ(shareRegister(cartridge, nullptr), 0);
    EXPECT_EQ(shareRegister(cartridge, core), 0);  // no signal processor yet
    EXPECT_EQ(lookupService<IShareEngine>(core), nullptr);

    // Once sysrt has registered, share2 fills the cartridge, creates the "Share2" entity and
    // publishes its engine. Registering again keeps that same engine.
    ASSERT_EQ(entryOf<registerEntry>(sysrt, "_register")(cartridge, core), 1);
    ASSERT_EQ(shareRegister(cartridge, core), 1);
    EXPECT_EQ(cartridge->name, "Share2");
    EXPECT_EQ(cartridge->description, "Pelloran Share Engine");
    EXPECT_EQ(cartridge->major, 0);
    EXPECT_EQ(cartridge->minor, 1);
    EXPECT_NE(entities->findEntity("Share2"), 0u);
    IShareEngine* engine = lookupService<IShareEngine>(core);
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(interfaceCast<IcoreObject>(engine), nullptr);
    EXPECT_EQ(shareRegister(cartridge, core), 1);  // again: the same engine
    EXPECT_EQ(lookupService<IShareEngine>(core), engine);

    Ithreader* threader = lookupService<Ithreader>(core);
    ASSERT_NE(threader, nullptr);
    EXPECT_EQ(shareLoad(), 1);
    EXPECT_EQ(shareInitialize(), 1);
    // These are static because the lambdas below must convert to plain function pointers and so
    // cannot capture; the engine travels as the context pointer.
    static std::string songHash, paperHash;
    songHash = referenceHashText("a song");
    paperHash = referenceHashText("a paper");
    ASSERT_TRUE(pumpUntil([](void* e) { return static_cast<IShareEngine*>(e)->fileByHash(songHash.c_str()) != nullptr; }, engine));
    EXPECT_GE(threader->liveThreads(), 1u);

    // The engine is enabled before the list is rewritten, so that the watcher applies the new Docs
    // share and hashes paper.txt.
    engine->setState(1);
    ASSERT_TRUE(makeFile(dir.file("pelloran.ini"), "[Share0]\r\nPath=" + music + "\r\nRecursive=1\r\n[Share1]\r\nPath=" +
                                                       docs + "\r\nRecursive=0\r\n"));
    EXPECT_TRUE(pumpUntil([](void* e) { return static_cast<IShareEngine*>(e)->fileByHash(paperHash.c_str()) != nullptr; }, engine));

    // A stop returns -1 and leaves the threader with no live threads before the module is
    // unloaded.
    EXPECT_EQ(engine->setState(-1), -1);
    EXPECT_EQ(threader->liveThreads(), 0u);  // ended and let go
    EXPECT_EQ(shareUnload(), 1);
    EXPECT_NE(engine->fileByHash(songHash.c_str()), nullptr);  // look-ups outlive the threads

    // This balances the addRef above. releaseCore then ends the directory's objects, so the engine
    // is no longer used after this line.
    cartridge->release();
    directory->releaseCore();  // ends the published objects, the engine among them
    SetCurrentDirectoryA(previous);
}

}  // namespace
}  // namespace vesk::share2::test

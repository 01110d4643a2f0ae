/*
 * Brings the client up from the current directory and takes it down again. After the folder claim,
 * it builds the core objects, hands them to the directory, opens the log, and lets the console
 * find and load the plug-in modules. It then attaches the settings files and waits in the signal
 * loop, or polls the running flag when there is no loop. hostState carries every pointer between
 * these steps, and the steps must run in the order runHost calls them, since each uses what an
 * earlier one made (the publisher, the bootstrap entity, the console's sources). Shutdown unhooks
 * the shutdown route, unloads the modules, drops the bootstrap entity and releases the directory.
 */
#include "runtime/host.h"

#include <string>
#include <utility>

#include "core/constructs.h"
#include "core/coreDirectory.h"
#include "core/currentDirectory.h"
#include "core/entityTable.h"
#include "core/factory.h"
#include "core/module.h"
#include "core/string.h"
#include "runtime/buildText.h"
#include "runtime/cartridgeSourceDirectory.h"
#include "runtime/clientHandOver.h"
#include "runtime/console.h"
#include "runtime/folderClaim.h"
#include "runtime/logTarget.h"
#include "runtime/runtimeObject.h"
#include "vesk/fs.h"
#include "vesk/persist.h"
#include "vesk/threading.h"

namespace vesk {

namespace {

// What the host keeps between start-up and shutdown. Core objects are
// owned by the directory once published.
struct hostState {
    // Read from plugins\rsrc.vkm before any core object exists, and appended to the log banner as
    // it stands.
    std::string buildText;
    runtime* runtimeObject = nullptr;
    console* consoleObject = nullptr;
    factory* factoryObject = nullptr;
    entityTable* entities = nullptr;
    core* directory = nullptr;
    IcoreAccessor* publisher = nullptr;
    logTarget* log = nullptr;
    // The reference is given back in shutDown, or at once when createCoreObjects fails after
    // taking it.
    IentityToken* bootstrap = nullptr;  // one reference held
    IsignalProcessor* signals = nullptr;
    IsignalAccessor* signalLoop = nullptr;
};

// Turns any exception from construction into null, so each start-up step tests for failure with a
// pointer check alone; objects made here are ended with releaseCore, not delete.
template <class T, class... A>
T* newCore(A&&... args) {
    try {
        return new capsule_core<T>(std::forward<A>(args)...);
    } catch (...) {
        return nullptr;
    }
}

// Where the host's files are; "." when the current directory cannot be read.
std::string hostFolder() {
    // An empty result stands for an unreadable directory; "." keeps the paths built from it
    // relative, so the log becomes ".\vesk.log".
    std::string folder = currentDirectory();
    return folder.empty() ? "." : folder;
}

// Only for objects not yet handed to the directory; a null slot, left by a failed newCore, is
// passed over.
void releaseUnpublished(hostState& host) {
    IcoreObject* objects[] = {host.runtimeObject, host.consoleObject, host.factoryObject, host.entities,
                              host.directory};
    for (IcoreObject* object : objects)
        if (object)
            object->releaseCore();
}

// Returns false with every object made here released again. The runtime is made first and alone,
// because without a ready runtime nothing else is attempted.
bool createCoreObjects(hostState& host, const char* commandLine, HINSTANCE instance, int showCommand) {
    host.runtimeObject = newCore<runtime>();
    // A runtime that was made but is not ready counts the same as one that could not be made.
    if (host.runtimeObject && !host.runtimeObject->ready()) {
        host.runtimeObject->releaseCore();
        host.runtimeObject = nullptr;
    }
    if (!host.runtimeObject)
        return false;
    host.runtimeObject->readCommandLine(commandLine);
    host.consoleObject = newCore<console>();
    host.factoryObject = newCore<factory>();
    host.entities = newCore<entityTable>();
    host.directory = newCore<core>();
    // Only the console must also report ready; the factory, entity table and directory only need
    // to exist.
    if (!host.consoleObject || !host.consoleObject->ready() || !host.factoryObject || !host.entities ||
        !host.directory) {
        releaseUnpublished(host);
        return false;
    }
    // The console gets the directory before any module source is added in findAndRegisterModules.
    host.consoleObject->useDirectory(host.directory);
    host.runtimeObject->setInstance(instance);
    host.runtimeObject->setShowCommand(showCommand);
    // The bootstrap entity is the owner passed to the factory for the settings files, to
    // routeShutdown and to every signal path registration below. It may be null, and later steps
    // pass it on as it is.
    host.bootstrap = host.entities->createEntity("vesk::runtime", "bootstrap");
    if (host.bootstrap)
        host.bootstrap->addRef();
    // The directory's accessor side is what publishes objects; without it nothing could be
    // registered, so start-up ends here.
    host.publisher = interfaceCast<IcoreAccessor>(static_cast<Icore*>(host.directory));
    if (!host.publisher) {
        if (host.bootstrap)
            host.bootstrap->release();
        releaseUnpublished(host);
        return false;
    }
    return true;
}

// From here on the directory owns these four objects and releaseUnpublished must not touch them.
// The factory learns the core classes before any module is looked for.
void publishCoreObjects(hostState& host) {
    host.publisher->registerObject(nameOf<Iconsole>(), static_cast<Iconsole*>(host.consoleObject));
    host.publisher->registerObject(nameOf<Ifactory>(), static_cast<Ifactory*>(host.factoryObject));
    host.publisher->registerObject(nameOf<IentityTable>(), static_cast<IentityTable*>(host.entities));
    host.publisher->registerObject(nameOf<Iruntime>(), static_cast<Iruntime*>(host.runtimeObject));
    registerCoreClasses(host.factoryObject);
}

// When the log target cannot be made, the host runs on without one and nothing is registered as
// Itarget.
void openLog(hostState& host) {
    std::string path = hostFolder() + "\\vesk.log";
    host.log = newCore<logTarget>(path.c_str());
    if (!host.log)
        return;
    // buildText is joined with no separator, so any space before it must be part of the text
    // itself.
    std::string banner = "Pelloran/Korridan" + host.buildText + " is up and running..";
    logLine(host.log, banner.c_str());
    // The banner is written before the target is published, so it is the first line of every log.
    host.publisher->registerObject(nameOf<Itarget>(), static_cast<Itarget*>(host.log));
}

void findAndRegisterModules(hostState& host) {
    std::string folder = hostFolder() + "\\plugins\\";
    try {
        ref<IcartridgeSource> source(new capsule<cartridgeSourceDirectory>(folder.c_str(), host.directory));
        host.consoleObject->addSource(source.get());
    } catch (...) {
        return;  // no source: the passes below find nothing
    }
    host.consoleObject->scanSources();
    host.consoleObject->loadLibraries();
    host.consoleObject->registerAll();
    host.consoleObject->factoryAll();
}

// The settings store is filled before any module's _load.
void attachSettingsFiles(hostState& host) {
    // Either service may be missing, and each part is skipped on its own. The files are made
    // through the factory with the bootstrap entity as owner.
    Icore* directory = host.directory;
    auto* install = lookupService<persist::IinstallSettings>(directory);
    auto* settings = lookupService<persist::Isettings>(directory);
    const std::string here = hostFolder();
    if (install) {
        // install.egg is read once into the install settings. vesk.egg becomes the settings'
        // persistence target, so later writes go there.
        std::string path = here + "\\install.egg";
        ref<fs::Ifile> file(createAs<fs::Ifile>(host.factoryObject, host.bootstrap, "vesk::fs::file", path.c_str()));
        if (file)
            install->load(file.get());
    }
    if (settings) {
        std::string path = here + "\\vesk.egg";
        ref<persist::IpersistTarget> target(createAs<persist::IpersistTarget>(
            host.factoryObject, host.bootstrap, "vesk::persist::persistTargetFile", path.c_str()));
        if (target)
            settings->setTarget(target.get());
    }
}

// signals is null when no module offers a signal processor, and signalLoop is null when there is
// none or it lacks the accessor side. routeShutdown receives the processor even when it is null.
void findSignalProcessor(hostState& host) {
    host.signals = lookupService<IsignalProcessor>(host.directory);
    host.signalLoop = interfaceCast<IsignalAccessor>(host.signals);
    host.runtimeObject->routeShutdown(host.factoryObject, host.bootstrap, host.signals);
}

// There are three outcomes: a processor with its loop, a processor without a loop (it returns at
// once), or no processor, where the running flag is polled.
void runUntilShutdown(hostState& host) {
    // The runtime's own signal path is registered and handed to the runtime whenever a processor
    // exists, loop or not.
    if (host.signals)
        host.runtimeObject->setSignalPath(
            host.signals->registerSignalPath("signal_path(vesk::runtime)", host.bootstrap, 0));
    if (host.signalLoop) {
        logLine(host.log, "going into signal processing loop.");
        host.signals->registerSignalPath("runtime::debug", host.bootstrap, 1);
        // A shutdown already requested is latched by the signal processor;
        // the flag check only spares entering the loop at all.
        if (host.runtimeObject->isRunning())
            host.signalLoop->run();
        return;
    }
    logLine(host.log, "no signal processor.. hitting dead loop.");
    // With no processor, only the runtime's flag can end the run; it is checked every 100 ms.
    while (host.runtimeObject->isRunning())
        Sleep(100);
}

// Runs after the loop or poll has returned. Each step here undoes a start-up step, later ones
// first.
void shutDown(hostState& host) {
    // A late shutdown request must not use the objects released below.
    host.runtimeObject->routeShutdown(nullptr, nullptr, nullptr);
    // The modules are unloaded before their libraries are freed, so their code is still mapped
    // while they unload.
    host.consoleObject->unloadAll();
    host.consoleObject->freeLibraries();
    if (host.bootstrap) {
        // The bootstrap entity leaves the table and its reference is given back while the entity
        // table still lives; the directory's release below ends the table.
        host.entities->removeEntity(host.bootstrap);
        host.bootstrap->release();
        host.bootstrap = nullptr;
    }
    // Ends every published object in the order of publication: console,
    // factory, entity table, runtime, log target (its closing line), then
    // the modules' services.
    host.directory->releaseCore();
}

}  // namespace

// The claim lives until runHost returns, so it covers the whole run and the files written during
// it.
int runHost(HINSTANCE instance, const char* commandLine, int showCommand) {
    // Before anything is written: a second client in this folder could only
    // spoil the files of the one already there.
    folderClaim claim(hostFolder());
    // handOverToHolder returning false means the holder ended and the folder is now free, so this
    // start goes on as the folder's client instead of quitting.
    if (!claim.held() && handOverToHolder(claim))
        return 0;
    hostState host;
    host.buildText = readBuildText("plugins\\rsrc.vkm");
    // A failed start-up also returns 0, with no log written.
    if (!createCoreObjects(host, commandLine, instance, showCommand))
        return 0;
    publishCoreObjects(host);
    openLog(host);
    findAndRegisterModules(host);
    attachSettingsFiles(host);
    findSignalProcessor(host);
    // The modules are loaded and initialised only after the settings files are attached and the
    // shutdown route is set.
    host.consoleObject->loadAll();
    host.consoleObject->initializeAll();
    runUntilShutdown(host);
    // Read before the runtime object ends with the core.
    int exitCode = host.runtimeObject->getExitCode();
    shutDown(host);
    return exitCode;
}

}  // namespace vesk

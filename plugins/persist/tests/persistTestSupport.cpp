/*
 * Helpers for the persist tests, all working through the one moduleHost instance.
 * loadServiceModules registers the modules once per process, and each helper that needs a service
 * or a class calls it first. store and installValues look their services up in the host's core;
 * targetFor makes a file target by class name with the path as its value, and storeOn hands such a
 * target to the store. detachStore gives the store a target made without a path, and ownerNamed
 * keeps one entity token per name in a static map.
 */
#include "plugins/persist/tests/persistTestSupport.h"

#include <map>
#include <stdexcept>

#include "core/module.h"
#include "vesk/data.h"

namespace vesk::svctest {

void loadServiceModules() {
    // The flag is set only after every registration passed its check, so after a throw it stays
    // false and the next call runs the registration again.
    static bool loaded = false;
    if (loaded)
        return;
    moduleHost& host = moduleHost::instance();
    host.publishPlatformServices();
    host.publishLog();
    // Each register and factory call must return exactly the value checked here; any other result
    // throws before the flag is set.
    if (host.registerModule("fs") != 1 || host.factoryModule("fs") != 2 || host.registerModule("Quillet") != 1 ||
        host.registerModule("persist") != 1 || host.factoryModule("persist") != 2)
        throw std::runtime_error("the service modules did not register");
    loaded = true;
}

persist::Isettings* store() {
    loadServiceModules();
    return lookupService<persist::Isettings>(moduleHost::instance().core());
}

persist::IinstallSettings* installValues() {
    loadServiceModules();
    return lookupService<persist::IinstallSettings>(moduleHost::instance().core());
}

IentityToken* ownerNamed(const std::string& name) {
    static std::map<std::string, IentityToken*> owners;
    // operator[] inserts a null entry for a new name, so the entity is made only on the first call
    // for that name; the addRef gives the map a reference of its own.
    IentityToken*& token = owners[name];
    if (!token) {
        token = moduleHost::instance().entities()->createEntity(name.c_str(), "test owner");
        token->addRef();
    }
    return token;
}

ref<persist::IpersistTarget> targetFor(const std::string& path) {
    loadServiceModules();
    return ref<persist::IpersistTarget>(
        make<persist::IpersistTarget>("vesk::persist::persistTargetFile", value(path.c_str())));
}

persist::Isettings* storeOn(const std::string& path) {
    persist::Isettings* s = store();
    ref<persist::IpersistTarget> target = targetFor(path);
    // The store must return the target it was given; anything else throws, so a test never goes on
    // with a store left on an older file.
    if (s->setTarget(target.get()) != target.get())
        throw std::runtime_error("target not taken");
    return s;
}

void detachStore() {
    loadServiceModules();
    Ifactory* f = moduleHost::instance().factory();
    ref<persist::IpersistTarget> pathless(interfaceCast<persist::IpersistTarget>(
        f->create(f->findClass("vesk::persist::persistTargetFile"), moduleHost::instance().owner())));
    store()->setTarget(pathless.get());
}

std::size_t loggedCount(const std::string& part) {
    std::size_t count = 0;
    // Lines are counted, not occurrences: a line holding the part twice counts once.
    for (const auto& line : moduleHost::instance().loggedLines())
        if (line.find(part) != std::string::npos)
            ++count;
    return count;
}

std::string textOf(const value& v) {
    Istring* s = v.asString();
    return s && s->c_str() ? s->c_str() : "<not a string>";
}

}  // namespace vesk::svctest

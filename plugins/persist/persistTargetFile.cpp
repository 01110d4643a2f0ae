#include "plugins/persist/persistTargetFile.h"

#include <windows.h>

#include <new>

#include "core/buffer.h"
#include "core/module.h"
#include "core/string.h"
#include "extern/rsrc/defaultSettingsText.h"
#include "plugins/persist/durableReplace.h"
#include "plugins/persist/services.h"
#include "plugins/persist/settingsDocument.h"
#include "plugins/persist/valueText.h"
#include "vesk/data.h"

namespace vesk::persist {

namespace {

constexpr int readFlags = fs::openFlag::text;  // read only, line ends translated
constexpr int writeFlags = fs::openFlag::writeOnly | fs::openFlag::create | fs::openFlag::truncate |
                           fs::openFlag::text;
const char rootName[] = "vesk_settings";

// The folder of a file's path, with its last separator; empty for a bare name.
std::string folderOf(const std::string& path) {
    std::string::size_type last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Only a file known not to be there: one that cannot even be asked about
// may hold settings.
bool isMissingFile(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Asked of the file system, not of the read: a read that failed must not
// pass for an empty file, which is written over.
bool isEmptyFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
           data.nFileSizeLow == 0;
}

}  // namespace

persistTargetFile::persistTargetFile(const char* path) : pending_(made<Ihash>("vesk::hash", addRefMode)) {
    registerInterfaceOf<IpersistTarget>(this);
    registerInterfaceOf<Igeneric>(this);
    if (!path)
        return;
    file_ = made<fs::Ifile>("vesk::fs::file", path);
    if (!file_)
        return;  // no file object: no path either
    path_ = path;
    readFile();
}

// Every way the file's settings cannot be taken starts from the default
// settings, so that the window opens as on a first start. A missing, empty
// or damaged file (kept aside first) is replaced at the next save; one that
// exists but could not be opened or read holds settings nobody knows, and
// is never written over.
void persistTargetFile::readFile() {
    if (pending_)
        pending_->clear();
    if (!services().parser)
        return;
    if (!file_->open(readFlags, fs::shareDenyNone)) {
        // Present but held by another program or forbidden.
        if (isMissingFile(path_))
            startFromDefaults(path_ + " is missing");
        else
            startFromDefaultsNeverWriting(path_ + " could not be opened");
        return;
    }
    ref<Ibuffer> text(file_->read(0, 0));  // the file stays open until close()
    if (!text) {
        if (isEmptyFile(path_))
            startFromDefaults(path_ + " is empty");
        else
            startFromDefaultsNeverWriting(path_ + " was opened but could not be read");
        return;
    }
    if (parse(text.get())) {
        ref<Ihash> defaults = defaultValues();
        if (!holdsSettings(defaults.get()))
            startFrom(defaults, path_ + " held no settings");
        return;
    }
    if (pending_)
        pending_->clear();
    if (keepDamagedFile())
        startFromDefaults(path_ + " could not be read; kept as " + path_ + ".bad");
    else
        startFromDefaultsNeverWriting(path_ + " could not be read nor moved aside");
}

// Only a whole settings document is parsed. Another program's document is
// none, however well formed: taken as one it would give no settings and a
// bare window.
bool persistTargetFile::parse(Ibuffer* text) {
    if (!isWholeDocument(bufferData(text), text->resize(0), rootName))
        return false;
    xml::IxmlParser* parser = services().parser;
    parser->reset();
    bool parsed = parser->parse(text);
    if (parsed)
        takeRecords();
    parser->reset();
    return parsed;
}

std::string persistTargetFile::defaultsModule() const {
    return folderOf(path_) + "plugins\\rsrc.vkm";
}

// The resource module's default settings text, parsed into a store of its
// own; null when there is no such text or it does not parse.
ref<Ihash> persistTargetFile::defaultValues() {
    std::string defaults;
    if (!rsrc::readDefaultSettingsText(defaultsModule(), defaults))
        return ref<Ihash>();
    ref<Ibuffer> text(newBuffer(defaults.data(), static_cast<unsigned>(defaults.size())));
    ref<Ihash> fromFile = pending_;
    pending_ = made<Ihash>("vesk::hash", addRefMode);
    bool parsed = text && pending_ && parse(text.get());
    ref<Ihash> values = parsed ? pending_ : ref<Ihash>();
    pending_ = fromFile;
    return values;
}

// A whole document may still hold nothing a module keeps: only its root,
// groups without values, or groups no module of this client has (their
// names are those of the default settings). Taken as it is, it opens a
// bare window at every start and is never repaired. Without the default
// text (defaults null), any value counts.
bool persistTargetFile::holdsSettings(Ihash* defaults) {
    if (!pending_ || pending_->empty())
        return false;
    if (!defaults)
        return true;
    for (value g = pending_->first(); g.hasObject(); g = pending_->next())
        if (defaults->find(pending_->currentKey()).hasObject())
            return true;
    return false;
}

// Every pair of the other store added to this one, group by group.
void persistTargetFile::addValues(Ihash* other) {
    for (value g = other->first(); g.hasObject(); g = other->next()) {
        const char* group = textOf(other->currentKey());
        Ivector* pairs = interfaceCast<Ivector>(g.asGeneric());
        for (unsigned i = 0; pairs && i < pairs->size(); ++i)
            if (Ipair* entry = interfaceCast<Ipair>(pairs->at(i).asGeneric()))
                setValue(group, textOf(entry->getFirst()), entry->getSecond());
    }
}

// Without a file of its own the store starts from the default settings of
// the resource module beside the client, as the reset tool writes them:
// the windows come docked and the exit saves them, as on a first start.
// What the file held (groups no module keeps) stays beside them. One line
// tells what happened.
void persistTargetFile::startFromDefaults(const std::string& what) {
    startFrom(defaultValues(), what);
}

// The same with the default settings already read (null: none).
void persistTargetFile::startFrom(const ref<Ihash>& defaults, const std::string& what) {
    std::string from = ", starting from defaults";
    if (defaults) {
        ref<Ihash> fromFile = pending_;
        pending_ = defaults;
        if (fromFile)
            addValues(fromFile.get());
        from = ", starting from the default settings of " + defaultsModule();
    }
    std::string unwritten = frozen_ ? "; " + path_ + " will not be written" : "";
    logLine(("PERSIST: " + what + from + unwritten).c_str());
}

void persistTargetFile::startFromDefaultsNeverWriting(const std::string& what) {
    frozen_ = true;
    startFromDefaults(what);
}

// Element text -> value, filed under the parent (the group) and the name
// (the key). The root and the group elements have no tag and add nothing.
void persistTargetFile::takeRecords() {
    xml::IxmlParser* parser = services().parser;
    for (xml::IxmlElement* e = parser->firstElement(); e; e = parser->nextElement()) {
        std::string text = percentDecode(e->getText());
        bool refused = false;
        value v = valueFromText(text, 0, &refused);
        ref<Igeneric> hold(v.anyObject());  // a new string lives only if stored
        const char* group = e->getParentName();
        const char* key = e->getName();
        if (refused && group && key)
            logLine(refusedNumberLine(path_, std::string(group) + "." + key, text).c_str());
        if (group)
            setValue(group, key, v);
    }
}

// The next save would write the defaults over whatever the damaged file
// still holds: move it aside first, and write nothing if that fails.
bool persistTargetFile::keepDamagedFile() {
    file_->close();
    std::string aside = path_ + ".bad";
    return MoveFileExA(path_.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool persistTargetFile::setValue(const char* group, const char* key, value v) {
    if (!group || !key || v.code == vt::empty || !pending_)
        return false;
    Ivector* pairs = interfaceCast<Ivector>(pending_->find(value(group)).asGeneric());
    if (!pairs) {
        ref<Ivector> added = made<Ivector>("vesk::vector", addRefMode);
        ref<Istring> name = newText(group);
        if (!added || !name)
            return false;
        pending_->set(value(name.get()), value(static_cast<Igeneric*>(added.get())));
        pairs = added.get();
    }
    ref<Ipair> entry = made<Ipair>("vesk::pair", addRefMode);
    ref<Istring> keyText = newText(key);
    if (!entry || !keyText)
        return false;
    entry->setFirst(value(keyText.get()));
    entry->setSecond(v);
    pairs->pushBack(value(static_cast<Igeneric*>(entry.get())));
    return true;
}

bool persistTargetFile::close() {
    if (file_)
        file_->close();
    if (pending_)
        pending_->clear();
    return true;
}

Ivector* persistTargetFile::getValues() {
    if (!pending_ || pending_->empty())
        return nullptr;
    Ivector* all = createAs<Ivector>(services().factory, services().owner, "vesk::vector", addRefMode);
    if (!all)
        return nullptr;
    for (value g = pending_->first(); g.hasObject(); g = pending_->next()) {
        value group = pending_->currentKey();
        Ivector* pairs = interfaceCast<Ivector>(g.asGeneric());
        for (unsigned i = 0; pairs && i < pairs->size(); ++i) {
            Ipair* entry = interfaceCast<Ipair>(pairs->at(i).asGeneric());
            ref<Itrio> record = made<Itrio>("vesk::trio", addRefMode);
            if (!entry || !record)
                continue;
            record->setFirst(group);
            record->setSecond(entry->getFirst());
            record->setThird(entry->getSecond());
            all->pushBack(value(static_cast<Igeneric*>(record.get())));
        }
    }
    return all;
}

// The builder's document of every group, in the map's order, and of every
// pair that has a tag, in the order added. A group or key that cannot be an
// element's name is left out: written, it would make the whole file
// unreadable at the next start.
bool persistTargetFile::buildDocument() {
    xml::IxmlBuilder* builder = services().builder;
    builder->reset();
    builder->openElement(rootName);
    for (value g = pending_->first(); g.hasObject(); g = pending_->next()) {
        const char* group = textOf(pending_->currentKey());
        Ivector* pairs = interfaceCast<Ivector>(g.asGeneric());
        if (!isElementName(group) || !pairs)
            continue;
        builder->openElement(group);
        for (unsigned i = 0; i < pairs->size(); ++i) {
            Ipair* entry = interfaceCast<Ipair>(pairs->at(i).asGeneric());
            const char* key = entry ? textOf(entry->getFirst()) : nullptr;
            std::string text;
            if (isElementName(key) && valueText(entry->getSecond(), text))
                builder->addElement(key, percentEncode(text).c_str());
        }
        builder->closeElement(group);
    }
    return builder->closeElement(rootName);
}

bool persistTargetFile::save() {
    moduleServices& s = services();
    if (!file_ || !s.builder || !pending_ || frozen_)
        return false;
    if (pending_->empty())
        return true;  // nothing to write: the file stays as it is
    if (!buildDocument())
        return false;
    ref<Ibuffer> document(s.builder->getBuffer());
    s.builder->reset();
    return document && writeReplacing(document.get());
}

bool persistTargetFile::writeReplacing(Ibuffer* document) {
    std::string temporary = path_ + ".new";
    ref<fs::Ifile> out = made<fs::Ifile>("vesk::fs::file", temporary.c_str());
    bool opened = out && out->open(writeFlags, fs::shareDenyNone);
    bool written = opened && out->write(document, 0) == static_cast<int>(document->resize(0));
    bool closed = opened && out->close();
    file_->close();  // the read handle would keep the old file from being replaced
    if (written && closed && replaceDurably(temporary, path_))
        return true;
    if (opened)
        out->remove();
    logLine(("PERSIST: could not write " + path_ + "; the file on disk is unchanged").c_str());
    return false;
}

}  // namespace vesk::persist

/*
 * Keeps the loaded effect templates and a pool of particle records. Templates sit in a vector
 * whose indices are handed out, and a map from a hash of each name (without ".xml") gives the
 * index; unloading one shifts every later index down. Particles are taken from the front of a free
 * list, at freeHead, or newly allocated. Each live record stores its slot in the live list, so
 * freeing it is a swap with the last record.
 */
#include "media/ParticleManager.h"

#include "app/Log.h"
#include "app/Xml.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"

engParticleManager* engParticleManager::Instance() {
    // Never deleted: instances and records may be touched until the very end.
    static engParticleManager* manager = new engParticleManager();
    return manager;
}

engParticleManager::engParticleManager() { SetDirectory("gfx/particles"); }

engParticleManager::~engParticleManager() = default;

std::string engParticleManager::TemplateName(const std::string& name) {
    // rfind takes the last ".xml" anywhere in the name, so "fire.xml.bak" also becomes "fire".
    const size_t xml = name.rfind(".xml");
    return xml == std::string::npos ? name : name.substr(0, xml);
}

int engParticleManager::FindEmitter(const std::string& name) const {
    const auto it = names.find(engHashKey<64>(TemplateName(name)));
    return it == names.end() ? -1 : it->second;
}

int engParticleManager::LoadEmitter(const std::string& fileName) {
    const std::string name = TemplateName(fileName);
    // A name already loaded returns its index without reading the file again.
    const int found = FindEmitter(name);
    if (found >= 0) return found;

    const std::string path = directory + name + ".xml";
    engXml xml;
    if (!xml.Load(path)) {
        engLogRecord(LOG_WARNING, "engParticleManager::LoadEmitter() Can't load emitter '" + path + "'").WriteTo(*engLog::Instance());
        return -1;
    }
    auto* emitter = new engParticleEmitter(name);
    emitter->Load(xml.GetRoot().GetElement());
    const int index = static_cast<int>(templates.size());
    templates.push_back(emitter);
    names[engHashKey<64>(name)] = index;
    return index;
}

void engParticleManager::UnloadEmitter(int index) {
    if (index < 0 || index >= static_cast<int>(templates.size())) return;
    engParticleEmitter* emitter = templates[index];
    // Erasing moves every later template down one place, so the map entries above index are
    // decremented: removing 1 from [a, b, c] leaves c at 1.
    templates.erase(templates.begin() + index);
    names.erase(engHashKey<64>(emitter->GetName()));
    for (auto& entry : names) {
        if (entry.second > index) --entry.second;
    }
    delete emitter;
}

engParticleEmitter* engParticleManager::GetEmitter(int index) const {
    return index >= 0 && index < static_cast<int>(templates.size()) ? templates[index] : nullptr;
}

void engParticleManager::SetDirectory(const std::string& path) {
    directory = path;
    if (!directory.empty() && directory.back() != '/') directory += '/';
}

engParticleEmitterRef* engParticleManager::CreateEmitterRef(const std::string& name) {
    const int index = LoadEmitter(name);
    if (index < 0) return nullptr;
    return templates[index]->CreateRef();
}

void engParticleManager::UnloadAll() {
    while (!templates.empty()) UnloadEmitter(0);
    UnloadUnused();
}

void engParticleManager::UnloadUnused() {
    for (size_t i = 0; i < templates.size();) {
        if (templates[i]->GetRefCount() == 0) {
            UnloadEmitter(static_cast<int>(i));
            // Starts over from the front after each removal, since the indices have shifted.
            i = 0;
        } else {
            ++i;
        }
    }
    // Only records from freeHead on are still held; those before it were handed out.
    for (size_t i = freeHead; i < freeList.size(); ++i) delete freeList[i];
    freeList.clear();
    freeHead = 0;
}

Particle* engParticleManager::AllocParticle() {
    Particle* p = nullptr;
    if (freeHead < freeList.size()) {
        p = freeList[freeHead++];
        // Once the last free record is taken, the list is reset so its storage is reused from the
        // front.
        if (freeHead == freeList.size()) {
            freeList.clear();
            freeHead = 0;
        }
    } else {
        p = new Particle();
    }
    p->poolSlot = static_cast<int>(live.size());
    live.push_back(p);
    return p;
}

void engParticleManager::FreeParticle(Particle* p) {
    // Null, already freed (slot -1) or foreign records are ignored.
    if (!p || p->poolSlot < 0 || p->poolSlot >= static_cast<int>(live.size()) || live[p->poolSlot] != p) return;
    // Swap with the last record: order in the live list means nothing.
    Particle* last = live.back();
    live[p->poolSlot] = last;
    last->poolSlot = p->poolSlot;
    live.pop_back();
    p->poolSlot = -1;
    // Keep the free list from growing by its consumed front.
    if (freeHead > 0 && freeList.size() == freeList.capacity()) {
        freeList.erase(freeList.begin(), freeList.begin() + static_cast<std::ptrdiff_t>(freeHead));
        freeHead = 0;
    }
    freeList.push_back(p);
}

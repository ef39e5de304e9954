// Owner of particle effects: loads each effect file once into a template,
// finds templates by name, creates playing instances, keeps the pool of
// particle records and the emission density.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/ObjectBase.h"
#include "app/Types.h"
#include "media/Particle.h"

class engParticleEmitter;
class engParticleEmitterRef;

class engParticleManager : public engBaseObject {
public:
    static engParticleManager* Instance();

    // Template index, -1 when the file cannot be read. "fire" and "fire.xml"
    // name the same template.
    virtual int LoadEmitter(const std::string& name);
    virtual void UnloadEmitter(int index);
    virtual int FindEmitter(const std::string& name) const;
    virtual void SetDirectory(const std::string& path);
    virtual Particle* AllocParticle();
    virtual void FreeParticle(Particle* particle);

    // A new instance of the named effect (the caller owns it), or null.
    engParticleEmitterRef* CreateEmitterRef(const std::string& name);
    engParticleEmitter* GetEmitter(int index) const;
    void UnloadAll();
    // Unloads every template without live instances and frees the pool.
    void UnloadUnused();

    // Runs that never draw (a headless game of computers) neither start nor
    // step effects: nobody would see them. Effects draw from a random stream
    // of their own, so the game played is the same either way.
    void SetUndrawn(bool on) { undrawn = on; }
    bool IsUndrawn() const { return undrawn; }

    float GetDensity() const { return density; }
    void SetDensity(float d) { density = d; }
    const std::string& GetDirectory() const { return directory; }
    int GetEmitterCount() const { return static_cast<int>(templates.size()); }
    int GetLiveParticleCount() const { return static_cast<int>(live.size()); }
    int GetFreeParticleCount() const { return static_cast<int>(freeList.size() - freeHead); }
    int GetParticleRecordCount() const { return GetLiveParticleCount() + GetFreeParticleCount(); }

private:
    engParticleManager();
    ~engParticleManager() override;

    static std::string TemplateName(const std::string& name);

    std::string directory;
    float density = 1.0f;
    bool undrawn = false;
    std::vector<engParticleEmitter*> templates;
    std::map<engHashKey<64>, int> names;
    // Records handed out; each knows its slot, so freeing one is O(1).
    std::vector<Particle*> live;
    // Records handed back, reused first-in first-out from freeHead.
    std::vector<Particle*> freeList;
    size_t freeHead = 0;
};

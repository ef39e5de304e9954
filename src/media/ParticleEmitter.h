// The parsed form of one particle effect file: emission shape, tint, the
// emitter-wide channels and the particle systems. Playing instances
// (engParticleEmitterRef) are created from it and registered with it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/Types.h"
#include "media/ParticleSystem.h"

class TiXmlElement;
class engParticleEmitterRef;

class engParticleEmitter {
public:
    enum Shape { SHAPE_POINT, SHAPE_LINE, SHAPE_CIRCLE, SHAPE_AREA, SHAPE_ELLIPSE, SHAPE_IMAGE, SHAPE_AREAHOLLOW };

    // Emitter-wide channels, evaluated at the instance's tick count.
    enum ChannelIndex {
        CH_LIFE, CH_NUMBER, CH_SIZE, CH_VELOCITY, CH_WEIGHT, CH_SPIN, CH_MOTIONRAND, CH_ZOOM,
        CH_VISIBILITY, CH_TINTSTRENGTH, CH_EMISSIONANGLE, CH_EMISSIONRANGE, CH_ACTIVE, CH_ANGLE, CH_X, CH_Y,
        CH_COUNT
    };
    static const char* const kChannelNames[CH_COUNT];

    explicit engParticleEmitter(const std::string& name);
    engParticleEmitter(const engParticleEmitter&) = delete;
    engParticleEmitter& operator=(const engParticleEmitter&) = delete;
    // Releases every live instance first.
    virtual ~engParticleEmitter();

    virtual bool Load(const TiXmlElement* root);
    virtual engParticleEmitterRef* CreateRef();
    virtual int GetRefCount() const { return static_cast<int>(refs.size()); }
    virtual void ReleaseRefs();
    virtual const std::string& GetName() const { return name; }
    // Texture names of the systems (non-empty ones), then the shape image.
    virtual void CollectTextures(std::vector<std::string>& list) const;
    // Lets an instance go: it keeps no link to this template and is released
    // when loaded; the instance object itself lives on.
    virtual void ReleaseRef(engParticleEmitterRef* ref);

    const engParticleSystem::Channel1& Channel(int index) const { return channels[index]; }
    float ChannelValue(int index, int t) const { return channels[index].BaseValue(t); }

    std::string name;
    int shape = SHAPE_POINT;
    int framesToPreload = 0;
    TBaseColor3<int> tint{255, 255, 255};
    int in = 1;
    int out = 1;
    int emitAtPoints = 0;
    int points = 1;
    int pointsBy = 1;
    std::string shapeImage;
    engParticleSystem::Channel1 channels[CH_COUNT];
    std::vector<engParticleSystem> systems;

private:
    std::set<engParticleEmitterRef*> refs;
};

/*
 * Parses one effect's XML into a template: tint, emission shape, sixteen emitter-wide channels and
 * a list of particle systems. The constructor gives every channel one point at time 0 holding its
 * default, so a channel missing from the file still evaluates. Load reads attributes over the
 * defaults, caps the counts, then loads the channels and systems. Playing instances are made by
 * CreateRef and kept in a set. ReleaseRef unregisters and releases one instance, and the
 * destructor does that for every one still registered.
 */
#include "media/ParticleEmitter.h"

#include <tinyxml.h>

#include "app/Log.h"
#include "engine/Platform.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleXmlRead.h"

using particle_xml::ReadInt;

// The order must match ChannelIndex: each name is handed to that channel's Load along with the
// root.
const char* const engParticleEmitter::kChannelNames[CH_COUNT] = {
    "Life", "Number", "Size", "Velocity", "Weight", "Spin", "MotionRand", "Zoom",
    "Visibility", "TintStrength", "EmissionAngle", "EmissionRange", "Active", "Angle", "X", "Y",
};

namespace {
// A name's position is its Shape value, so this order must match the enum.
const char* const kShapeNames[] = {"point", "line", "circle", "area", "ellipse", "image", "areahollow"};
// Defaults in ChannelIndex order: the percentage channels 100, emission angle 0 with a range of
// 360, Active 1, Angle 0, and X and Y 50.
const float kChannelDefaults[engParticleEmitter::CH_COUNT] = {100, 100, 100, 100, 100, 100, 100, 100,
                                                              100, 100, 0,   360, 1,   0,   50,  50};
// What an effect can show: a few seconds of preloaded frames and a few hundred
// points a side. Beyond these a damaged file would hang the game at play.
constexpr int kMaxFramesToPreload = 1000;
constexpr int kMaxPoints = 256;

// Only too-large values are cut; a negative value passes unchanged. Each cut is logged with the
// emitter's name.
void Bound(int& value, int most, const std::string& emitter, const char* what) {
    if (value <= most) return;
    engLog::Instance()->Write(engLogRecord(LOG_WARNING, "engParticleEmitter::Load() '" + emitter + "': " + what + " " +
                                                            std::to_string(value) + " cut to " + std::to_string(most)));
    value = most;
}

}  // namespace

engParticleEmitter::engParticleEmitter(const std::string& name) : name(name) {
    for (int i = 0; i < CH_COUNT; ++i) channels[i].base.AddPoint(0.0f, kChannelDefaults[i]);
}

engParticleEmitter::~engParticleEmitter() { ReleaseRefs(); }

bool engParticleEmitter::Load(const TiXmlElement* root) {
    framesToPreload = 0;
    // With a null root every field keeps its default, and Load still returns true.
    if (root) ReadInt(root, "FramesToPreload", &framesToPreload);

    if (const TiXmlElement* t = root ? root->FirstChildElement("TintColor") : nullptr) {
        ReadInt(t, "r", &tint.r);
        ReadInt(t, "g", &tint.g);
        ReadInt(t, "b", &tint.b);
    }
    if (const TiXmlElement* s = root ? root->FirstChildElement("Shape") : nullptr) {
        if (const char* type = s->Attribute("Type")) {
            // An unknown type name leaves the shape unchanged. The 7 is the number of entries in
            // kShapeNames.
            for (int i = 0; i < 7; ++i) {
                if (Platform::string_compare(type, kShapeNames[i], false) == 0) shape = i;
            }
        }
        ReadInt(s, "In", &in);
        ReadInt(s, "Out", &out);
        ReadInt(s, "EmitAtPoints", &emitAtPoints);
        ReadInt(s, "Points", &points);
        ReadInt(s, "PointsBy", &pointsBy);
        const char* image = s->Attribute("Image");
        shapeImage = image ? image : "";
    }
    // The caps come after all the reads, so they hold whatever the file gave.
    Bound(framesToPreload, kMaxFramesToPreload, name, "FramesToPreload");
    Bound(points, kMaxPoints, name, "Points");
    Bound(pointsBy, kMaxPoints, name, "PointsBy");
    for (int i = 0; i < CH_COUNT; ++i) channels[i].Load(root, kChannelNames[i]);

    const TiXmlElement* system = root ? root->FirstChildElement("ParticleSystem") : nullptr;
    for (; system; system = system->NextSiblingElement("ParticleSystem")) {
        engParticleSystem record;
        record.Load(system);
        // Each system is copied into the vector. Instances later keep pointers to these elements,
        // so the vector must not grow or shrink while any instance exists.
        systems.push_back(record);
    }
    // Always true: missing elements and attributes only leave the defaults in place.
    return true;
}

engParticleEmitterRef* engParticleEmitter::CreateRef() {
    auto* ref = new engParticleEmitterRef(this);
    // The set records the instance but never deletes it; the caller keeps the object.
    refs.insert(ref);
    return ref;
}

// ReleaseRef erases the element it is given, so taking the first element each pass ends once the
// set is empty.
void engParticleEmitter::ReleaseRefs() {
    while (!refs.empty()) ReleaseRef(*refs.begin());
}

void engParticleEmitter::CollectTextures(std::vector<std::string>& list) const {
    for (const engParticleSystem& s : systems) {
        // Empty names are skipped, and the same name is not removed when it appears twice.
        if (!s.texture.empty()) list.push_back(s.texture);
    }
    if (!shapeImage.empty()) list.push_back(shapeImage);
}

void engParticleEmitter::ReleaseRef(engParticleEmitterRef* ref) {
    if (!ref) return;
    // The instance is detached before it is erased and released, and it is released only when
    // loaded.
    ref->DetachTemplate();
    refs.erase(ref);
    if (ref->IsLoaded()) ref->Release();
}

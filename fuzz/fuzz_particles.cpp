// Particle effect descriptions: load, play, step.
#include <tinyxml.h>

#include "FuzzSupport.h"
#include "app/Xml.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    engXml xml;
    // Only text that parses goes on; the root's element is handed to the emitter as it is.
    if (!xml.Parse(text.c_str())) return 0;
    engParticleEmitter emitter("fuzz");
    emitter.Load(xml.GetRoot().GetElement());
    engParticleEmitterRef* ref = emitter.CreateRef();
    // CreateRef may give null; a reference is stepped eight times at (100, 100), moved to (300,
    // 200), stepped again and deleted here.
    if (ref) {
        ref->PlayAt({100.0f, 100.0f});
        for (int i = 0; i < 8; ++i) ref->Step();
        ref->SetPositionXY(300.0f, 200.0f);
        ref->Step();
        delete ref;
    }
    return 0;
}

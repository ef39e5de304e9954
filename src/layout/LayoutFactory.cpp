/*
 * Builds the single factory registry on the first Instance call and fills it with a factory for
 * each built-in layout class, keyed by its tag. A tag is hashed into an engHashKey<16> that maps
 * to an index in the factory vector. Registering a known tag swaps the factory in at the same
 * index, so indices handed out earlier stay valid. Setup is the finishing step each concrete
 * factory runs on a new object.
 */
#include "layout/LayoutFactory.h"

#include "layout/ArrangeWidget.h"
#include "layout/BarWidget.h"
#include "layout/ButtonWidget.h"
#include "layout/EffectWidget.h"
#include "layout/GroupWidget.h"
#include "layout/ImageWidget.h"
#include "layout/InputWidget.h"
#include "layout/LayoutObject.h"
#include "layout/TextWidget.h"

// A null objectName gives an empty name; returning the object lets Create finish in a single
// expression.
engLayoutObject* engLayoutFactory::Setup(engLayoutFactory* factory, engLayoutObject* object, const char* objectName) {
    object->className = factory->name;
    object->name = objectName ? objectName : "";
    factory->OnCreated(object);
    return object;
}

engLayoutFactoryRegistry* engLayoutFactoryRegistry::instance = nullptr;

engLayoutFactoryRegistry* engLayoutFactoryRegistry::Instance() {
    if (!instance) instance = new engLayoutFactoryRegistry();
    return instance;
}

// The order of registration fixes each built-in tag's index: "object" gets 0, "text" 1, and so on
// up to "scroll" at 12.
engLayoutFactoryRegistry::engLayoutFactoryRegistry() {
    Register(new engLayoutFactoryConcrete<engLayoutObject>("object"));
    Register(new engLayoutFactoryConcrete<engLayoutText>("text"));
    Register(new engLayoutFactoryConcrete<engLayoutInput>("input"));
    Register(new engLayoutFactoryConcrete<engLayoutImage>("image"));
    Register(new engLayoutFactoryConcrete<engLayoutButton>("button"));
    Register(new engLayoutFactoryConcrete<engLayoutBar>("bar"));
    Register(new engLayoutFactoryConcrete<engLayoutEffect>("effect"));
    Register(new engLayoutFactoryConcrete<engLayoutGroup>("group"));
    Register(new engLayoutFactoryConcrete<engLayoutCheckbox>("checkbox"));
    Register(new engLayoutFactoryConcrete<engLayoutSlider>("slider"));
    Register(new engLayoutFactoryConcrete<engLayoutTarget>("target"));
    Register(new engLayoutFactoryConcrete<engLayoutArrange>("arrange"));
    Register(new engLayoutFactoryConcrete<engLayoutImageScroll>("scroll"));
}

// The registry owns its factories; resetting instance makes a later Instance() build a new
// registry rather than return this deleted one.
engLayoutFactoryRegistry::~engLayoutFactoryRegistry() {
    for (engLayoutFactory* f : factories) delete f;
    if (instance == this) instance = nullptr;
}

int engLayoutFactoryRegistry::FindIndex(const char* tag) const {
    // A null tag yields -1, so Find returns null through Get's range check.
    if (!tag) return -1;
    auto it = index.find(engHashKey<16>(tag));
    return it == index.end() ? -1 : it->second;
}

engLayoutFactory* engLayoutFactoryRegistry::Find(const char* tag) const { return Get(FindIndex(tag)); }

engLayoutFactory* engLayoutFactoryRegistry::Get(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return factories[i];
}

void engLayoutFactoryRegistry::Register(engLayoutFactory* factory) {
    if (!factory) return;
    engHashKey<16> key(factory->GetName());
    auto it = index.find(key);
    if (it != index.end()) {
        // Registering the same pointer again must not delete it, or the freed factory would be
        // stored back in its slot.
        if (factories[it->second] != factory) delete factories[it->second];
        factories[it->second] = factory;
        return;
    }
    // A new tag is appended, and its index is the count before the push: the first registration
    // gets 0.
    index[key] = Count();
    factories.push_back(factory);
}

// Layout files through the widget factory: load, initialise, update, save.
#include "FuzzSupport.h"
#include "app/Xml.h"
#include "layout/Layout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    engXml xml;
    // Text that does not parse, or parses without a root element, ends the input before any widget
    // is built.
    if (!xml.Parse(text.c_str()) || !xml.GetRoot().IsValid()) return 0;
    engLayout layout;
    layout.SetSizeXY(1024.0f, 768.0f);
    // The casts and the qualified Init call pick engLayoutObject's own Load and Init rather than
    // engLayout's; updates then take a short and a long time step.
    static_cast<engLayoutObject&>(layout).Load(xml.GetRoot());
    layout.engLayoutObject::Init();
    layout.Update(0.02f);
    layout.Update(0.5f);
    engXml out;
    engXmlElement root = out.SetRoot("root");
    static_cast<engLayoutObject&>(layout).Save(root);
    layout.Release();
    return 0;
}

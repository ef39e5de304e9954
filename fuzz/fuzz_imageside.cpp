// The side files of pictures: image packs (".xml", ".txt") and slice files.
// The first byte picks the kind.
#include "FuzzSupport.h"
#include "app/Xml.h"
#include "layout/ImageManager.h"
#include "layout/ImagePack.h"
#include "layout/Layout.h"
#include "app/StringUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    fuzz::Copy(fuzz::Resources() + "gfx/UI/widgets/panel.png", fuzz::Scratch() + "side.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    const std::string base = fuzz::Scratch() + "side";
    std::error_code ec;
    std::filesystem::remove(base + ".xml", ec);
    fuzz::Write(base + (kind == 1 ? ".xml" : ".txt"), data + 1, size - 1);
    if (kind < 2) {
        engImageManager manager;
        engImagePack* pack = manager.LoadPack(engStringUtil::Instance()->ToWide(base.c_str()));
        if (pack) {
            pack->Acquire();
            for (int i = 0; i < pack->GetFrameCount(); ++i) pack->GetFrame(i);
            delete pack;
        }
        return 0;
    }
    // A sliced picture on a screen-sized panel and on a small one.
    engXml xml;
    xml.Parse(("<root><obj class='image' image0='" + base + "' resize='1' size='1024|768'/>"
               "<obj class='button' image0='" + base + "' resize='1' size='30|20'/></root>").c_str());
    engLayout layout;
    layout.SetSizeXY(1024.0f, 768.0f);
    static_cast<engLayoutObject&>(layout).Load(xml.GetRoot());
    layout.engLayoutObject::Init();
    layout.Update(0.0f);
    layout.Release();
    return 0;
}

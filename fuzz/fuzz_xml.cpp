// XML documents and every attribute reader, on any text.
#include "FuzzSupport.h"
#include "app/Xml.h"

namespace {

// Every attribute goes through every typed reader under its own name, so each parser sees each
// value whatever its type; then the whole-element readers run, and the walk recurses into each
// child.
void Walk(const engXmlElement& e) {
    for (const TiXmlAttribute* a = e.GetElement()->FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        int i = 0;
        short sh = 0;
        char c = 0;
        bool b = false;
        float f = 0.0f;
        // Fresh locals for each attribute, so no reader starts from a value an earlier one left.
        engPointF p;
        engPoint ip;
        TBaseColor<int> color;
        std::vector<std::string> pieces;
        e.GetInt(name, i);
        e.GetShort(name, sh);
        e.GetChar(name, c);
        e.GetBool(name, b);
        e.GetFloat(name, f);
        e.GetPoint(name, p);
        e.GetIntPoint(name, ip);
        e.GetColor(name, color);
        e.GetWString(name);
        e.SplitAttribute(name, pieces);
    }
    TBaseColor3<int> color3;
    float border[4];
    engRect rect;
    std::wstring text;
    e.GetColor3(color3);
    e.GetBorder(border);
    e.GetRect(rect);
    e.GetText(text);
    for (engXmlElement child = e.FirstChild(); child.IsValid(); child = child.NextSibling()) Walk(child);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    // Each input is parsed twice, without and then with white space kept; a failed parse skips to
    // the next mode rather than ending the input.
    for (bool keep : {false, true}) {
        engXml xml;
        xml.SetKeepWhiteSpace(keep);
        if (!xml.Parse(text.c_str())) continue;
        engXmlElement root = xml.GetRoot();
        if (root.IsValid()) Walk(root);
        // And back to text: the printer walks the tree too.
        TiXmlPrinter printer;
        xml.GetDocument().Accept(&printer);
    }
    return 0;
}

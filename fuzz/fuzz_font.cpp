// Bitmap font descriptions: load, then measure and scale texts.
#include "FuzzSupport.h"
#include "layout/Font.h"

// Start(true) points the resource directory at the scratch folder; a real font picture is copied
// there as f.png, beside the f.fnt that each input becomes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    fuzz::Copy(fuzz::Resources() + "fonts/font_004.png", fuzz::Scratch() + "f.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "f.fnt";
    fuzz::Write(path, data, size);
    engFont font;
    // Measuring runs only on a description that loaded; the sample text mixes ASCII, spaces, line
    // breaks and characters outside ASCII.
    if (!font.LoadFileA(path)) return 0;
    font.Acquire();
    const std::wstring text = L"Velmora 42, \x3000 \xe9t\xe9\nA B\r\x4e2d";
    font.GetTextWidth(text);
    font.GetTextSizeA("The quick brown fox");
    engFontRef ref(&font);
    ref.SetHeight(20.0f);
    ref.GetTextWidth(text);
    font.Unacquire();
    return 0;
}

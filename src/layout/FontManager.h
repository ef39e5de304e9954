// The registry of fonts (from "fonts/_fonts.txt") and of the named text
// styles (from "data/colors.xml") that the text widget's markup refers to.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Types.h"
#include "layout/Font.h"

struct engTextStyle {
    enum Flags : int {
        HAS_COLOR = 1,
        HAS_EFFECT = 2,
        HAS_SCALE = 4,
    };

    std::wstring name; // the element tag
    TBaseColor3<int> color;
    int flags = 0;
    int effect = 0;
    float scale = 1.0f;
};

class engFontManager : public engBaseObject {
public:
    static engFontManager* Instance();
    static void ResetInstance();

    engFontManager() = default;
    engFontManager(const engFontManager&) = delete;
    engFontManager& operator=(const engFontManager&) = delete;
    ~engFontManager() override = default;

    // Reads the font list and the styles. Called once at start-up.
    void Load();
    void LoadFonts(const std::string& fontList);
    void LoadStyles(const std::string& stylesFile);

    engFont* GetDefaultFont() const { return Read(defaultFont); }
    // Acquires the font found; an unknown name gives the default font unacquired.
    engFont* FindFont(const char* name);
    // The caller owns the result; null when there is no such font.
    engFontRef* NewDefaultFontRef();
    engFontRef* NewMainTextFontRef();
    // Position of the style with that key, or -1.
    int FindStyle(const engHashKey<8>& key) const;
    const engTextStyle& GetStyle(int position) const { return styles[static_cast<size_t>(position)]; }

    size_t GetFontCount() const { return fonts.size(); }
    engFont* GetFontAt(size_t i) const { return Read(fonts[i].get()); }
    size_t GetStyleCount() const { return styles.size(); }

private:
    // The font with its glyphs and picture read: fonts are named at start-up
    // from their first tag and read in full when first used.
    engFont* Read(engFont* font) const;

    engFont* defaultFont = nullptr;
    mutable std::set<engFont*> unread;
    std::vector<std::unique_ptr<engFont>> fonts;
    std::map<engHashKey<32>, size_t> fontIndex;
    std::map<engHashKey<8>, size_t> styleIndex;
    std::vector<engTextStyle> styles;
};

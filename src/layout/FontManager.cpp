/*
 * Keeps one shared manager, created on first use, that holds fonts listed by number in a text file
 * and named text styles read from an XML file. Load reads the fonts before the styles. At load
 * time most fonts only have their header read, and they wait in the unread set until Read() first
 * hands them out; every getter goes through Read(). Lookups use hashed keys: a font's description
 * maps to its position in fonts, and a style's name maps to its position in styles.
 */
#include "layout/FontManager.h"

#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"

namespace {
engFontManager* g_fontManager = nullptr;
}

engFontManager* engFontManager::Instance()
{
    if (!g_fontManager)
        g_fontManager = new engFontManager();
    return g_fontManager;
}

// Only drops the pointer, so the next Instance() call builds a fresh, empty manager.
void engFontManager::ResetInstance() { g_fontManager = nullptr; }

void engFontManager::Load()
{
    LoadFonts("fonts/_fonts.txt");
    LoadStyles("data/colors.xml");
    // If no font is described as system, the first listed font becomes the default. With no fonts
    // at all, the default stays null and FindFont can return null.
    if (!defaultFont && !fonts.empty())
        defaultFont = fonts.front().get();
}

void engFontManager::LoadFonts(const std::string& fontList)
{
    engTextFile list;
    if (!list.Open(fontList, engFile::READ))
        return;
    std::string line;
    while (!list.IsEof()) {
        list.ReadLine(line);
        // A blank line (one left at the end, or between groups) names no font.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // Each line holds a font number that picks the file: a line reading 7 gives
        // fonts/font_007.fnt.
        const int n = Platform::string_atoi(line.c_str());
        char path[64];
        Platform::string_format(path, sizeof path, "fonts/font_%03d.fnt", n);
        auto font = std::make_unique<engFont>();
        // A readable header defers the glyphs to Read(). Otherwise the whole file is loaded at
        // once.
        if (font->ReadHeader(engStringUtil::Instance()->ToWide(path)))
            unread.insert(font.get());
        else
            font->LoadFileA(path);
        // Recorded before push_back, so the value is the position the font is about to take. A
        // later font with the same description takes over the key.
        fontIndex[engHashKey<32>(font->GetDescription())] = fonts.size();
        // A later font described as system replaces an earlier one as the default.
        if (Platform::string_compare(font->GetDescription().c_str(), "system", false) == 0)
            defaultFont = font.get();
        fonts.push_back(std::move(font));
    }
    engLog::Instance()->Write(
        engLogRecord(LOG_DEBUG, "loaded " + std::to_string(fonts.size()) + " fonts"));
}

void engFontManager::LoadStyles(const std::string& stylesFile)
{
    engXml xml;
    if (!xml.Load(stylesFile))
        return;
    engXmlElement root = xml.GetRoot();
    for (engXmlElement e = root.FirstChild(); e.IsValid(); e = e.NextSibling()) {
        engTextStyle style;
        style.name = e.GetNameW();
        if (e.GetColor3(style.color))
            style.flags |= engTextStyle::HAS_COLOR;
        if (e.GetInt("effect", style.effect))
            style.flags |= engTextStyle::HAS_EFFECT;
        if (e.GetFloat("scale", style.scale))
            style.flags |= engTextStyle::HAS_SCALE;
        engHashKey<8> key;
        key.Set(style.name);
        auto it = styleIndex.find(key);
        if (it == styleIndex.end()) {
            styleIndex[key] = styles.size();
            styles.push_back(style);
        } else {
            // A repeated tag replaces the earlier style in its old position, so positions already
            // returned by FindStyle keep pointing at that tag.
            styles[it->second] = style;
            engLog::Instance()->Write(engLogRecord(
                LOG_WARNING, L"duplicated tag name '" + style.name + L"' in data/colors.xml"));
        }
    }
    engLog::Instance()->Write(
        engLogRecord(LOG_DEBUG, "loaded " + std::to_string(styles.size()) + " tags"));
}

engFont* engFontManager::Read(engFont* font) const
{
    // Erasing from unread succeeds only the first time, so Init runs once per font. unread is
    // mutable so that const getters can do this.
    if (font && unread.erase(font))
        font->Init();
    return font;
}

engFont* engFontManager::FindFont(const char* name)
{
    // A null name is looked up as the empty name.
    auto it = fontIndex.find(engHashKey<32>(name ? name : ""));
    if (it == fontIndex.end())
        return GetDefaultFont();
    engFont* font = Read(fonts[it->second].get());
    // A file that names itself but cannot be read is no font of that name.
    if (!font->IsLoaded() && font != defaultFont)
        return GetDefaultFont();
    // The default font reached through a known name is acquired here too, even when it is not
    // loaded.
    font->Acquire();
    return font;
}

engFontRef* engFontManager::NewDefaultFontRef() { return defaultFont ? new engFontRef(Read(defaultFont)) : nullptr; }

engFontRef* engFontManager::NewMainTextFontRef()
{
    engFont* font = FindFont("VL.MainText");
    return font ? new engFontRef(font) : nullptr;
}

int engFontManager::FindStyle(const engHashKey<8>& key) const
{
    auto it = styleIndex.find(key);
    return it == styleIndex.end() ? -1 : static_cast<int>(it->second);
}

/*
 * Keeps one picture or blank texture per object: Init only checks that the picture exists or a
 * size is set, Acquire makes the engine texture on first use and counts each later use, and
 * Unacquire frees the texture once the count drops below one. Draws, fills, copies and saves
 * acquire first and fail when that fails. The point forms forward to the coordinate forms through
 * virtual calls, which engImagePart overrides to draw only its source rectangle.
 */
#include "layout/Image.h"

#include <climits>

#include "app/FileSystem.h"
#include "app/StringUtil.h"
#include "layout/ImageManager.h"

namespace {

EngineRect ToEngine(const engRect& r) { return EngineRect{r.x, r.y, r.w, r.h}; }

bool Exists(const std::wstring& path) { return engFileSystem::Instance()->FileExists(path); }

} // namespace

// Tries the name cut at its last ".png" and ".jpg", bare and with each extension, then the old
// spelling, e.g. "ui\\btn.png" gives "ui\\btn" and then "ui/_btn", tried bare and with ".png"
// only; a name without a slash gets the underscore at its start.
bool engImage::PictureExists(const std::wstring& name)
{
    std::wstring cut = name;
    WStringCutAtLast(cut, L".png");
    WStringCutAtLast(cut, L".jpg");
    if (Exists(cut) || Exists(cut + L".png") || Exists(cut + L".jpg"))
        return true;
    // Old data names some pictures "dir\\x" for a file "dir/_x".
    std::wstring alt = cut;
    for (wchar_t& c : alt)
        if (c == L'\\')
            c = L'/';
    const std::wstring::size_type slash = alt.rfind(L'/');
    alt.insert(slash == std::wstring::npos ? 0 : slash + 1, L"_");
    return Exists(alt) || Exists(alt + L".png");
}

// A blank image counts as loaded when either side is non-zero, a named one when PictureExists
// finds it; no texture is made here, Acquire does that.
bool engImage::Init()
{
    if (filePath.empty())
        loaded = (width != 0 || height != 0) ? 1 : 0;
    else
        loaded = PictureExists(filePath) ? 1 : 0;
    return loaded != 0;
}

void engImage::Release()
{
    // The managed branch ends in this method's unmanaged branch, since ReleaseImage unregisters
    // before calling Release again; width and height are zeroed on both paths.
    if (managed && manager) {
        // The manager unregisters us and calls Release again.
        manager->ReleaseImage(this);
    } else {
        loaded = 0;
        useCount = 0;
        // The texture is freed only if it was acquired and the handle is valid; with the name
        // cleared here and the size zeroed below, a later Init on this object does not load.
        if (acquired && g_engine && texture >= 0)
            g_engine->ReleaseTexture(texture);
        acquired = 0;
        texture = -1;
        filePath.clear();
    }
    width = 0;
    height = 0;
}

// Only the first successful call makes the texture, one of width by height for a blank image or
// one loaded from the name otherwise; three draws on a fresh image leave the count at 3.
bool engImage::Acquire()
{
    if (!loaded)
        return false;
    if (acquired) {
        // Every draw adds a use; a long session must not overflow the count.
        if (useCount < INT_MAX)
            ++useCount;
        return true;
    }
    if (!g_engine)
        return false;
    texture = filePath.empty() ? g_engine->CreateTexture(width, height) : g_engine->LoadTexture(filePath.c_str());
    // Any negative handle is stored as -1, and acquired stays 0, so the next call tries again.
    if (texture < 0) {
        texture = -1;
        return false;
    }
    acquired = 1;
    useCount = 1;
    int w = 0, h = 0;
    // The sizes become the texture's own; if the engine cannot report them the old values stay.
    if (g_engine->GetTextureSize(texture, &w, &h)) {
        width = w;
        height = h;
    }
    return true;
}

// Takes one use away and frees the texture only when none are left: with a count of 2 the first
// call leaves 1 and keeps the texture, the second frees it. Returns true for any acquired image,
// whether or not the texture went.
bool engImage::Unacquire()
{
    if (!acquired)
        return false;
    if (--useCount < 1) {
        acquired = 0;
        useCount = 0;
        if (g_engine)
            g_engine->ReleaseTexture(texture);
        texture = -1;
    }
    return true;
}

// Point forms go through the virtual table so that a part's replacements apply.
bool engImage::DrawAt(const engPointF& p, int flags) { return DrawXY(p.x, p.y, flags); }
bool engImage::DrawAtInt(const engPoint& p, int flags) { return DrawXYInt(p.x, p.y, flags); }

// Fails without drawing when the texture cannot be acquired; each successful draw adds one use.
bool engImage::DrawXY(float x, float y, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexture(texture, x, y, flags);
    return true;
}

bool engImage::DrawXYInt(int x, int y, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexture(texture, static_cast<float>(x), static_cast<float>(y), flags);
    return true;
}

bool engImage::DrawRotatedAt(const engPointF& p, float angle, int flags) { return DrawRotated(p.x, p.y, angle, flags); }

// Rotation without scaling is passed to the engine as scale 1 on both axes.
bool engImage::DrawRotated(float x, float y, float angle, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTextureRotated(texture, x, y, angle, 1.0f, 1.0f, flags);
    return true;
}

bool engImage::DrawExAt(const engPointF& p, float angle, const engPointF& scale, const engPointF& pivot, int flags)
{
    return DrawEx(p.x, p.y, angle, scale, pivot, flags);
}

bool engImage::DrawRotatedScaledAt(const engPointF& p, float angle, const engPointF& scale, int flags)
{
    return DrawRotatedScaled(p.x, p.y, angle, scale, flags);
}

bool engImage::DrawEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTextureEx(texture, x, y, angle, scale.x, scale.y, pivot.x, pivot.y, flags);
    return true;
}

bool engImage::DrawRotatedScaled(float x, float y, float angle, const engPointF& scale, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTextureRotated(texture, x, y, angle, scale.x, scale.y, flags);
    return true;
}

bool engImage::DrawPartAt(const engPointF& p, const engRect& rect, int flags) { return DrawPart(p.x, p.y, rect, flags); }

bool engImage::DrawPartAtInt(const engPoint& p, const engRect& rect, int flags)
{
    return DrawPartInt(p.x, p.y, rect, flags);
}

// The rectangle is the source area of the texture, converted to the engine's rectangle type by
// ToEngine.
bool engImage::DrawPart(float x, float y, const engRect& rect, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexturePart(texture, x, y, ToEngine(rect), flags);
    return true;
}

// Goes through the virtual DrawPart, so an override of it applies to the integer form too.
bool engImage::DrawPartInt(int x, int y, const engRect& rect, int flags)
{
    return DrawPart(static_cast<float>(x), static_cast<float>(y), rect, flags);
}

bool engImage::DrawPartRotatedAt(const engPointF& p, float angle, const engRect& rect, int flags)
{
    return DrawPartRotated(p.x, p.y, angle, rect, flags);
}

bool engImage::DrawPartRotated(float x, float y, float angle, const engRect& rect, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexturePartRotated(texture, x, y, angle, 1.0f, 1.0f, ToEngine(rect), flags);
    return true;
}

bool engImage::DrawPartExAt(const engPointF& p, float angle, const engPointF& scale, const engPointF& pivot,
                            const engRect& rect, int flags)
{
    return DrawPartEx(p.x, p.y, angle, scale, pivot, rect, flags);
}

bool engImage::DrawPartRotatedScaledAt(const engPointF& p, float angle, const engPointF& scale, const engRect& rect,
                                       int flags)
{
    return DrawPartRotatedScaled(p.x, p.y, angle, scale, rect, flags);
}

bool engImage::DrawPartEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot,
                          const engRect& rect, int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexturePartEx(texture, x, y, angle, scale.x, scale.y, pivot.x, pivot.y, ToEngine(rect), flags);
    return true;
}

bool engImage::DrawPartRotatedScaled(float x, float y, float angle, const engPointF& scale, const engRect& rect,
                                     int flags)
{
    if (!Acquire())
        return false;
    g_engine->DrawTexturePartRotated(texture, x, y, angle, scale.x, scale.y, ToEngine(rect), flags);
    return true;
}

int engImage::GetTexture()
{
    Acquire();
    return texture;
}

// Only acquires; the argument is ignored and the result is always 0.
int engImage::TextureOp26(int)
{
    Acquire();
    return 0;
}

int engImage::TextureOp27() { return 0; }

// 0 when the texture cannot be acquired, otherwise whatever the engine reports for this handle.
int engImage::TextureOp47()
{
    if (!Acquire() || !g_engine)
        return 0;
    return g_engine->TextureOp47(texture);
}

TBaseColor<int> engImage::GetPixelAt(const engPoint& p) { return GetPixel(p.x, p.y); }

// Reads from an existing texture only; any failure, including an image not yet acquired, gives
// transparent black.
TBaseColor<int> engImage::GetPixel(int x, int y)
{
    EngineColor c;
    if (!acquired || !g_engine || !g_engine->GetPixel(texture, x, y, &c))
        return TBaseColor<int>(0, 0, 0, 0);
    return TBaseColor<int>(c.r, c.g, c.b, c.a);
}

bool engImage::SaveToFile(const std::wstring& path)
{
    if (!Acquire())
        return false;
    return g_engine->SaveTexture(texture, path.c_str());
}

// The narrow path is widened with the string utility and saved by SaveToFile.
bool engImage::SaveToFileA(const std::string& path) { return SaveToFile(engStringUtil::Instance()->ToWide(path)); }

// The rectangle is in texture pixels; the colour goes to the engine as its four separate channels.
bool engImage::FillRect(const TBaseColor<int>& colour, const engRect& rect)
{
    if (!Acquire())
        return false;
    g_engine->FillTextureRect(texture, colour.r, colour.g, colour.b, colour.a, rect.x, rect.y, rect.w, rect.h);
    return true;
}

bool engImage::Fill(const TBaseColor<int>& colour)
{
    // The size is the texture's only once it is acquired.
    if (!Acquire())
        return false;
    g_engine->FillTextureRect(texture, colour.r, colour.g, colour.b, colour.a, 0, 0, width, height);
    return true;
}

bool engImage::CopyToAt(const engPoint& at, engImage* target, const engRect& src) { return CopyTo(at.x, at.y, target, src); }

bool engImage::CopyAllToAt(const engPoint& at, engImage* target) { return CopyAllTo(at.x, at.y, target); }

// This texture is the source and target's the destination, with src copied to (x, y) of target; if
// this image cannot be acquired the target is not acquired either.
bool engImage::CopyTo(int x, int y, engImage* target, const engRect& src)
{
    if (!target || !Acquire() || !target->Acquire())
        return false;
    g_engine->CopyTextureRect(target->texture, x, y, texture, src.x, src.y, src.w, src.h);
    return true;
}

bool engImage::CopyAllTo(int x, int y, engImage* target)
{
    // The size is the texture's only once it is acquired.
    if (!target || !Acquire() || !target->Acquire())
        return false;
    g_engine->CopyTextureRect(target->texture, x, y, texture, 0, 0, width, height);
    return true;
}

// Each plain draw becomes its part form with the stored rectangle, so position, angle, scale and
// pivot act on that cell alone; the base class's point forms reach these through virtual calls.
bool engImagePart::DrawXY(float x, float y, int flags) { return DrawPart(x, y, rect, flags); }

bool engImagePart::DrawXYInt(int x, int y, int flags) { return DrawPartInt(x, y, rect, flags); }

bool engImagePart::DrawRotated(float x, float y, float angle, int flags) { return DrawPartRotated(x, y, angle, rect, flags); }

bool engImagePart::DrawEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot, int flags)
{
    return DrawPartEx(x, y, angle, scale, pivot, rect, flags);
}

bool engImagePart::DrawRotatedScaled(float x, float y, float angle, const engPointF& scale, int flags)
{
    return DrawPartRotatedScaled(x, y, angle, scale, rect, flags);
}

// Pictures: a named texture found on disk once, loaded into the engine on
// demand and reference-counted while in use. An image part draws only a
// source rectangle of its texture (an atlas cell or an animation frame).
#pragma once

#include <string>

#include "app/Types.h"
#include "layout/Resource.h"

class engImageManager;

class engImage : public engFileResource {
public:
    engImage() = default;
    // A blank image of the given size (no name); its texture is made on Acquire.
    engImage(int blankWidth, int blankHeight) : width(blankWidth), height(blankHeight) {}
    // Copies share the handle and the use count; nothing touches the texture.
    engImage(const engImage&) = default;
    engImage& operator=(const engImage&) = default;
    // Frees the name only, never the texture: records hold images by value.
    ~engImage() override = default;

    bool Init() override;
    void Release() override;
    bool Acquire() override;
    bool Unacquire() override;

    virtual bool DrawAt(const engPointF& p, int flags);
    virtual bool DrawAtInt(const engPoint& p, int flags);
    virtual bool DrawXY(float x, float y, int flags);
    virtual bool DrawXYInt(int x, int y, int flags);
    virtual bool DrawRotatedAt(const engPointF& p, float angle, int flags);
    virtual bool DrawRotated(float x, float y, float angle, int flags);
    virtual bool DrawExAt(const engPointF& p, float angle, const engPointF& scale, const engPointF& pivot, int flags);
    virtual bool DrawRotatedScaledAt(const engPointF& p, float angle, const engPointF& scale, int flags);
    virtual bool DrawEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot, int flags);
    virtual bool DrawRotatedScaled(float x, float y, float angle, const engPointF& scale, int flags);
    virtual bool DrawPartAt(const engPointF& p, const engRect& rect, int flags);
    virtual bool DrawPartAtInt(const engPoint& p, const engRect& rect, int flags);
    virtual bool DrawPart(float x, float y, const engRect& rect, int flags);
    virtual bool DrawPartInt(int x, int y, const engRect& rect, int flags);
    virtual bool DrawPartRotatedAt(const engPointF& p, float angle, const engRect& rect, int flags);
    virtual bool DrawPartRotated(float x, float y, float angle, const engRect& rect, int flags);
    virtual bool DrawPartExAt(const engPointF& p, float angle, const engPointF& scale, const engPointF& pivot,
                              const engRect& rect, int flags);
    virtual bool DrawPartRotatedScaledAt(const engPointF& p, float angle, const engPointF& scale, const engRect& rect,
                                         int flags);
    virtual bool DrawPartEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot,
                            const engRect& rect, int flags);
    virtual bool DrawPartRotatedScaled(float x, float y, float angle, const engPointF& scale, const engRect& rect,
                                       int flags);

    virtual engPoint GetSize() const { return {width, height}; }
    // Acquires, then hands out the engine handle (-1 when that fails).
    virtual int GetTexture();
    // The engine has no operations 26 and 27; kept so callers have them.
    virtual int TextureOp26(int value);
    virtual int TextureOp27();
    // The pixel of the texture; (0, 0, 0, 0) unless acquired. Does not acquire.
    virtual TBaseColor<int> GetPixelAt(const engPoint& p);
    virtual TBaseColor<int> GetPixel(int x, int y);
    virtual bool SaveToFile(const std::wstring& path);
    virtual bool SaveToFileA(const std::string& path);
    // Acquires and makes the texture ready to draw now rather than at its
    // first draw (IEngine::TextureOp47); 1 when it is.
    virtual int TextureOp47();
    virtual bool FillRect(const TBaseColor<int>& colour, const engRect& rect);
    virtual bool Fill(const TBaseColor<int>& colour);
    // Copy a rectangle of this texture into target's texture.
    virtual bool CopyToAt(const engPoint& at, engImage* target, const engRect& src);
    virtual bool CopyAllToAt(const engPoint& at, engImage* target);
    virtual bool CopyTo(int x, int y, engImage* target, const engRect& src);
    virtual bool CopyAllTo(int x, int y, engImage* target);

    int GetUseCount() const { return useCount; }
    int GetTextureHandle() const { return texture; }
    bool IsManaged() const { return managed; }
    engImageManager* GetManager() const { return manager; }
    const std::wstring& GetName() const { return filePath; }

    // Whether a picture file of this name exists in one of the spellings the
    // engine resolves ("x", "x.png", "x.jpg", "dir\\x" -> "dir/_x").
    static bool PictureExists(const std::wstring& name);

protected:
    friend class engImageManager;

    int useCount = 0;
    int texture = -1;
    int width = 0;
    int height = 0;
    bool managed = false;
    engImageManager* manager = nullptr;
};

// An image that draws one source rectangle of its texture.
class engImagePart : public engImage {
public:
    explicit engImagePart(const engRect& source) : rect(source)
    {
        width = source.w;
        height = source.h;
    }

    bool DrawXY(float x, float y, int flags) override;
    bool DrawXYInt(int x, int y, int flags) override;
    bool DrawRotated(float x, float y, float angle, int flags) override;
    bool DrawEx(float x, float y, float angle, const engPointF& scale, const engPointF& pivot, int flags) override;
    bool DrawRotatedScaled(float x, float y, float angle, const engPointF& scale, int flags) override;

    const engRect& GetRect() const { return rect; }

private:
    engRect rect;
};

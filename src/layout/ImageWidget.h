// Picture widgets. engLayoutImageHolder owns a fixed number of picture and
// sound slots, an optional particle effect and mirror flags; in "resize" mode
// picture 0 is cut into nine parts whose middle parts repeat, so a small frame
// picture covers a box of any size. engLayoutImage shows one picture,
// engLayoutImageScroll repeats one picture sideways and scrolls it.
#pragma once

#include <string>
#include <vector>

#include "app/Input.h"
#include "layout/Image.h"
#include "layout/LayoutObject.h"

class engSound;
class engParticleEmitterRef;

class engLayoutImageHolder : public engLayoutObject {
public:
    // Slice numbers: left, middle, right widths, then top, middle, bottom heights.
    enum Slice { SLICE_LEFT, SLICE_MID_W, SLICE_RIGHT, SLICE_TOP, SLICE_MID_H, SLICE_BOTTOM, SLICE_COUNT };

    struct ImageSlot {
        std::string fileName;
        engImage image;
        int slices[SLICE_COUNT] = {};
        // What the picture of texture fillTexture holds (Fill); -1: not looked at yet.
        int fillTexture = -1;
        int fill = 0;
    };
    // A picture as resize mode sees it: its tiles of one colour look the same
    // as one quad over the box, and those of a clear picture show nothing.
    enum Fill { FILL_PICTURE, FILL_ONE_COLOUR, FILL_CLEAR };
    struct SoundSlot {
        std::string fileName;
        engSound* sound = nullptr;
    };

    engLayoutImageHolder(int imageCount, int soundCount);
    ~engLayoutImageHolder() override;
    engLayoutImageHolder(const engLayoutImageHolder&) = delete;
    engLayoutImageHolder& operator=(const engLayoutImageHolder&) = delete;

    virtual void SetEffectName(const char* effect);
    virtual const std::string& GetEffectName() const { return effectName; }
    virtual void SetFlipX(bool on);
    virtual bool GetFlipX() const { return flipX; }
    virtual void SetFlipY(bool on);
    virtual bool GetFlipY() const { return flipY; }
    virtual void SetEffectBefore(bool on) { effectBefore = on ? 1 : 0; }
    virtual bool GetEffectBefore() const { return effectBefore != 0; }
    virtual void SetResize(bool on);
    virtual bool GetResize() const { return resize; }
    // Offset in screen pixels; false when the slot's picture is not loaded.
    virtual bool DrawImageOffset(int index, const engPointF& offset);
    virtual bool DrawImage(int index);
    virtual bool PlaySound(int index);
    virtual engImage* GetImage(int index);
    virtual int ImageCount() const { return static_cast<int>(images.size()); }
    virtual void BuildSlices();
    virtual void UpdateSliceQuads();

    void SetImageName(int index, const char* fileName);
    const std::string& GetImageName(int index) const;
    void ReadSliceFiles();
    const int* GetSlices(int index) const;

    int GetState() const { return state; }
    engParticleEmitterRef* GetEmitter() const { return emitter; }
    const std::vector<engQuad>& GetLocalSlices() const { return localSlices; }
    const std::vector<engQuad>& GetScreenSlices() const { return screenSlices; }

    // Buttons, bars and sliders answer the pointer over their whole box.
    bool TakesPresses() const override { return true; }
    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    bool OnInit() override;
    void OnUpdate(float dt) override;
    void OnTransform() override;
    bool OnAcquire() override;
    bool OnUnacquire() override;
    void OnAlpha() override;
    void CollectResources(std::vector<std::string>& list) override;

protected:
    // One piece: destination in the widget's frame, source in picture pixels.
    // The source size is the drawn size unless given (a stretched middle).
    void AddSliceQuad(float x, float y, float w, float h, float sx, float sy, float pw, float ph, float sw = -1.0f,
                      float sh = -1.0f);
    Fill SlotFill(ImageSlot& slot);
    // Sets the emitter up for an acquired widget.
    void PrepareEmitter();
    engPointF BoxScale() const { return box.GetScale(); }

    std::vector<ImageSlot> images;
    std::vector<SoundSlot> sounds;
    int state = 0;
    std::string effectName;
    bool flipX = false;
    bool flipY = false;
    int effectBefore = 0;
    bool resize = false;
    bool resizeLocked = false;
    std::vector<engQuad> localSlices;
    std::vector<engQuad> screenSlices;
    engParticleEmitterRef* emitter = nullptr;
};

class engLayoutImage : public engLayoutImageHolder {
public:
    engLayoutImage();

    // A picture shows; an image that holds none yet is only a place.
    bool TakesPresses() const override { return !images.empty() && !images[0].fileName.empty(); }
    void OnDraw() override;
    void OnHover(bool entered) override;
    void OnRequest(const LayoutRequest& request) override;

protected:
    engLayoutImage(int imageCount, int soundCount) : engLayoutImageHolder(imageCount, soundCount) {}
};

class engLayoutImageScroll : public engLayoutImage {
public:
    engLayoutImageScroll();

    virtual void SetSpeed(float pixelsPerSecond);
    virtual float GetSpeed() const { return speed; }
    virtual void SetScrollOffset(float x);
    virtual float GetScrollOffset() const { return offset; }
    virtual void SetPlay(bool on);
    virtual bool IsPlay() const { return play; }

    float GetCurrentOffset() const { return currentOffset; }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    void OnUpdate(float dt) override;
    void OnDraw() override;
    void OnResize() override;
    void OnRequest(const LayoutRequest& request) override;
    void BuildSlices() override;

private:
    bool play = false;
    float speed = 0.0f;
    float currentOffset = 0.0f;
    float offset = 0.0f;
};

// An animation: frames cut from one picture, described by "<name>.xml"
// (root "image", optional "frameTime", children with "rect") or, failing
// that, by "<name>.txt" (a strip: "width height count" on the first line).
#pragma once

#include <string>
#include <vector>

#include "layout/Image.h"

class engImageManager;

class engImagePack : public engFileResource {
public:
    struct Frame {
        engRect rect;
        engImage* image = nullptr; // an engImagePart registered with the manager
    };

    explicit engImagePack(engImageManager* owner) : manager(owner) {}
    engImagePack(const engImagePack&) = delete;
    engImagePack& operator=(const engImagePack&) = delete;
    ~engImagePack() override;

    bool Init() override;
    void Release() override;
    bool Acquire() override;
    bool Unacquire() override;

    virtual int GetFrameCount() const { return static_cast<int>(frames.size()); }
    // Acquires first; null when that fails or the index is out of range.
    virtual engImage* GetFrame(int index);
    virtual float GetFrameTime() const { return frameTime; }

    const std::wstring& GetImageName() const { return imageName; }

private:
    bool ReadXml(const std::wstring& path);
    bool ReadTxt(const std::wstring& path);
    void AddFrame(const engRect& rect);
    void Finish();

    engImageManager* manager = nullptr;
    std::wstring imageName;
    std::vector<Frame> frames;
    float frameTime = 1.0f / 6.0f;
};

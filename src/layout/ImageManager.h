// Makes images and image packs and keeps the images it owns, so that all
// their textures can be freed or rebuilt at once. The application holds one.
#pragma once

#include <string>
#include <vector>

#include "layout/Image.h"

class engImagePack;

class engImageManager : public engBaseObject {
public:
    engImageManager() = default;
    engImageManager(const engImageManager&) = delete;
    engImageManager& operator=(const engImageManager&) = delete;
    ~engImageManager() override;

    // Releases and deletes every image.
    virtual void Clear();
    // A registered image of that name (a part of it when rect is given). A
    // missing picture is logged and still returned: callers test IsLoaded.
    virtual engImage* LoadImage(const std::wstring& name, const engRect* rect);
    virtual engImage* LoadImageA(const std::string& name, const engRect* rect);
    virtual engImage* CreateImageXY(const engPoint& size);
    virtual engImage* CreateImage(int width, int height);
    // The caller owns the pack; its frames stay registered here.
    virtual engImagePack* LoadPack(const std::wstring& name);
    virtual engImagePack* LoadPackA(const std::string& name);
    virtual void ReleaseById(int id);
    virtual void ReleaseImage(engImage* image);
    virtual void DeleteImage(engImage** image);
    virtual void ReacquireAll();
    virtual void UnacquireAll();
    virtual void Register(engImage* image);
    virtual void Unregister(engImage* image);

    size_t GetImageCount() const { return images.size(); }

private:
    std::vector<engImage*> images;
};

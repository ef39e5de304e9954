/*
 * Owns a list of images and keeps each one's managed flag and manager pointer matching its
 * membership, through Register and Unregister. Every image it makes is registered even when its
 * picture is missing; releasing unregisters first, so engImage::Release frees the texture directly
 * instead of calling back here.
 */
#include "layout/ImageManager.h"

#include <algorithm>

#include "app/Log.h"
#include "layout/ImagePack.h"

engImageManager::~engImageManager() { Clear(); }

void engImageManager::Clear()
{
    // The list is emptied first and each image unlinked from the manager, so Release takes its
    // direct path and nothing tries to unregister from the list being walked.
    std::vector<engImage*> all;
    all.swap(images);
    for (engImage* image : all) {
        image->managed = false;
        image->manager = nullptr;
        image->Release();
        delete image;
    }
}

engImage* engImageManager::LoadImage(const std::wstring& name, const engRect* rect)
{
    engImage* image = rect ? new engImagePart(*rect) : new engImage();
    image->manager = this;
    image->LoadFile(name);
    if (!image->IsLoaded())
        engLog::Instance()->Write(engLogRecord(LOG_WARNING, L"can't load '" + name + L"' image"));
    Register(image);
    return image;
}

engImage* engImageManager::LoadImageA(const std::string& name, const engRect* rect)
{
    return LoadImage(engStringUtil::Instance()->ToWide(name), rect);
}

engImage* engImageManager::CreateImageXY(const engPoint& size) { return CreateImage(size.x, size.y); }

engImage* engImageManager::CreateImage(int width, int height)
{
    engImage* image = new engImage(width, height);
    image->manager = this;
    image->Init();
    Register(image);
    return image;
}

engImagePack* engImageManager::LoadPack(const std::wstring& name)
{
    engImagePack* pack = new engImagePack(this);
    pack->LoadFile(name);
    return pack;
}

engImagePack* engImageManager::LoadPackA(const std::string& name)
{
    return LoadPack(engStringUtil::Instance()->ToWide(name));
}

void engImageManager::ReleaseById(int id)
{
    // Releasing unregisters, so walk a copy.
    const std::vector<engImage*> all = images;
    for (engImage* image : all)
        if (image->GetId() == id)
            ReleaseImage(image);
}

// The image leaves the list and loses its texture and name but is not deleted; the caller keeps
// the object.
void engImageManager::ReleaseImage(engImage* image)
{
    if (!image)
        return;
    Unregister(image);
    image->Release();
}

void engImageManager::DeleteImage(engImage** image)
{
    if (!image || !*image)
        return;
    Unregister(*image);
    (*image)->Release();
    // The caller's pointer is nulled so it cannot be used after the delete.
    delete *image;
    *image = nullptr;
}

void engImageManager::ReacquireAll()
{
    // Images already acquired just gain a use here; those not loaded are turned away by Acquire
    // itself.
    for (engImage* image : images)
        image->Acquire();
}

void engImageManager::UnacquireAll()
{
    // Each image loses one use, so a texture is freed only where that was its last.
    for (engImage* image : images)
        image->Unacquire();
}

void engImageManager::Register(engImage* image)
{
    if (!image)
        return;
    // Registering an image twice keeps one entry.
    if (std::find(images.begin(), images.end(), image) == images.end())
        images.push_back(image);
    image->manager = this;
    image->managed = true;
}

void engImageManager::Unregister(engImage* image)
{
    if (!image)
        return;
    auto it = std::find(images.begin(), images.end(), image);
    if (it != images.end())
        images.erase(it);
    image->managed = false;
    image->manager = nullptr;
}

// Bases of everything that is loaded once and then acquired (made ready for
// drawing or playing) on demand.
#pragma once

#include <string>

#include "app/Log.h"
#include "app/ObjectBase.h"

// The acquire state is an int counter that IsAcquired reads as nonzero. Acquire and Unacquire
// report false here, so resources that can be made ready must override them.
class engAbstractResource : public engObject {
public:
    engAbstractResource() = default;
    explicit engAbstractResource(int resourceType) : type(resourceType) {}
    ~engAbstractResource() override = default;

    virtual int GetType() const { return type; }
    virtual bool Acquire() { return false; }
    virtual bool Unacquire() { return false; }
    virtual bool IsAcquired() const { return acquired != 0; }
    virtual void SetId(int newId) { id = newId; }
    virtual int GetId() const { return id; }

protected:
    int id = -1;
    int type = -1;
    int acquired = 0;
};

class engFileResource : public engAbstractResource {
public:
    engFileResource() = default;
    explicit engFileResource(int resourceType) : engAbstractResource(resourceType) {}
    ~engFileResource() override = default;

    // Drops whatever the resource held and clears the loaded marker. It records the path before
    // Init so that Init reads the new one, and returns Init's result.
    virtual bool LoadFile(const std::wstring& path)
    {
        Release();
        loaded = 0;
        filePath = path;
        return Init();
    }
    // Converts the narrow path to wide through the string utility, then loads it the same way.
    virtual bool LoadFileA(const std::string& path) { return LoadFile(engStringUtil::Instance()->ToWide(path)); }

    const std::wstring& GetFilePath() const { return filePath; }

protected:
    std::wstring filePath;
};

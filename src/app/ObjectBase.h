// Common bases of the framework's classes.
#pragma once

#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Types.h"

class engBaseObject {
public:
    virtual ~engBaseObject() = default;
};

// Initialised and released explicitly; derived classes keep `loaded` current.
class engObject : public engBaseObject {
public:
    ~engObject() override = default;
    virtual bool Init() { return IsLoaded(); }
    virtual void Release() {}
    virtual bool IsLoaded() const { return loaded != 0; }

protected:
    int loaded = 0;
};

// An object with a colour, white at construction. Setters store the colour
// unclamped and return what OnColorChanged returns.
class engColoredItem {
public:
    virtual ~engColoredItem() = default;
    virtual bool SetColor(const TBaseColor<int>& c);
    virtual bool SetColorRGB(const TBaseColor3<int>& c);
    virtual bool SetColorRGBInts(int r, int g, int b);
    virtual bool SetColorRGBA(int r, int g, int b, int a);
    virtual const TBaseColor<int>* GetColor() const { return &color; }
    virtual bool OnColorChanged() { return false; }

protected:
    TBaseColor<int> color{255, 255, 255, 255};

private:
    bool StoreColor(int r, int g, int b, int a);
};

// An object with a narrow name.
class engNamedItem {
public:
    virtual ~engNamedItem() = default;
    const std::string& GetName() const { return name; }
    // Byte-exact test: a name differing only in case is stored.
    void SetName(const std::string& newName);
    // Case-insensitive test: a name differing only in case is ignored.
    void SetName(const char* newName);
    virtual void OnNameChanged() {}

protected:
    std::string name;
};

// The engine pointer.
IEngine* GetEngine();

std::vector<std::string>& PushString(std::vector<std::string>& list, const char* text);

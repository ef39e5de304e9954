// Builds layout objects by the class tag of the layout file ("text",
// "button", ...). The registry is filled once with the framework's classes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Variant.h"

class engLayoutObject;

class engLayoutFactory {
public:
    explicit engLayoutFactory(const char* tag) : name(tag ? tag : "") {}
    virtual ~engLayoutFactory() = default;

    virtual engLayoutObject* Create(const char* objectName) = 0;
    // Called for every object the factory makes.
    virtual void OnCreated(engLayoutObject*) {}

    const std::string& GetName() const { return name; }
    engVariant& GetValue() { return value; }

    // Tags the object with the factory's class and names it (without the
    // name-changed hook), then OnCreated.
    static engLayoutObject* Setup(engLayoutFactory* factory, engLayoutObject* object, const char* objectName);

protected:
    std::string name;
    engVariant value;
};

template <typename T>
class engLayoutFactoryConcrete : public engLayoutFactory {
public:
    explicit engLayoutFactoryConcrete(const char* tag) : engLayoutFactory(tag) {}
    engLayoutObject* Create(const char* objectName) override { return Setup(this, new T(), objectName); }
};

class engLayoutFactoryRegistry {
public:
    static engLayoutFactoryRegistry* Instance();
    ~engLayoutFactoryRegistry();

    // Tags compare by engHashKey<16>: case ignored, 15 characters kept.
    int FindIndex(const char* tag) const;
    engLayoutFactory* Find(const char* tag) const;
    // Takes ownership; a known tag has its factory replaced in place.
    void Register(engLayoutFactory* factory);

    int Count() const { return static_cast<int>(factories.size()); }
    engLayoutFactory* Get(int index) const;

private:
    engLayoutFactoryRegistry();
    engLayoutFactoryRegistry(const engLayoutFactoryRegistry&) = delete;
    engLayoutFactoryRegistry& operator=(const engLayoutFactoryRegistry&) = delete;

    std::vector<engLayoutFactory*> factories;
    std::map<engHashKey<16>, int> index;

    static engLayoutFactoryRegistry* instance;
};

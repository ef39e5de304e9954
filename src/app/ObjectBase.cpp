/*
 * Stores colours through one helper that calls OnColorChanged. Notifies OnNameChanged only when a
 * name really changes. Also gives the engine pointer and a list-append helper.
 */
#include "app/ObjectBase.h"

#include "engine/Platform.h"

// None of the setters clamps its values. The RGB forms set alpha to 255.
bool engColoredItem::SetColor(const TBaseColor<int>& c) { return StoreColor(c.r, c.g, c.b, c.a); }

bool engColoredItem::SetColorRGB(const TBaseColor3<int>& c) { return StoreColor(c.r, c.g, c.b, 255); }

bool engColoredItem::SetColorRGBInts(int r, int g, int b) { return StoreColor(r, g, b, 255); }

bool engColoredItem::SetColorRGBA(int r, int g, int b, int a) { return StoreColor(r, g, b, a); }

// Each setter stores on its own, so overriding one leaves the others alone.
bool engColoredItem::StoreColor(int r, int g, int b, int a) {
    color.r = r;
    color.g = g;
    color.b = b;
    color.a = a;
    return OnColorChanged();
}

void engNamedItem::SetName(const std::string& newName) {
    // An identical name makes no call to OnNameChanged.
    if (newName == name) return;
    name = newName;
    OnNameChanged();
}

void engNamedItem::SetName(const char* newName) {
    // A null name counts as empty, so it notifies only when a name was set.
    if (!newName) newName = "";
    if (Platform::string_compare(name.c_str(), newName, true) == 0) return;
    name = newName;
    OnNameChanged();
}

IEngine* GetEngine() { return g_engine; }

std::vector<std::string>& PushString(std::vector<std::string>& list, const char* text) {
    // A null text adds an empty entry. The list is returned so that calls can be chained.
    list.emplace_back(text ? text : "");
    return list;
}

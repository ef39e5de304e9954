// Attribute readers shared by the particle file readers. A missing attribute
// leaves the target as it was and answers false.
#pragma once

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace particle_xml {

inline bool ReadInt(const TiXmlElement* e, const char* name, int* out) {
    const char* text = e ? e->Attribute(name) : nullptr;
    if (!text) return false;
    int value = 0;
    if (std::sscanf(text, "%d", &value) != 1) value = 0;
    *out = value;
    return true;
}

inline bool ReadFloat(const TiXmlElement* e, const char* name, float* out) {
    const char* text = e ? e->Attribute(name) : nullptr;
    if (!text) return false;
    double value = 0.0;
    if (std::sscanf(text, "%lf", &value) != 1) value = 0.0;
    *out = static_cast<float>(value);
    return true;
}

inline bool ReadString(const TiXmlElement* e, const char* name, std::string* out) {
    const char* text = e ? e->Attribute(name) : nullptr;
    if (!text) return false;
    *out = text;
    return true;
}

}  // namespace particle_xml

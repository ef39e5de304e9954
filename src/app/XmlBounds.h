// Readers of saved state whose numbers must stay within bounds: what the
// game writes reads back as it was, and a value outside (a file damaged or
// edited by hand) is brought to the nearer bound. Like engXmlElement's own
// readers they leave the output alone when the attribute holds no number; a
// float that is no number at all (nan) counts as none.
#pragma once

#include <algorithm>
#include <cmath>

#include "app/Xml.h"

inline bool engXmlGetIntIn(const engXmlElement& e, const char* name, int& out, int low, int high) {
    int value = 0;
    if (!e.GetInt(name, value)) return false;
    out = std::clamp(value, low, high);
    return true;
}

inline bool engXmlGetFloatIn(const engXmlElement& e, const char* name, float& out, float low, float high) {
    float value = 0.0f;
    if (!e.GetFloat(name, value) || std::isnan(value)) return false;
    out = std::clamp(value, low, high);
    return true;
}

// Each coordinate within [-limit, limit].
inline bool engXmlGetPointIn(const engXmlElement& e, const char* name, engPointF& out, float limit) {
    engPointF value{};
    if (!e.GetPoint(name, value) || std::isnan(value.x) || std::isnan(value.y)) return false;
    out = {std::clamp(value.x, -limit, limit), std::clamp(value.y, -limit, limit)};
    return true;
}

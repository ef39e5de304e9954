/*
 * Implements engVariant, a value that holds a bool, int, float, wide string, pointer or array of
 * variants, together with LayoutRequest helpers that read one. Narrow text is stored widened
 * through engStringUtil. Points and colours are stored as arrays of float or int elements. Each
 * Get method converts the held value to the asked type, writes out and returns true, or returns
 * false when no conversion applies. An array of exactly one element answers the scalar getters as
 * that element would, and the LayoutRequest helpers first check the request type, then delegate to
 * these getters.
 */
#include "app/Variant.h"

#include <climits>
#include <cmath>
#include <utility>

#include "app/Log.h"
#include "app/StringUtil.h"
#include "engine/Platform.h"

namespace {

// floor(v + 0.5): halves round upward, 2.5 gives 3 and -2.5 gives -2. In double,
// so that the float just below 0.5 does not round up; out-of-range values clamp.
int RoundHalfUpClamped(float v) {
    const double r = std::floor(static_cast<double>(v) + 0.5);
    if (std::isnan(r)) return 0;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}

}  // namespace

// A bool is kept in intValue as 1 or 0, so the BOOL and INT cases of the getters read the same
// field.
engVariant::engVariant(bool value) : type(BOOL), intValue(value ? 1 : 0) {}
engVariant::engVariant(int value) : type(INT), intValue(value) {}
engVariant::engVariant(float value) : type(FLOAT), floatValue(value) {}
// Null text becomes an empty string rather than a null wide string.
engVariant::engVariant(const char* value) : type(STRING), text(engStringUtil::Instance()->ToWide(value ? value : "")) {}
engVariant::engVariant(const std::string& value) : type(STRING), text(engStringUtil::Instance()->ToWide(value)) {}
engVariant::engVariant(const wchar_t* value) : type(STRING), text(value ? value : L"") {}
engVariant::engVariant(const std::wstring& value) : type(STRING), text(value) {}
engVariant::engVariant(void* value) : type(POINTER), pointer(value) {}

engVariant& engVariant::operator=(const engVariant& other) {
    if (this != &other) {
        // The copy is built first, so if copying throws, this object is left as it was.
        engVariant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

engVariant::engVariant(const engPointF& point) : type(ARRAY) {
    elements.reserve(2);
    // Each coordinate becomes a FLOAT element, and GetPoint reads them back.
    elements.emplace_back(point.x);
    elements.emplace_back(point.y);
}

engVariant::engVariant(const TBaseColor<int>& color) : type(ARRAY) {
    elements.reserve(4);
    // Components become INT elements in r, g, b, a order, the order GetColor expects.
    elements.emplace_back(color.r);
    elements.emplace_back(color.g);
    elements.emplace_back(color.b);
    elements.emplace_back(color.a);
}

engVariant::engVariant(const TBaseColor3<int>& color) : type(ARRAY) {
    elements.reserve(3);
    elements.emplace_back(color.r);
    elements.emplace_back(color.g);
    elements.emplace_back(color.b);
}

bool engVariant::GetBool(bool& out) const {
    switch (type) {
        case BOOL:
        case INT:
            out = intValue != 0;
            return true;
        case FLOAT:
            out = floatValue != 0.0f;
            return true;
        case STRING:
            // The two words match with case; anything else counts by its number.
            if (Platform::string_compare(text.c_str(), L"true", false) == 0)
                out = true;
            else if (Platform::string_compare(text.c_str(), L"false", false) == 0)
                out = false;
            else
                out = Platform::string_atoi(text.c_str()) > 0;
            return true;
        case ARRAY:
            // A one-element array answers as its element; any other array size, and any pointer
            // value, fails.
            return elements.size() == 1 && elements[0].GetBool(out);
        default:
            return false;
    }
}

bool engVariant::GetInt(int& out) const {
    switch (type) {
        case BOOL:
            out = intValue != 0 ? 1 : 0;
            return true;
        case INT:
            out = intValue;
            return true;
        case FLOAT:
            // Halves round upward: 2.5 gives 3 and -2.5 gives -2, and NaN gives 0.
            out = RoundHalfUpClamped(floatValue);
            return true;
        case STRING:
            // Text that IsNumber rejects fails and leaves out as it was.
            if (!IsNumber(text)) return false;
            out = Platform::string_atoi(text.c_str());
            return true;
        case ARRAY:
            return elements.size() == 1 && elements[0].GetInt(out);
        default:
            return false;
    }
}

bool engVariant::GetFloat(float& out) const {
    switch (type) {
        case BOOL:
            out = intValue != 0 ? 1.0f : 0.0f;
            return true;
        case INT:
            // Ints above 2^24 may lose precision; 16777217 becomes 16777216.
            out = static_cast<float>(intValue);
            return true;
        case FLOAT:
            out = floatValue;
            return true;
        case STRING:
            if (!IsNumber(text)) return false;
            out = Platform::string_atof(text.c_str());
            return true;
        case ARRAY:
            return elements.size() == 1 && elements[0].GetFloat(out);
        default:
            return false;
    }
}

bool engVariant::GetString(std::string& out) const {
    switch (type) {
        case BOOL:
            out = intValue != 0 ? "true" : "false";
            return true;
        case INT:
            out = IntToString(intValue);
            return true;
        case FLOAT:
            out = FloatToString(floatValue);
            return true;
        case STRING:
            out = engStringUtil::Instance()->ToNarrow(text);
            return true;
        case ARRAY: {
            std::string joined, piece;
            // Elements are joined with '|', recursing into nested arrays: a colour (255, 0, 0,
            // 255) gives "255|0|0|255". An empty array gives "" and true. If any element fails,
            // the whole call fails and out is left unchanged, since the text is built in a local
            // string.
            for (size_t i = 0; i < elements.size(); ++i) {
                if (!elements[i].GetString(piece)) return false;
                if (i > 0) joined += '|';
                joined += piece;
            }
            out = joined;
            return true;
        }
        default:
            return false;
    }
}

bool engVariant::GetWString(std::wstring& out) const {
    switch (type) {
        case BOOL:
            out = intValue != 0 ? L"true" : L"false";
            return true;
        case INT:
            out = IntToWideString(intValue);
            return true;
        case FLOAT:
            out = FloatToWideString(floatValue);
            return true;
        case STRING:
            out = text;
            return true;
        case ARRAY: {
            std::wstring joined, piece;
            for (size_t i = 0; i < elements.size(); ++i) {
                if (!elements[i].GetWString(piece)) return false;
                if (i > 0) joined += L'|';
                joined += piece;
            }
            out = joined;
            return true;
        }
        default:
            return false;
    }
}

bool engVariant::GetPoint(engPointF& out) const {
    // Elements beyond the second are ignored. out is written only after both coordinates have
    // converted.
    if (type != ARRAY || elements.size() < 2) return false;
    engPointF p;
    if (!elements[0].GetFloat(p.x) || !elements[1].GetFloat(p.y)) return false;
    out = p;
    return true;
}

bool engVariant::GetColor(TBaseColor<int>& out) const {
    if (type != ARRAY || elements.size() < 3) return false;
    // Alpha defaults to 255 when only three elements are present, and elements beyond the fourth
    // are ignored. Nothing is written to out unless every read succeeds.
    int r = 0, g = 0, b = 0, a = 255;
    if (!elements[0].GetInt(r) || !elements[1].GetInt(g) || !elements[2].GetInt(b)) return false;
    if (elements.size() >= 4 && !elements[3].GetInt(a)) return false;
    out.r = r;
    out.g = g;
    out.b = b;
    out.a = a;
    return true;
}

bool LayoutRequest::IsEvent(const LayoutRequest& request, const char* text) {
    if (request.type != REQUEST_EVENT || !text) return false;
    std::string name;
    // The event name is compared exactly, with case, after stringifying the value, so a value of
    // "Click" is not a click.
    return request.value.GetString(name) && name == text;
}

bool LayoutRequest::IsClick(const LayoutRequest& request) { return IsEvent(request, "click"); }

bool LayoutRequest::IsAnimEnd(const LayoutRequest& request) { return IsEvent(request, "animend"); }

bool LayoutRequest::IsNamed(const LayoutRequest& request, const char* name) {
    // Only the hashes are compared, so case and characters past the 127th do not matter. A null
    // name hashes as the empty text, to 0.
    engHashKey<128> key(name ? name : "");
    return key.hash == request.name.hash;
}

bool LayoutRequest::GetBoolValue(const LayoutRequest& request, bool& out) {
    // A request that is not REQUEST_VALUE fails without touching out. The same holds for the other
    // value getters below.
    return request.type == REQUEST_VALUE && request.value.GetBool(out);
}

bool LayoutRequest::GetIntValue(const LayoutRequest& request, int& out) {
    return request.type == REQUEST_VALUE && request.value.GetInt(out);
}

bool LayoutRequest::GetFloatValue(const LayoutRequest& request, float& out) {
    return request.type == REQUEST_VALUE && request.value.GetFloat(out);
}

bool LayoutRequest::GetStringValue(const LayoutRequest& request, std::string& out) {
    return request.type == REQUEST_VALUE && request.value.GetString(out);
}

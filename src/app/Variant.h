// The value that travels between the game and its layouts, and the record in
// which requests and events carry it.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"

class engLayoutObject;

// A tagged value. Only the field named by the tag is meaningful; conversions
// that do not apply return false instead of guessing.
class engVariant {
public:
    enum Kind : int {
        NONE = 0,
        BOOL = 1,     // intValue 0 or 1
        INT = 2,      // intValue
        FLOAT = 3,    // floatValue
        STRING = 4,   // text (always wide)
        POINTER = 5,  // pointer; never converted
        ARRAY = 6,    // elements
    };

    int type = NONE;
    int intValue = 0;
    float floatValue = 0.0f;
    std::wstring text;
    void* pointer = nullptr;
    std::vector<engVariant> elements;

    engVariant() = default;
    engVariant(bool value);
    engVariant(int value);
    engVariant(float value);
    // Narrow text is converted to wide on the way in.
    engVariant(const char* value);
    engVariant(const std::string& value);
    engVariant(const wchar_t* value);
    engVariant(const std::wstring& value);
    engVariant(void* value);
    // Points and colours are arrays: two floats; four or three ints.
    engVariant(const engPointF& point);
    engVariant(const TBaseColor<int>& color);
    engVariant(const TBaseColor3<int>& color);

    engVariant(const engVariant&) = default;
    // Copies first, so a variant can be given one of its own elements.
    engVariant& operator=(const engVariant& other);
    engVariant(engVariant&&) = default;
    engVariant& operator=(engVariant&&) = default;

    bool GetBool(bool& out) const;
    bool GetInt(int& out) const;
    bool GetFloat(float& out) const;
    // Arrays give their elements joined with '|'.
    bool GetString(std::string& out) const;
    bool GetWString(std::wstring& out) const;
    // An array of at least two elements; later ones are ignored.
    bool GetPoint(engPointF& out) const;
    // An array of three (alpha 255) or more ints; not clamped.
    bool GetColor(TBaseColor<int>& out) const;
};

// Request and event codes of a layout.
enum LayoutRequestType : int {
    REQUEST_EVENT = 1,    // named event posted by an object; value: the name
    REQUEST_VISIBLE = 2,  // bool
    REQUEST_ENABLED = 3,  // bool
    REQUEST_CENTER = 4,   // point
    REQUEST_ANGLE = 5,    // float, degrees
    REQUEST_SCALE = 6,    // point, or one number for both axes
    REQUEST_COLOR = 7,    // three or four ints
    REQUEST_ALPHA = 8,    // float
    REQUEST_VALUE = 9,    // the widget's text or value
    REQUEST_WIDGET = 10,  // 10 and up: the widget's own requests
};

// A request thrown at a layout object, or an event an object posted.
struct LayoutRequest {
    int type = 0;
    // The posting object for events; null for requests thrown by the game.
    engLayoutObject* sender = nullptr;
    // Events: the poster's name or the object's var; empty for thrown requests.
    engHashKey<128> name;
    engVariant value;

    // A named event whose text equals `text` exactly.
    static bool IsEvent(const LayoutRequest& request, const char* text);
    static bool IsClick(const LayoutRequest& request);
    static bool IsAnimEnd(const LayoutRequest& request);
    // Compares name keys, so letter case does not matter.
    static bool IsNamed(const LayoutRequest& request, const char* name);
    static bool IsNamed(const LayoutRequest& request, const std::string& name) { return IsNamed(request, name.c_str()); }

    // A widget value (type 9) converted to the wanted kind.
    static bool GetBoolValue(const LayoutRequest& request, bool& out);
    static bool GetIntValue(const LayoutRequest& request, int& out);
    static bool GetFloatValue(const LayoutRequest& request, float& out);
    static bool GetStringValue(const LayoutRequest& request, std::string& out);
};

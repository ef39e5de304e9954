// The game's own small tween runner: object animations that move, scale,
// rotate, recolour or fade one named object of a layout, and floating texts
// that drift while fading out (money gained, goods bought). Both end by
// telling their listener their name, and both are kept in a saved game.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Xml.h"
#include "layout/LayoutAnimation.h"

class engLayout;
class engLayoutObject;
class AnimationListener;

class VarAnimation {
public:
    enum Flag { FLAG_SCALE = 1, FLAG_MOVE = 2, FLAG_ROTATE = 4, FLAG_FADE = 8, FLAG_COLOR = 32 };

    struct AnimationItem {
        engLayout* layout = nullptr;
        std::string name;
        std::string varName;
        engPointF scale{0, 0};
        engPointF startScale{0, 0};
        engPointF move{0, 0};
        engPointF startPos{0, 0};
        float angle = 0;
        float startAngle = 0;
        float time = 1.0f;
        float timeCounter = 0;
        TBaseColor<int> color{0, 0, 0, 0};
        std::wstring text;
        int flags = 0;
        engEasingFunc moveFunc = nullptr;
        engEasingFunc scaleFunc = nullptr;
        engEasingFunc rotateFunc = nullptr;
        engEasingFunc fadeFunc = nullptr;
        engLayoutObject* target = nullptr;
        AnimationListener* listener = nullptr;
    };

    struct TextAnimationItem {
        std::string name;
        engPointF startPos{0, 0};
        engPointF move{0, 0};
        engPointF curPos{0, 0};
        float time = 1.0f;
        float timeCounter = 0;
        TBaseColor<int> color{0, 0, 0, 0};
        bool fade = false;
        std::wstring text;
        engEasingFunc moveFunc = nullptr;
        engEasingFunc fadeFunc = nullptr;
        AnimationListener* listener = nullptr;
    };

    void AddAnimation(const std::string& name, AnimationListener* listener, engLayout* layout,
                      const std::string& varName, std::optional<engPointF> scale, std::optional<engPointF> move,
                      float angle, float time, engEasingFunc moveFunc, engEasingFunc scaleFunc,
                      engEasingFunc rotateFunc, engEasingFunc fadeFunc, bool fade);
    void AddObjectAnimation(const std::string& name, AnimationListener* listener, engLayout* layout,
                            const std::string& varName, std::optional<engPointF> scale,
                            std::optional<engPointF> move, float time);
    void AddTextAnimation(const std::string& name, AnimationListener* listener, float time, bool fade, int r, int g,
                          int b, int a, const std::wstring& text, engEasingFunc moveFunc, engEasingFunc fadeFunc,
                          engPointF startPos, engPointF move);
    // Only object animations are searched.
    bool RemoveAnimation(const std::string& name);
    void Clear();

    void Update(float dt);
    // Draws with the program's main-text font; returns the number of texts.
    int DrawTexts();

    void Save(engXmlElement element) const;
    void Load(engLayout* layout, AnimationListener* listener, engXmlElement element);

    // "LINEAR", "SINE_IN", ... ; the empty name for none or an unknown curve.
    static std::string EasingName(engEasingFunc func);
    // Exact names only; null for the empty name or any other.
    static engEasingFunc EasingByName(const std::string& name);

    const std::vector<std::unique_ptr<AnimationItem>>& Animations() const { return animations; }
    const std::vector<std::unique_ptr<TextAnimationItem>>& Texts() const { return texts; }

private:
    // Both return true when the record has run out.
    static bool Step(AnimationItem& item, float dt);
    static bool Step(TextAnimationItem& item, float dt);

    std::vector<std::unique_ptr<AnimationItem>> animations;
    std::vector<std::unique_ptr<TextAnimationItem>> texts;
};

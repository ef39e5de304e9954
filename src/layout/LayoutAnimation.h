// Layout animations: bundles of animated values (position, scale, angle,
// alpha, colour) eased from a begin to an end, and the library of named
// easing curves and named animations read from "data/animation.xml".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Types.h"

class engLayoutObject;
class engXmlElement;

// An easing curve maps the progress u (0..1) to the eased progress.
typedef float (*engEasingFunc)(float);

namespace engEasing {
float Linear(float u);
float SineIn(float u);
float SineOut(float u);
float SineInOut(float u);
float BounceIn(float u);
float BounceOut(float u);
float BounceInOut(float u);
}  // namespace engEasing

class engLayoutAnimation {
public:
    enum ValueType {
        kNone = 0,
        kPos,
        kX,
        kY,
        kMove,
        kMoveX,
        kMoveY,
        kScale,
        kScaleX,
        kScaleY,
        kAngle,
        kFade,
        kColor,
        kValueTypeCount
    };
    // Names of the value types as the animation file writes them.
    static const char* TypeName(int type);
    // -1 for a tag that names no type (the comparison keeps case).
    static int TypeByName(const char* name);

    // One animated property of one object.
    class Value {
    public:
        Value() = default;
        virtual ~Value() = default;

        virtual void SetType(int type);
        virtual int GetType() const { return type; }

        virtual void SetEasing(const std::string& name);
        virtual void SetEasingFunc(engEasingFunc func);
        virtual const std::string& GetEasingName() const { return easingName; }
        virtual engEasingFunc GetEasingFunc() const { return easing; }
        virtual bool HasBegin() const { return !beginFromObject; }
        virtual bool HasEnd() const { return !endFromObject; }

        virtual void SetBeginColor(const TBaseColor<float>& c);
        virtual void SetBegin(const float p[2]);
        virtual void SetBeginXY(float x, float y);
        virtual void SetBeginUniform(float v);
        virtual void SetBeginInt(const int p[2]);
        virtual void SetBeginIntXY(int x, int y);
        virtual void SetBeginIntUniform(int v);
        virtual void SetBeginFromObject();
        virtual TBaseColor<float> GetBeginColor() const;
        virtual const float* GetBegin() const { return begin; }
        virtual float GetBeginScalar() const { return begin[0]; }

        virtual void SetEndColor(const TBaseColor<float>& c);
        virtual void SetEnd(const float p[2]);
        virtual void SetEndXY(float x, float y);
        virtual void SetEndUniform(float v);
        virtual void SetEndInt(const int p[2]);
        virtual void SetEndIntXY(int x, int y);
        virtual void SetEndIntUniform(int v);
        virtual void SetEndFromObject();
        virtual TBaseColor<float> GetEndColor() const;
        virtual const float* GetEnd() const { return end; }
        virtual float GetEndScalar() const { return end[0]; }

        virtual void SetBasePosition(const float p[2]);
        virtual void SetBasePositionXY(float x, float y);
        virtual const float* GetBasePosition() const { return base; }

        virtual void SetTime(float t);
        virtual float GetTime() const { return time; }
        virtual void SetDelay(float d);
        virtual float GetDelay() const { return delay; }

        virtual void Bind(engLayoutObject* object);
        virtual void Complete();
        virtual void Update(float t);
        virtual void Load(const engXmlElement& element);
        virtual void Save(engXmlElement& element) const;

        engLayoutObject* GetTarget() const { return target; }

    private:
        // Shared frame of every setter: the target jumps to the old end state,
        // the change is made, and the value is re-applied where it was.
        template <typename F>
        void Change(F&& change);
        void SetBeginRaw(float a, float b, float c, float d);
        void SetEndRaw(float a, float b, float c, float d);
        void Apply(float e);

        int type = 0;
        float begin[4] = {0, 0, 0, 0};
        float end[4] = {0, 0, 0, 0};
        float delta[4] = {0, 0, 0, 0};
        float base[2] = {0, 0};
        float elapsed = 0.0f;
        float delay = 0.0f;
        float time = 0.0f;
        bool beginFromObject = true;
        bool endFromObject = true;
        bool baseFromObject = true;
        std::string easingName;
        engEasingFunc easing = nullptr;
        engLayoutObject* target = nullptr;
    };

    engLayoutAnimation() = default;
    engLayoutAnimation(const engLayoutAnimation& other);
    engLayoutAnimation& operator=(const engLayoutAnimation& other) = default;
    virtual ~engLayoutAnimation() = default;

    virtual Value* AddValue(int type, const std::string& easingName);
    virtual Value* AddValueFunc(int type, engEasingFunc func);
    virtual Value* AddValueLinear(int type);
    virtual Value* GetValue(int index);
    virtual void RemoveValue(int index);
    virtual int ValueCount() const { return static_cast<int>(values.size()); }

    virtual void Start(engLayoutObject* object, bool reverse);
    virtual void Stop();
    virtual void Update(float dt);

    virtual bool IsPlaying() const { return playing; }
    virtual bool IsPlayingReversed() const { return playing && reversed; }
    virtual void SetReverse(bool on) { reversed = on; }

    virtual void Load(const engXmlElement& element);
    virtual void Save(engXmlElement& element) const;

    virtual float GetTime() const { return time; }
    virtual float GetDuration() const { return duration; }
    virtual void RecalcDuration();

    engLayoutObject* GetTarget() const { return target; }

private:
    bool playing = false;
    bool reversed = false;
    float time = 0.0f;
    float duration = 0.0f;
    std::vector<Value> values;
    engLayoutObject* target = nullptr;
};

// The easing curves by name and the named animations of "data/animation.xml".
class engAnimationLibrary {
public:
    static engAnimationLibrary* Instance();
    ~engAnimationLibrary();

    void AddEasing(const char* name, engEasingFunc func);
    // Linear for an empty or unknown name.
    engEasingFunc FindEasing(const char* name) const;
    int IndexOfEasing(engEasingFunc func) const;
    std::string EasingName(int index) const;
    std::string NameOfEasing(engEasingFunc func) const;

    // Takes ownership; a known name replaces its animation in place. An empty
    // name is refused (-1) and the animation deleted.
    int AddAnimation(const char* name, engLayoutAnimation* animation);
    int FindAnimation(const char* name) const;
    engLayoutAnimation* GetAnimation(int index) const;
    int AnimationCount() const { return static_cast<int>(animations.size()); }

    // Reads an animation file into the library (the first use reads data/animation.xml).
    bool LoadFile(const std::wstring& path);

private:
    engAnimationLibrary();
    engAnimationLibrary(const engAnimationLibrary&) = delete;
    engAnimationLibrary& operator=(const engAnimationLibrary&) = delete;

    struct Easing {
        std::string name;
        engEasingFunc func;
    };
    std::vector<Easing> easings;
    std::map<engHashKey<16>, int> easingIndex;
    std::vector<std::pair<std::string, engLayoutAnimation*>> animations;
    std::map<engHashKey<16>, int> animationIndex;

    static engAnimationLibrary* instance;
};

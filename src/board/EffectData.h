// Particle effects placed on the city map: smoke, sparks, flying things. A
// moving effect travels its path at a set speed, pausing at some points and
// waiting a random interval between trips; a fixed one stays put and switches
// itself on and off at random intervals. The storm crosses the map once.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Xml.h"
#include "board/GameObject.h"

class engParticleEmitterRef;

class EffectData : public GameObject {
public:
    // Indexes of `params`.
    enum Param {
        PARAM_SHOWN = 0,   // the level draws only shown effects
        PARAM_UNUSED = 1,
        PARAM_MOVING = 2,  // 1 travels its path, 0 stays and switches on and off
        PARAM_COUNT = 3
    };

    EffectData();
    EffectData(const EffectData&) = delete;
    EffectData& operator=(const EffectData&) = delete;
    virtual ~EffectData();

    // Starts a trip from the first path point.
    virtual void Play();
    virtual void Draw();
    virtual void Update(float dt);
    // A trip has ended.
    virtual void OnArrived() {}
    virtual void SetPosition(float x, float y);

    // A new instance of the named particle effect in place of the current
    // one. When it cannot be loaded the effect has none (and draws nothing),
    // but keeps the name so that the level file keeps it.
    void SetEmitter(const std::string& effectName);
    // Back to the start, travelling (or switched on) and shown.
    void Restart();
    // Back to the first point, waiting for a new random interval.
    void Rewind();
    // Somewhere random along the path, so a level's effects do not all start
    // at their first point; a fixed effect goes to its point.
    void InitPosition();
    float GetPathLength() const;
    const std::string& GetName() const { return name; }
    void SetParam(int value, int index);
    int GetParam(int index) const;
    bool IsMovingEffect() const { return params[PARAM_MOVING] != 0; }
    bool IsShown() const { return params[PARAM_SHOWN] != 0; }
    // The emitter takes the camera's scale and stands at the effect's screen point.
    void PlaceEmitter();
    engParticleEmitterRef* GetEmitter() const { return emitter; }

    // For the map editor, at a screen point: the path point whose 16 x 16 box
    // holds it, or -1.
    int FindPointAt(float x, float y) const;
    // The first segment within 10 units: the index of its end point (or -1),
    // and the nearest point on it in `nearest`.
    int FindSegmentAt(float x, float y, engPointF* nearest) const;

    // The pause at a path point; 0 where none is set.
    float PauseAt(int point) const;
    // Where the effect is on screen: (position + camera shift) x camera scale.
    engPointF ScreenPoint() const;

    std::vector<engPointF> path;
    std::vector<float> pauses;  // seconds, one per path point
    std::string name;
    int id = -1;  // place in its effect layer
    engPointF position;
    float speed = 250.0f;  // map units per second
    int startInterval = 20;
    int endInterval = 40;
    int interval = 0;  // seconds of the wait that runs
    float intervalClock = 0.0f;
    bool waiting = false;  // between trips, or switched off
    bool movable = false;  // saved and restored only
    bool moving = false;   // travelling, or switched on
    bool pausing = false;
    float pauseClock = 0.0f;
    int pauseIndex = 0;
    int nextPoint = 0;
    int params[PARAM_COUNT] = {1, 0, 1};

protected:
    // A whole number of seconds between the interval bounds.
    int RandomInterval() const;
    void UpdateMoving(float dt);
    void UpdateFixed(float dt);

    engParticleEmitterRef* emitter = nullptr;  // owned
};

// The thunderstorm: crosses the map once in 120 seconds from outside its left
// edge to beyond its lower right corner, with its sound, then tells the game
// world "storm_ended".
class Storm : public EffectData {
public:
    static constexpr float kCrossingSeconds = 120.0f;

    Storm();

    void Play() override;
    void Draw() override;
    void OnArrived() override;
    void SetPosition(float x, float y) override;
    // Stops the crossing at once (no "storm_ended").
    virtual void Finish();

    // A "Storm" child of `element`.
    void Save(engXmlElement element) const;
    // From the "Storm" child, when there is one; the sound stays silent.
    void Load(engXmlElement element);

    bool IsActive() const { return active; }

    bool active = false;  // drawn only while active
};

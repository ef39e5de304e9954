/*
 * Runs the map effects' timing and motion, and the storm's crossing. Each tick, Update advances
 * the emitter, then a fixed effect flips on and off through UpdateFixed, a travelling one steps
 * towards `nextPoint` through UpdateMoving, and an idle travelling one counts down its interval
 * before Restart. Positions stay in map units: PlaceEmitter turns them into screen points from the
 * camera globals before every draw. Storm builds a two-point path when it plays, reports its
 * arrival through OnArrived, and saves and loads its whole state under a "Storm" element.
 */
#include "board/EffectData.h"

#include <climits>
#include <cmath>

#include "app/StringUtil.h"
#include "app/XmlBounds.h"
#include "board/WorldLink.h"
#include "engine/Platform.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"

namespace {

float Distance(const engPointF& a, const engPointF& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Map effects only show: they draw from the effects' stream, not the game's.
int EffectBelow(int limit) { return limit <= 0 ? 0 : Platform::effect_rand_int() % limit; }

// Both bounds are inclusive, so (40, 20) gives 20 to 40. The span is worked out in long long so
// that highest - lowest + 1 cannot overflow int. Reversed bounds give `lowest`.
int EffectInRange(int highest, int lowest) {
    const long long span = static_cast<long long>(highest) - lowest + 1;
    if (span <= 0) return lowest;
    return static_cast<int>(lowest + Platform::effect_rand_int() % span);
}

// a + (b - a) x t
engPointF Along(const engPointF& a, const engPointF& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Looked up on every call and may be null, so each caller checks it.
MySound* StormSound() { return MySoundManager::Instance()->Find("Storm"); }

}  // namespace

EffectData::EffectData() = default;

// The effect is the emitter's only owner, because copying is deleted.
EffectData::~EffectData() { delete emitter; }

engPointF EffectData::ScreenPoint() const {
    return {(position.x + g_cameraShift.x) * g_cameraScale.x, (position.y + g_cameraShift.y) * g_cameraScale.y};
}

// Called before every draw, so the effect follows camera pans and zooms.
void EffectData::PlaceEmitter() {
    if (!emitter) return;
    emitter->SetEmitScale(g_cameraScale);
    emitter->ShiftTo(ScreenPoint());
}

// The old emitter goes before the new one is made. Shape channels are switched on only when the
// load succeeds.
void EffectData::SetEmitter(const std::string& effectName) {
    delete emitter;
    emitter = engParticleManager::Instance()->CreateEmitterRef(effectName);
    name = effectName;
    if (!emitter) return;
    PlaceEmitter();
    emitter->SetUseShapeChannels(true);
}

// An index outside the array is ignored, just as GetParam answers 0 for one.
void EffectData::SetParam(int value, int index) {
    if (index >= 0 && index < PARAM_COUNT) params[index] = value;
}

int EffectData::GetParam(int index) const { return index >= 0 && index < PARAM_COUNT ? params[index] : 0; }

// `pauses` may hold fewer entries than `path` has points; the missing ones count as no pause.
float EffectData::PauseAt(int point) const {
    return point >= 0 && point < static_cast<int>(pauses.size()) ? pauses[static_cast<size_t>(point)] : 0.0f;
}

int EffectData::RandomInterval() const { return EffectInRange(endInterval, startInterval); }

void EffectData::SetPosition(float x, float y) { position = {x, y}; }

// Only the position goes back to the first point; `nextPoint` and the pause state stay as they
// were. Setting `moving` sends the next Update into UpdateMoving.
void EffectData::Play() {
    if (!emitter) return;
    moving = true;
    waiting = false;
    if (!path.empty()) position = path.front();
    emitter->SetEmitScale(g_cameraScale);
    emitter->PlayAt(ScreenPoint());
    params[PARAM_SHOWN] = 1;
}

void EffectData::Draw() {
    if (!emitter) return;
    PlaceEmitter();
    emitter->Draw();
}

// The effect stands on point 0, so it heads for point 1, or stays at 0 on a one-point path. Equal
// bounds give a wait of 0, so a waiting travelling effect restarts on the very next Update.
void EffectData::Rewind() {
    if (!path.empty()) position = path.front();
    pauseClock = 0.0f;
    pauseIndex = 0;
    pausing = PauseAt(0) > 0.0f;
    nextPoint = path.size() >= 2 ? 1 : 0;
    intervalClock = 0.0f;
    waiting = true;
    interval = startInterval == endInterval ? 0 : RandomInterval();
}

// Rewind sets `waiting`, and this clears it again. Only a fixed effect restarts its emitter here.
void EffectData::Restart() {
    Rewind();
    moving = true;
    waiting = false;
    params[PARAM_SHOWN] = 1;
    if (!IsMovingEffect() && emitter) emitter->Play();
}

// The sum of the segment lengths; 0 for fewer than two points.
float EffectData::GetPathLength() const {
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) length += Distance(path[i - 1], path[i]);
    return length;
}

void EffectData::InitPosition() {
    if (path.empty()) return;
    if (!IsMovingEffect()) {
        position = path.front();
        return;
    }
    const float length = GetPathLength();
    // A path shorter than one unit has no random place to offer (and a
    // draw below 0 would divide by zero): it starts at its first point.
    const int whole = length >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(length);
    if (whole <= 0) {
        position = path.front();
        nextPoint = path.size() >= 2 ? 1 : 0;
        return;
    }
    // Worked example: points (0,0), (30,0) and (30,40) give a length of 70 and a draw from 0 to
    // 69. A draw of 45 uses up the first segment (30), leaves 15 on the second, which is shorter
    // than 40, and so lands at (30,15) heading for point 2.
    float rest = static_cast<float>(EffectBelow(whole));
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float segment = Distance(path[i], path[i + 1]);
        if (rest < segment) {
            position = Along(path[i], path[i + 1], rest / segment);
            nextPoint = static_cast<int>(i + 1);
            return;
        }
        rest -= segment;
    }
    // Rounding left a little over: the end of the path.
    position = path.back();
    nextPoint = static_cast<int>(path.size() - 1);
}

// The emitter runs even while the effect waits or is switched off. The effect's kind, not its
// state, picks the branch.
void EffectData::Update(float dt) {
    if (emitter) emitter->Update(dt);
    if (!IsMovingEffect()) {
        UpdateFixed(dt);
    } else if (moving) {
        UpdateMoving(dt);
    } else if (waiting) {
        intervalClock += dt;
        if (intervalClock >= static_cast<float>(interval)) {
            Restart();
            waiting = false;
        }
    }
}

// While pausing, only the pause clock runs. The pause ends once the clock reaches the pause of
// `pauseIndex`.
void EffectData::UpdateMoving(float dt) {
    if (pausing) {
        pauseClock += dt;
        if (pauseClock >= PauseAt(pauseIndex)) pausing = false;
        return;
    }
    if (path.empty()) return;
    // The editor may have taken points away behind the effect.
    const int last = static_cast<int>(path.size()) - 1;
    if (nextPoint < 0 || nextPoint > last) nextPoint = last;

    const engPointF target = path[static_cast<size_t>(nextPoint)];
    const float remaining = Distance(position, target);
    const float step = speed * dt;
    // Worked example: speed 250 and dt 0.1 give a step of 25. With 100 to go, the effect moves a
    // quarter of the way. A step at least as long as the distance left snaps it onto the target,
    // and the excess is dropped. The check that distance is above 0 keeps a zero distance out of
    // the division.
    if (remaining > 0.0f && step < remaining) {
        position = Along(position, target, step / remaining);
        return;
    }
    position = target;
    // At the final point, Rewind picks a new wait first, so OnArrived sees the effect already
    // hidden and waiting.
    if (nextPoint == last) {
        Rewind();
        moving = false;
        params[PARAM_SHOWN] = 0;
        waiting = true;
        OnArrived();
        return;
    }
    // At an intermediate point, that point's own pause starts before the effect heads for the next
    // one.
    pauseClock = 0.0f;
    pauseIndex = nextPoint;
    pausing = PauseAt(nextPoint) > 0.0f;
    ++nextPoint;
}

// The clock keeps counting, but with equal bounds the effect never toggles. Each toggle resets the
// clock and draws a new interval. Switching on goes through Restart, which also rewinds the path.
void EffectData::UpdateFixed(float dt) {
    intervalClock += dt;
    if (intervalClock < static_cast<float>(interval) || startInterval == endInterval) return;
    if (moving) {
        moving = false;
        waiting = true;
        params[PARAM_SHOWN] = 0;
    } else if (waiting) {
        moving = true;
        waiting = false;
        params[PARAM_SHOWN] = 1;
        Restart();
    } else {
        return;  // neither on nor off: the clock runs on
    }
    intervalClock = 0.0f;
    interval = RandomInterval();
}

// Only the camera shift is taken off, not the scale. The box is centred on the point, 8 units each
// way, and the first matching point in path order wins.
int EffectData::FindPointAt(float x, float y) const {
    const engPoint at = RoundPoint({x - g_cameraShift.x, y - g_cameraShift.y});
    for (size_t i = 0; i < path.size(); ++i) {
        const engPoint corner = RoundPoint({path[i].x - 8.0f, path[i].y - 8.0f});
        if (RectContains(engRect{corner.x, corner.y, 16, 16}, at)) return static_cast<int>(i);
    }
    return -1;
}

int EffectData::FindSegmentAt(float x, float y, engPointF* nearest) const {
    const engPointF at{x - g_cameraShift.x, y - g_cameraShift.y};
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const engPointF& a = path[i];
        const engPointF& b = path[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSquared = dx * dx + dy * dy;
        // The projection of the cursor onto the segment is clamped to its ends. A zero-length
        // segment uses its start point.
        float t = lengthSquared > 0.0f ? ((at.x - a.x) * dx + (at.y - a.y) * dy) / lengthSquared : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const engPointF onSegment = Along(a, b, t);
        if (Distance(onSegment, at) <= 10.0f) {
            if (nearest) *nearest = onSegment;
            return static_cast<int>(i + 1);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Storm

Storm::Storm() { SetEmitter("thunder_shoot"); }

// The start is 200 to 300 units left of the map and between 500 above and 200 below its top. The
// end lies 0 to 300 units past the map's far corner on each axis. Speed is set so that the trip
// takes kCrossingSeconds: 2000 units, for example, give about 16.7 units per second.
void Storm::Play() {
    if (emitter) {
        emitter->SetEmitScale(g_cameraScale);
        emitter->PlayAt(ScreenPoint());
    }
    params[PARAM_SHOWN] = 1;
    params[PARAM_MOVING] = 1;

    const engPointF start{-200.0f - static_cast<float>(Platform::effect_rand_int() % 101),
                          200.0f - static_cast<float>(Platform::effect_rand_int() % 701)};
    const engPointF mapSize = GetWorldLink()->MapSize();
    const engPointF end{std::trunc(mapSize.x) + static_cast<float>(EffectInRange(300, 0)),
                        std::trunc(mapSize.y) + static_cast<float>(EffectInRange(300, 0))};
    speed = Distance(start, end) / kCrossingSeconds;
    path = {start, end};
    pauses = {0.0f, 0.0f};
    SetPosition(start.x, start.y);
    active = true;
    // Restart puts the storm on `path[0]` and sets it travelling. Because PARAM_MOVING is 1, the
    // emitter is not replayed here.
    Restart();
    if (MySound* sound = StormSound()) sound->Play();
}

// Unlike the base class, nothing is drawn once the crossing is over, even if the emitter still
// exists.
void Storm::Draw() {
    if (!emitter || !active) return;
    PlaceEmitter();
    emitter->Draw();
}

// Reached from UpdateMoving at the final point. The world hears "storm_ended" only after the
// emitter and the sound have stopped.
void Storm::OnArrived() {
    Finish();
    if (MySound* sound = StormSound()) sound->Stop();
    GetWorldLink()->SetComand("storm_ended");
}

// The emitter is moved at once, without waiting for the next draw.
void Storm::SetPosition(float x, float y) {
    EffectData::SetPosition(x, y);
    PlaceEmitter();
}

// PARAM_MOVING is cleared too, so later Updates take the fixed-effect branch. Clearing `active`
// keeps Draw blank from now on.
void Storm::Finish() {
    active = false;
    moving = false;
    if (emitter) emitter->Stop();
    params[PARAM_SHOWN] = 0;
    params[PARAM_MOVING] = 0;
}

// Parameters are written as "flag0" and on, and path points as "way0" and on.
void Storm::Save(engXmlElement element) const {
    engXmlElement e = element.AddChild("Storm");
    e.SetBool("flNeedToDraw", active);
    e.SetString("name", name);
    e.SetInt("id", id);
    e.SetPoint("pos", position);
    e.SetInt("startInt", startInterval);
    e.SetInt("endInt", endInterval);
    e.SetInt("timeToPlay", interval);
    e.SetFloat("timeCounter", intervalClock);
    e.SetBool("flPaused", waiting);
    e.SetBool("flMoveAble", movable);
    e.SetBool("flPlaying", moving);
    e.SetBool("flPauseOnPoint", pausing);
    e.SetFloat("pointPauseTimeCounter", pauseClock);
    e.SetInt("curPointPause", pauseIndex);
    e.SetInt("nextWayPointId", nextPoint);
    for (int i = 0; i < PARAM_COUNT; ++i) e.SetInt(("flag" + std::to_string(i)).c_str(), params[i]);
    for (size_t j = 0; j < path.size(); ++j) e.SetPoint(("way" + std::to_string(j)).c_str(), path[j]);
}

// Bounds of a saved storm: map units past any city, and seconds past any
// game (an idle storm's clock runs on for the whole game).
constexpr float kStormReach = 16384.0f;
constexpr float kLongestWait = 1.0e9f;

// Without a "Storm" child, the current state is left untouched. The path is always rebuilt as
// exactly two points with no pauses, whatever the file holds.
void Storm::Load(engXmlElement element) {
    engXmlElement e = element.FirstChildNamed("Storm");
    if (e.IsNull()) return;
    e.GetBool("flNeedToDraw", active);
    e.GetString("name", name);
    e.GetInt("id", id);
    engXmlGetPointIn(e, "pos", position, kStormReach);
    e.GetInt("startInt", startInterval);
    e.GetInt("endInt", endInterval);
    e.GetInt("timeToPlay", interval);
    engXmlGetFloatIn(e, "timeCounter", intervalClock, 0.0f, kLongestWait);
    e.GetBool("flPaused", waiting);
    e.GetBool("flMoveAble", movable);
    e.GetBool("flPlaying", moving);
    e.GetBool("flPauseOnPoint", pausing);
    engXmlGetFloatIn(e, "pointPauseTimeCounter", pauseClock, 0.0f, kLongestWait);
    e.GetInt("curPointPause", pauseIndex);
    e.GetInt("nextWayPointId", nextPoint);
    for (int i = 0; i < PARAM_COUNT; ++i) e.GetInt(("flag" + std::to_string(i)).c_str(), params[i]);
    path.assign(2, engPointF{});
    engXmlGetPointIn(e, "way0", path[0], kStormReach);
    engXmlGetPointIn(e, "way1", path[1], kStormReach);
    pauses = {0.0f, 0.0f};
    // The crossing has two points: an index from the file naming another
    // would be read outside them.
    if (nextPoint < 0 || nextPoint > 1) nextPoint = 1;
    // `pauses` has two entries as well.
    if (pauseIndex < 0 || pauseIndex > 1) pauseIndex = 0;
    // Worked out again from the loaded ends, so a whole crossing still takes kCrossingSeconds.
    speed = Distance(path[0], path[1]) / kCrossingSeconds;
    if (emitter) {
        emitter->SetEmitScale(g_cameraScale);
        emitter->PlayAt(ScreenPoint());
    }
}

// The camera over the city map: where the view is centred, the zoom, flights
// and zooms over a time, edge and key scrolling, following a piece, keeping
// two points in view. Every change of centre, shift or scale goes through
// CenterOn or ApplyScale, which publish the shift and scale program-wide
// (g_cameraShift, g_cameraScale) and tell the listener.
#pragma once

#include <optional>

#include "app/Types.h"
#include "world/LayoutWrapper.h"

class Counter;
class engImage;

class GameScreen {
public:
    using WorldOfCamera = ::WorldOfCamera;

    GameScreen() = default;
    ~GameScreen() = default;

    void Setup();
    void Update(float dt);

    void CenterOn(float x, float y);
    void MoveBy(float dx, float dy);
    void SetShift(float x, float y);
    void ApplyScale(float sx, float sy);
    void FlyTo(std::optional<engPointF> centre, std::optional<engPointF> scale, float time, bool eased);
    void OnKey(int key, bool down);
    void Follow(Counter* piece);
    void KeepInView(engPointF a, engPointF b);

    engPointF GetMinScale() const;
    bool IsInView(float x, float y) const;
    bool IsOnScreen(float x, float y) const;
    static void BeginClip();
    static void EndClip();

    // The owner sets the map size (the level's background picture) and the
    // level's bottom border.
    void SetMapSize(float w, float h) { mapSize = {w, h}; }
    void SetBottomBorder(float border) { bottomBorder = border; }
    void SetListener(WorldOfCamera* l) { listener = l; }
    void SetClamp(bool on) { clamp = on; }
    void SetFollowTarget(Counter* piece) { followTarget = piece; }
    void ClearFollow() { followTarget = nullptr; }
    // Ends a running flight or zoom where it stands.
    void StopMoving() { StopAnimation(); }

    engPointF GetCenter() const { return centre; }
    engPointF GetScale() const { return scale; }
    engPointF GetPreviousScale() const { return previousScale; }
    engPointF GetShift() const { return shift; }
    engPointF GetMapSize() const { return mapSize; }
    engPointF GetVisibleSize() const { return visibleSize; }
    Counter* GetFollowTarget() const { return followTarget; }
    bool IsFlying() const { return flying; }
    bool IsZooming() const { return zooming; }
    engImage* GetWaypointImage() const { return waypointImage; }

private:
    void ClampToBounds();
    void Publish();
    void StopAnimation();
    engPointF ToScreen(float x, float y) const;

    engPointF centre{0, 0};
    engPointF mapSize{0, 0};
    engPointF visibleSize{0, 0};
    engPointF screenSize{0, 0};
    engPointF scale{0, 0};
    engPointF previousScale{0, 0};
    engPointF shift{0, 0};
    engPointF flightStart{0, 0};
    engPointF zoomStart{0, 0};
    engPointF flightTarget{0, 0};
    engPointF zoomTarget{0, 0};
    float focus[4] = {150, 230, 704, 408};
    bool flying = false;
    bool zooming = false;
    bool eased = false;
    bool clamp = true;
    float clock = 0;
    float animTime = 0;
    float bottomBorder = 0;
    Counter* followTarget = nullptr;
    engImage* waypointImage = nullptr;
    WorldOfCamera* listener = nullptr;
};

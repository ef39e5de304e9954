// The oriented box of a layout object: follows the object's world matrix and
// answers the hit tests of hovering and clicking. Screen units, y downwards.
#pragma once

#include "app/Types.h"

class engOBB {
public:
    engOBB() = default;
    engOBB(const engOBB&) = default;
    engOBB& operator=(const engOBB&) = default;
    virtual ~engOBB() = default;

    virtual void SetSizeXY(float w, float h);
    // Resets the box to an untransformed one of this size centred at (0, 0).
    // The edges keep their old values until the next SetTransform.
    virtual void SetSize(const float size[2]);
    // m: row-major 3x3 world matrix, x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
    virtual void SetTransform(const float m[9]);
    // The four edges in the current drawing colour.
    virtual void DebugDraw() const;
    // Separating axes; touching boxes intersect.
    virtual bool Intersects(const engOBB& other) const;
    // Strictly inside: a point on the outline is outside.
    virtual bool Contains(const float p[2]) const;
    virtual bool ContainsXY(float x, float y) const;
    virtual bool ContainsXYInt(int x, int y) const;

    virtual engPointF GetCenter() const { return center; }
    virtual engPointF GetAxisY() const { return axisY; }
    virtual engPointF GetAxisX() const { return axisX; }
    // Degrees in [0, 360).
    virtual float GetAngle() const { return angle; }
    virtual engPointF GetScale() const { return scale; }
    virtual engPointF GetExtent() const { return extent; }
    // Edge i (0..3) as x1, y1, x2, y2: from world corner i to corner i + 1.
    virtual const float* GetEdge(int i) const;
    // Min x, min y, width, height of the axis-aligned box around the corners.
    virtual const float* GetBounds() const { return bounds; }

    engPointF GetSize() const { return size; }

private:
    engPointF size;
    engPointF extent;
    engPointF center;
    engPointF scale;
    engPointF axisY;
    engPointF axisX;
    float angle = 0.0f;
    engPointF corners[4];
    float edges[4][4] = {};
    float bounds[4] = {};
};

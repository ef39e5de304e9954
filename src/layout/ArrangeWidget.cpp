/*
 * Lays out a container's visible children in a row or a column, with spacing, borders, alignment
 * and a minimum and maximum size. The items cache each child's scaled size, visibility and
 * assigned centre. Setters, child changes and transforms only raise needsArrange, and OnUpdate
 * runs Arrange at most once per frame after picking up visibility changes. Arrange sizes the box
 * and skips repositioning when the size equals lastSize; otherwise it centres each child and posts
 * the new size. With resizeParent the container passes its size, moves and rotation to a parent
 * that is not itself an arrange.
 */
#include "layout/ArrangeWidget.h"

#include <algorithm>
#include <cmath>

#include "app/Xml.h"

namespace {

// Size times scale; layout uses the child's size as drawn.
engPointF ScaledSize(const engLayoutObject* o) {
    const engPointF s = o->GetSize();
    const engPointF k = o->GetScale();
    return {s.x * k.x, s.y * k.y};
}

bool Same(const engPointF& a, const engPointF& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

engLayoutArrange::engLayoutArrange() { flags.reset(FLAG_WIDGET_OWNED); }

engLayoutArrange::~engLayoutArrange() { items.clear(); }

// ---------------------------------------------------------------------------
// Settings

void engLayoutArrange::SetSpacing(int pixels) {
    // Each setter returns early when nothing changes, so only real changes raise needsArrange.
    if (pixels == spacing) return;
    spacing = pixels;
    needsArrange = true;
}

void engLayoutArrange::SetBorderLeftTop(const engPointF& p) {
    if (p.x == border[0] && p.y == border[1]) return;
    border[0] = p.x;
    border[1] = p.y;
    needsArrange = true;
}

void engLayoutArrange::SetBorderRightBottom(const engPointF& p) {
    if (p.x == border[2] && p.y == border[3]) return;
    border[2] = p.x;
    border[3] = p.y;
    needsArrange = true;
}

void engLayoutArrange::SetOrient(int o) {
    if (o == orient) return;
    orient = o;
    needsArrange = true;
}

void engLayoutArrange::SetAlign(int a) {
    if (a == align) return;
    align = a;
    // The size may stay the same; the children must move anyway.
    lastSize = engPointF{};
    needsArrange = true;
}

void engLayoutArrange::SetResizeParent(bool on) {
    if (on == resizeParent) return;
    resizeParent = on;
    needsArrange = true;
    if (!on) return;
    // Another arrange would fight over the size; only other containers follow.
    if (parent && !dynamic_cast<engLayoutArrange*>(parent)) {
        // The container sits at its parent's centre and the parent takes on its size.
        SetCenterXY(0.0f, 0.0f);
        ResizeParent();
    } else {
        // Without a suitable parent the option switches itself back off.
        resizeParent = false;
    }
}

void engLayoutArrange::SetMinSize(const engPoint& s) {
    // Negative values clamp to 0 and a set maximum caps the minimum. For example, min (-5, 400)
    // with max (0, 300) becomes (0, 300).
    engPoint m{std::max(0, s.x), std::max(0, s.y)};
    if (maxSize.x > 0) m.x = std::min(m.x, maxSize.x);
    if (maxSize.y > 0) m.y = std::min(m.y, maxSize.y);
    if (m == minSize) return;
    minSize = m;
    needsArrange = true;
}

void engLayoutArrange::SetMaxSize(const engPoint& s) {
    // 0 keeps meaning "no maximum" even when a minimum is set.
    engPoint m{s.x > 0 ? std::max(s.x, minSize.x) : 0, s.y > 0 ? std::max(s.y, minSize.y) : 0};
    if (m == maxSize) return;
    maxSize = m;
    needsArrange = true;
}

// ---------------------------------------------------------------------------
// Items and arranging

void engLayoutArrange::RebuildItems() {
    needsArrange = true;
    // Assigned centres restart from the children's present positions.
    items.clear();
    items.reserve(children.size());
    for (engLayoutObject* child : children) {
        Item item;
        item.child = child;
        item.size = ScaledSize(child);
        item.visible = child->IsVisible();
        item.center = child->GetCenter();
        items.push_back(item);
    }
}

void engLayoutArrange::Arrange() {
    const float spaceF = float(spacing);
    float W = 0.0f, H = 0.0f;
    int count = 0;
    // Only visible items count, with spacing between them but not before the first. For example, a
    // row of widths 40 and 60 with spacing 10 and side borders 5 gives W = 40 + 10 + 60 + 5 + 5 =
    // 120.
    for (const Item& item : items) {
        if (!item.visible) continue;
        if (orient == ORIENT_ROW) {
            if (count > 0) W += spaceF;
            W += item.size.x;
            H = std::max(H, item.size.y);
        } else if (orient == ORIENT_COLUMN) {
            if (count > 0) H += spaceF;
            H += item.size.y;
            W = std::max(W, item.size.x);
        }
        ++count;
    }
    W += border[0] + border[2];
    H += border[1] + border[3];
    // The box is never smaller than 30 in either direction.
    W = std::max(W, 30.0f);
    H = std::max(H, 30.0f);

    // extra is how far the rounded size falls short of the minimum. W 120 with minimum 150 gives
    // extraX 30 and W 150, and the start shifts by 15, so the children stay centred.
    float extraX = float(minSize.x) - std::floor(W + 0.5f);
    float extraY = float(minSize.y) - std::floor(H + 0.5f);
    if (extraX < 0.0f)
        extraX = 0.0f;
    else
        W += extraX;
    if (extraY < 0.0f)
        extraY = 0.0f;
    else
        H += extraY;
    // The maximum cuts last, so it wins over both the minimum and the 30 floor.
    if (maxSize.x > 0 && float(maxSize.x) < W) W = float(maxSize.x);
    if (maxSize.y > 0 && float(maxSize.y) < H) H = float(maxSize.y);

    // When the size is unchanged, repositioning is skipped; this is why SetAlign and the child
    // hooks zero lastSize.
    if (W == lastSize.x && H == lastSize.y) return;
    lastSize = engPointF{W, H};

    count = 0;
    if (orient == ORIENT_ROW) {
        // Positions are relative to the container's centre. With W 120 and border 5, x starts at
        // -55; the width-40 child is centred at -35 and, after spacing 10, the width-60 child at
        // 25, ending at 55, which is 5 inside the edge.
        float x = border[0] - W / 2.0f + extraX / 2.0f;
        for (Item& item : items) {
            if (!item.visible) continue;
            if (count > 0) x += spaceF;
            x += item.size.x / 2.0f;
            float y = 0.0f;
            switch (align) {
                // The child's leading edge sits border[1] inside the box's leading edge.
                case ALIGN_START: y = border[1] - (H - item.size.y) / 2.0f; break;
                // Centred within the border, shifted by half the difference between the two
                // borders.
                case ALIGN_CENTER: y = (border[1] - border[3]) / 2.0f; break;
                // Bottom edge on the bottom border, the mirror of the top alignment.
                case ALIGN_END: y = (H - item.size.y) / 2.0f - border[3]; break;
                default: break;
            }
            item.center = engPointF{x, y};
            item.child->SetCenterXY(x, y);
            ++count;
            x += item.size.x / 2.0f;
        }
    } else if (orient == ORIENT_COLUMN) {
        float y = border[1] - H / 2.0f + extraY / 2.0f;
        for (Item& item : items) {
            if (!item.visible) continue;
            if (count > 0) y += spaceF;
            y += item.size.y / 2.0f;
            float x = 0.0f;
            switch (align) {
                case ALIGN_START: x = border[0] - (W - item.size.x) / 2.0f; break;
                case ALIGN_CENTER: x = (border[0] - border[2]) / 2.0f; break;
                case ALIGN_END: x = (W - item.size.x) / 2.0f - border[2]; break;
                default: break;
            }
            item.center = engPointF{x, y};
            item.child->SetCenterXY(x, y);
            ++count;
            y += item.size.y / 2.0f;
        }
    }
    // The size is applied after the children have moved; the posted value reports it to the
    // layout.
    SetSizeXY(W, H);
    PostEvent(REQUEST_VALUE, engVariant(engPointF{W, H}));
}

// ---------------------------------------------------------------------------
// Layout files

void engLayoutArrange::Load(const engXmlElement& element) {
    engLayoutObject::Load(element);
    element.GetInt("orient", orient);
    element.GetInt("spacing", spacing);
    element.GetBorder(border);
    int on = 0;
    if (element.GetInt("respar", on)) resizeParent = on != 0;
    element.GetInt("align", align);
    element.GetIntPoint("min", minSize);
    element.GetIntPoint("max", maxSize);
}

void engLayoutArrange::Save(engXmlElement& element) const {
    engLayoutObject::Save(element);
    element.SetInt("orient", orient);
    // Spacing 0, resize off and a zero minimum or maximum are left out of the file; orient, align
    // and the border are always written.
    if (spacing != 0) element.SetInt("spacing", spacing);
    element.SetBorder(border);
    if (resizeParent) element.SetInt("respar", 1);
    element.SetInt("align", align);
    if (!(minSize == engPoint{})) element.SetIntPoint("min", minSize);
    if (!(maxSize == engPoint{})) element.SetIntPoint("max", maxSize);
}

// ---------------------------------------------------------------------------
// Hooks

bool engLayoutArrange::OnInit() {
    // Children from a file were added before they read their sizes.
    RebuildItems();
    // Zeroed so the first Arrange repositions the children whatever the size.
    lastSize = engPointF{};
    return true;
}

void engLayoutArrange::OnUpdate(float) {
    // Hiding or showing a child is picked up here, by comparing with the cached flag each frame.
    for (Item& item : items) {
        const bool visible = item.child->IsVisible();
        if (visible != item.visible) {
            item.visible = visible;
            needsArrange = true;
        }
    }
    if (!needsArrange) return;
    needsArrange = false;
    Arrange();
}

// Any transform of the container schedules a new arrange.
void engLayoutArrange::OnTransform() { needsArrange = true; }

void engLayoutArrange::ResizeParent() {
    if (!parent) return;
    // The parent gets the container's scaled size.
    parent->SetSizeXY(size[0] * scale[0], size[1] * scale[1]);
}

void engLayoutArrange::OnMove() {
    // When ParentFollows holds, a move passes to the parent: moved to (10, -4), the parent shifts
    // by (10, -4) and the container returns to (0, 0).
    if (!ParentFollows() || (center[0] == 0.0f && center[1] == 0.0f)) return;
    const engPointF pc = parent->GetCenter();
    const float dx = center[0], dy = center[1];
    parent->SetCenterXY(pc.x + dx, pc.y + dy);
    SetCenterXY(0.0f, 0.0f);
}

void engLayoutArrange::OnResize() {
    if (ParentFollows()) ResizeParent();
}

void engLayoutArrange::OnScale() {
    if (ParentFollows()) ResizeParent();
}

void engLayoutArrange::OnRotate() {
    // Rotation passes the same way: the parent adds the angle and the container returns to 0.
    if (!ParentFollows() || angle == 0.0f) return;
    parent->SetAngle(parent->GetAngle() + angle);
    SetAngle(0.0f);
}

void engLayoutArrange::OnParentChanged() {
    // A missing parent or a parent that is another arrange switches resizeParent off.
    if (resizeParent && (!parent || dynamic_cast<engLayoutArrange*>(parent))) SetResizeParent(false);
}

void engLayoutArrange::OnChildAdded(engLayoutObject*) {
    RebuildItems();
    // lastSize is zeroed so the new item list is placed even if the overall size does not change.
    lastSize = engPointF{};
}

void engLayoutArrange::OnChildRemoved(engLayoutObject*) {
    RebuildItems();
    lastSize = engPointF{};
}

void engLayoutArrange::OnChildChanged(engLayoutObject* child) {
    // A child not in items is ignored.
    auto it = std::find_if(items.begin(), items.end(), [child](const Item& i) { return i.child == child; });
    if (it == items.end()) return;
    const engPointF s = ScaledSize(child);
    // A new size schedules an arrange; otherwise a child moved from its assigned centre is put
    // back.
    if (!Same(s, it->size)) {
        it->size = s;
        needsArrange = true;
        return;
    }
    // Nobody else moves a child of an arrange.
    if (!Same(child->GetCenter(), it->center)) child->SetCenterXY(it->center.x, it->center.y);
}

/*
 * Implements the bar and slider widgets, both image holders whose value is a fraction limited to
 * 0..1. The bar rebuilds its sliced frame quads whenever its value, second value or deadzone
 * changes. It then gives the slices left of each fraction's cut the fill or second picture, and
 * drawing just emits those quads. The slider reads the track and thumb picture sizes when
 * acquired, turns pointer positions into a fraction in DragTo and places the thumb from that
 * fraction in UpdateThumb. Both answer value requests by setting a float or, when the request
 * holds none, posting the current value.
 */
#include "layout/BarWidget.h"

#include <algorithm>
#include <cmath>

#include "app/Xml.h"

namespace {

// Limits v to [0, 1]: -0.5 gives 0 and 1.7 gives 1.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

// ---------------------------------------------------------------------------
// Bar

engLayoutBar::engLayoutBar() : engLayoutImageHolder(3, 0) {
    resize = true;
    resizeLocked = true;
    flags.set(FLAG_WIDGET_OWNED);
}

engLayoutBar::~engLayoutBar() = default;

void engLayoutBar::SetValue(float v) {
    // Clamping comes before the comparison, so 1.5 on a bar already at 1 changes nothing and
    // rebuilds nothing.
    v = Clamp01(v);
    if (v == value) return;
    value = v;
    // The slices are rebuilt rather than patched, because FillTo splits and retextures them in
    // place; the quads are then updated from the new slices.
    BuildSlices();
    UpdateSliceQuads();
}

void engLayoutBar::SetSecondValue(float v) {
    v = Clamp01(v);
    if (v == secondValue) return;
    secondValue = v;
    BuildSlices();
    UpdateSliceQuads();
}

void engLayoutBar::SetDeadzone(int pixels) {
    if (pixels == deadzone) return;
    deadzone = pixels;
    BuildSlices();
    UpdateSliceQuads();
}

void engLayoutBar::Load(const engXmlElement& element) {
    engLayoutImageHolder::Load(element);
    element.GetInt("deadzone", deadzone);
}

void engLayoutBar::Save(engXmlElement& element) const {
    engLayoutImageHolder::Save(element);
    // Zero or negative deadzones are not written.
    if (deadzone > 0) element.SetInt("deadzone", deadzone);
}

void engLayoutBar::OnDraw() {
    ApplyColor();
    for (const engQuad& q : screenSlices) DrawQuad(q);
}

void engLayoutBar::OnRequest(const LayoutRequest& request) {
    float f = 0.0f;
    // A request whose value is not a float is a query, answered by posting the current value.
    if (request.type == REQUEST_VALUE) {
        if (request.value.GetFloat(f))
            SetValue(f);
        else
            PostEvent(REQUEST_VALUE, engVariant(value));
    } else if (request.type == REQUEST_WIDGET) {
        // For the bar, REQUEST_WIDGET carries the second value.
        if (request.value.GetFloat(f))
            SetSecondValue(f);
        else
            PostEvent(REQUEST_WIDGET, engVariant(secondValue));
    }
}

void engLayoutBar::BuildSlices() {
    engLayoutImageHolder::BuildSlices();
    // With no slices there is nothing to texture.
    if (localSlices.empty()) return;
    // Every slice starts with the frame texture; FillTo then overwrites the slices left of each
    // cut.
    const int frame = images[PICTURE_FRAME].image.GetTexture();
    for (engQuad& q : localSlices) q.texture = frame;

    // Picture 2 is used only when it is loaded, the second value is positive and it differs from
    // value; otherwise only the fill picture is applied.
    if (secondValue > 0.0f && secondValue != value && images[PICTURE_SECOND].image.IsLoaded()) {
        // Picture 1 up to the smaller fraction, picture 2 from there to the larger one.
        if (secondValue < value) {
            // The larger cut goes first, because the later, smaller cut overwrites the textures
            // left of it.
            FillTo(value, PICTURE_SECOND);
            FillTo(secondValue, PICTURE_FILL);
        } else {
            FillTo(secondValue, PICTURE_SECOND);
            FillTo(value, PICTURE_FILL);
        }
    } else if (value > 0.0f) {
        FillTo(value, PICTURE_FILL);
    }
}

void engLayoutBar::FillTo(float fraction, int picture) {
    // The cut is measured from the bar's centre, spreading the fraction over the width less a
    // deadzone at each end. For W 100, deadzone 10 and fraction 0.5: 10 + 80 * 0.5 - 50 + 0.5 =
    // 0.5, which floors to 0.
    const float W = size[0];
    // Cut on a whole pixel: the pieces then show whole texels and meet without seams.
    const float cut = std::floor(float(deadzone) + (W - 2.0f * float(deadzone)) * fraction - W / 2.0f + 0.5f);
    const int texture = images[picture].image.GetTexture();
    for (size_t i = 0; i < localSlices.size(); ++i) {
        engQuad& q = localSlices[i];
        // v[0]/v[3] are treated as a slice's left edge and v[1]/v[2] as its right edge, as the
        // split below writes them.
        const float x0 = q.v[0].x, x1 = q.v[1].x;
        // A cut strictly inside a slice splits it, with u interpolated at the same ratio: x0 -10,
        // x1 10 and cut 0 give t 0.5, so u lands halfway.
        if (x0 < cut && cut < x1) {
            const float t = (cut - x0) / (x1 - x0);
            const float u = q.v[0].u + (q.v[1].u - q.v[0].u) * t;
            engQuad right = q;
            right.v[0].x = right.v[3].x = cut;
            right.v[0].u = right.v[3].u = u;
            q.v[1].x = q.v[2].x = cut;
            q.v[1].u = q.v[2].u = u;
            q.texture = texture;
            // The right half is inserted just after the left, and i skips it so it is not tested
            // again.
            localSlices.insert(localSlices.begin() + static_cast<long>(i) + 1, right);
            ++i;  // the right part keeps its texture
        } else if (cut > x0) {
            q.texture = texture;
        }
    }
}

// ---------------------------------------------------------------------------
// Slider

engLayoutSlider::engLayoutSlider() : engLayoutImageHolder(2, 0) {
    resize = false;
    resizeLocked = true;
}

void engLayoutSlider::SetValue(float x) {
    // Compared before limiting: -1 on a slider at 0 still reports its value.
    if (x == value) return;
    // The stored value is always within 0..1.
    value = Clamp01(x);
    UpdateThumb();
    PostEvent(REQUEST_VALUE, engVariant(value));
}

void engLayoutSlider::UpdateThumb() {
    // The thumb travels over the track width less the thumb width, then shifts by half the widget
    // width. Track 200, thumb 20, size 200, value 0.5: 180 * 0.5 + 10 - 100 = 0.
    const float f = float(trackSize[0] - thumbSize[0]) * value + float(thumbSize[0] / 2) - size[0] * 0.5f;
    // The offset runs along the box's x axis, so a rotated slider moves its thumb in its own
    // direction.
    const engPointF axis = box.GetAxisX();
    thumbOffset = engPointF{f * axis.x, f * axis.y};
    // A thumb shorter than the track is centred on it in whole pixels.
    if (thumbSize[1] < trackSize[1]) thumbOffset.y += float((trackSize[1] - thumbSize[1]) / 2);
}

void engLayoutSlider::DragTo() {
    const float p[2] = {float(pointer[0]), float(pointer[1])};
    float local[2];
    WorldToLocal(local, p);
    // Example: size 200 and thumb 20 give range 180; a local x of 100 gives b 90 and so v 0.5.
    const float b = std::floor(local[0] + 0.5f) - float(thumbSize[0] / 2);
    const float range = std::trunc(size[0]) - float(thumbSize[0]);
    float v = 0.0f;
    // A thumb as wide as its track has nowhere to go: the slider stays at its minimum.
    if (range > 0.0f) {
        if (b < 0.0f)
            v = 0.0f;
        else if (b > range)
            v = 1.0f;
        else
            v = b / range;
    }
    SetValue(v);
}

void engLayoutSlider::Load(const engXmlElement& element) {
    engLayoutImageHolder::Load(element);
    element.GetFloat("value", value);
    element.GetInt("offset", offset);
}

void engLayoutSlider::Save(engXmlElement& element) const {
    engLayoutImageHolder::Save(element);
    // Only positive values and offsets are written.
    if (value > 0.0f) element.SetFloat("value", value);
    if (offset > 0) element.SetInt("offset", offset);
}

bool engLayoutSlider::OnInit() {
    // SetValue posts only on a change, so the starting value is posted here once.
    PostEvent(REQUEST_VALUE, engVariant(value));
    return true;
}

void engLayoutSlider::OnTransform() {
    engLayoutImageHolder::OnTransform();
    // The thumb offset depends on the box's axis, so it is recomputed after each transform.
    UpdateThumb();
}

void engLayoutSlider::OnDraw() {
    ApplyColor();
    DrawImage(PICTURE_TRACK);
    DrawImageOffset(PICTURE_THUMB, thumbOffset);
}

void engLayoutSlider::OnHover(bool entered) {
    if (entered || !dragging) return;
    // The pointer left while dragging: the drag ends here.
    dragging = false;
    PostEvent(REQUEST_EVENT, engVariant("Unclick"));
}

void engLayoutSlider::OnMouseMove(int x, int y) {
    pointer[0] = x;
    pointer[1] = y;
    // Moves only record the pointer; the value follows it only while dragging.
    if (dragging) DragTo();
}

void engLayoutSlider::OnMouseButton(int button, bool pressed) {
    if (button != 0) return;
    if (pressed) {
        // A press first jumps the thumb to the pointer.
        DragTo();
        dragging = true;
        PostEvent(REQUEST_EVENT, engVariant("Click"));
    } else {
        dragging = false;
        PostEvent(REQUEST_EVENT, engVariant("Unclick"));
    }
}

bool engLayoutSlider::OnAcquire() {
    if (!engLayoutImageHolder::OnAcquire()) return false;
    const engPoint track = images[PICTURE_TRACK].image.GetSize();
    const engPoint thumb = images[PICTURE_THUMB].image.GetSize();
    trackSize[0] = track.x;
    trackSize[1] = track.y;
    thumbSize[0] = thumb.x;
    thumbSize[1] = thumb.y;
    // The widget becomes as tall as the taller picture: track 200x10 and thumb 20x30 give size
    // 200x30 and offset 10.
    if (thumb.y > track.y) {
        // Tall enough for the thumb; the centre stays where it was.
        SetSizeXY(float(track.x), float(thumb.y));
        offset = (thumb.y - track.y) / 2;
    } else {
        offset = 0;
    }
    // UpdateThumb needs the sizes just read.
    UpdateThumb();
    return true;
}

void engLayoutSlider::OnRequest(const LayoutRequest& request) {
    if (request.type != REQUEST_VALUE) return;
    float f = 0.0f;
    if (request.value.GetFloat(f))
        SetValue(f);
    else
        PostEvent(REQUEST_VALUE, engVariant(value));
}

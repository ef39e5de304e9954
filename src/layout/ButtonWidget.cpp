/*
 * Implements push buttons, toggle buttons and checkboxes as image holders with picture slots. The
 * state field picks the picture that OnDraw draws, falling back to another slot when a draw fails.
 * The hover and mouse handlers move the state between normal, hover and pressed. A checkable
 * button toggles on press; SetChecked then plays a sound, updates the picture and effect, sends
 * the parent a child event and posts a value event, while value requests set the state quietly. An
 * optional particle emitter plays at the box centre and draws under or over the pictures.
 */
#include "layout/ButtonWidget.h"

#include <cmath>

#include "app/Xml.h"
#include "engine/Platform.h"
#include "media/ParticleEmitterRef.h"

engLayoutButton::engLayoutButton() : engLayoutImageHolder(4, 2) {
    // By default the effect draws under the pictures.
    effectBefore = 1;
    SetSizeXY(50.0f, 50.0f);
}

void engLayoutButton::PlayEffect() {
    if (emitter) emitter->PlayAt(box.GetCenter());
}

void engLayoutButton::StopEffect(int steps) {
    if (emitter) emitter->FadeOut(steps);
}

void engLayoutButton::NotifyParent() {
    if (!parent) return;
    LayoutRequest r;
    r.type = REQUEST_VALUE;
    r.sender = this;
    // The child event is named by the button's value string, so the parent can tell the buttons
    // apart.
    r.name.Set(value);
    r.value = engVariant(checked);
    parent->OnChildEvent(r);
}

void engLayoutButton::AnnounceChecked() {
    // An empty value posts the event without a name.
    PostEvent(REQUEST_VALUE, engVariant(checked), value.empty() ? nullptr : value.c_str());
}

void engLayoutButton::ShowChecked(bool on) {
    if (on) {
        state = STATE_PRESSED;
        PlayEffect();
    } else {
        // An unchecked button goes back to hover while the pointer is still over it.
        state = hovered ? STATE_HOVER : STATE_NORMAL;
        StopEffect(0);
    }
}

void engLayoutButton::SetChecked(bool on) {
    // checked is stored even on a non-checkable button, but only checkable ones react to it.
    if (on == checked) return;
    checked = on;
    if (!checkable) return;
    PlaySound(1);
    ShowChecked(on);
    NotifyParent();
    AnnounceChecked();
}

void engLayoutButton::Load(const engXmlElement& element) {
    engLayoutImageHolder::Load(element);
    int on = 0;
    if (element.GetInt("checkable", on)) checkable = on != 0;
    if (element.GetInt("checked", on)) checked = on != 0;
    element.GetString("value", value);
    if (element.GetInt("pixelMask", on)) pixelMask = on != 0;
    // A checked toggle starts out drawn pressed.
    if (checkable && checked) state = STATE_PRESSED;
}

void engLayoutButton::Save(engXmlElement& element) const {
    engLayoutImageHolder::Save(element);
    if (checkable) element.SetInt("checkable", 1);
    if (checked) element.SetInt("checked", 1);
    if (!value.empty()) element.SetString("value", value);
    if (pixelMask) element.SetInt("pixelMask", 1);
}

bool engLayoutButton::OnInit() {
    if (checkable) {
        // At init only a checked button tells its parent, but every checkable one posts its state.
        if (checked) NotifyParent();
        AnnounceChecked();
    }
    return true;
}

void engLayoutButton::OnDraw() {
    if (emitter && effectBefore) emitter->Draw();
    ApplyColor();
    bool drawn = false;
    // If the disabled picture fails to draw, the state pictures are used instead.
    if (!IsEnabled()) drawn = DrawImage(PICTURE_DISABLED);
    if (!drawn) {
        switch (state) {
            case STATE_NORMAL: DrawImage(PICTURE_NORMAL); break;
            case STATE_HOVER:
                if (!DrawImage(PICTURE_HOVER)) DrawImage(PICTURE_NORMAL);
                break;
            case STATE_PRESSED:
                if (!DrawImage(PICTURE_PRESSED)) {
                    // Pressed falls back to hover only while the pointer is over the button, and
                    // otherwise to normal.
                    if (!hovered || !DrawImage(PICTURE_HOVER)) DrawImage(PICTURE_NORMAL);
                }
                break;
            default: break;
        }
    }
    if (emitter && !effectBefore) emitter->Draw();
}

void engLayoutButton::OnHover(bool entered) {
    if (!checkable) {
        if (entered) {
            state = STATE_HOVER;
            PlaySound(0);
            PlayEffect();
        } else {
            // Leaving while pressed posts "unclick", so no press goes without one.
            if (state == STATE_PRESSED) PostEvent(REQUEST_EVENT, engVariant("unclick"));
            state = STATE_NORMAL;
            StopEffect(10);
        }
        return;
    }
    // For toggles, entering only lifts a normal state to hover; a pressed (checked) state is kept
    // on both enter and leave.
    if (entered) {
        if (state == STATE_NORMAL) {
            state = STATE_HOVER;
            PlaySound(0);
        }
    } else if (state != STATE_PRESSED) {
        state = STATE_NORMAL;
    }
}

void engLayoutButton::OnMouseButton(int button, bool pressed) {
    if (button != 0) return;
    if (checkable) {
        // Toggles change only on press; release does nothing.
        if (pressed) SetChecked(!checked);
        return;
    }
    if (pressed) {
        // A repeated press or release is ignored, so "click" and "unclick" alternate.
        if (state == STATE_PRESSED) return;
        state = STATE_PRESSED;
        PlaySound(1);
        PostEvent(REQUEST_EVENT, engVariant("click"));
    } else {
        if (state == STATE_HOVER) return;
        state = STATE_HOVER;
        PostEvent(REQUEST_EVENT, engVariant("unclick"));
    }
}

bool engLayoutButton::OnAcquire() {
    if (!engLayoutImageHolder::OnAcquire()) return false;
    // A checked toggle restarts its effect when acquired.
    if (checkable && checked) PlayEffect();
    return true;
}

void engLayoutButton::OnRequest(const LayoutRequest& request) {
    if (!checkable) return;
    if (request.type == REQUEST_VALUE) {
        bool on = false;
        if (!request.value.GetBool(on)) {
            PostEvent(REQUEST_VALUE, engVariant(checked));
            return;
        }
        // Set quietly: the game already knows the value it sets.
        checked = on;
        ShowChecked(on);
    } else if (request.type == REQUEST_WIDGET) {
        // A widget request checks the button whose value matches the request's name.
        if (Platform::string_compare(request.name.GetName(), value.c_str(), false) == 0) SetChecked(true);
    }
}

bool engLayoutButton::OnHitTest(const int point[2]) {
    if (!pixelMask) return engLayoutObject::OnHitTest(point);
    // The point given, not the live pointer: synthetic moves must hit-test
    // where they say they are.
    const float p[2] = {float(point[0]), float(point[1])};
    float local[2];
    WorldToLocal(local, p);
    const int x = static_cast<int>(std::floor(local[0] + 0.5f));
    const int y = static_cast<int>(std::floor(local[1] + 0.5f));
    engImage& picture = images[PICTURE_NORMAL].image;
    const engPoint s = picture.GetSize();
    // Rounded local coordinates (3.4 gives 3, 3.5 gives 4) outside the normal picture miss; inside
    // it, only pixels with nonzero alpha hit.
    if (x < 0 || y < 0 || x >= s.x || y >= s.y) return false;
    return picture.GetPixelAt(engPoint{x, y}).a > 0;
}

// ---------------------------------------------------------------------------

void engLayoutCheckbox::OnDraw() {
    // The checkbox draws its box from the state and overlays the pressed picture as a check mark,
    // rather than switching to that picture.
    if (emitter && effectBefore) emitter->Draw();
    ApplyColor();
    if (state == STATE_NORMAL) {
        DrawImage(PICTURE_NORMAL);
    } else if (state == STATE_HOVER || state == STATE_PRESSED) {
        if (!DrawImage(PICTURE_HOVER)) DrawImage(PICTURE_NORMAL);
    }
    if (emitter && !effectBefore) {
        emitter->Draw();
        // Colour is applied again after the emitter draws and before the check mark.
        ApplyColor();
    }
    if (checked) DrawImage(PICTURE_PRESSED);
}

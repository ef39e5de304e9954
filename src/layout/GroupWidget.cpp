/*
 * Implements two layout objects that draw nothing: a group that arranges its children, selects
 * among them or relays for them, and a target that marks a point. A group lays its children out
 * again on a grid when align is on, whenever a child is added, removed or changed and whenever the
 * group itself is transformed. In a radio role, a child's value notice makes that child the only
 * checked one, and the group then posts a value of its own; a string request picks the child of
 * that name. A target sends its parent an init event, which a variable-reporting group answers by
 * having that child post its var.
 */
#include "layout/GroupWidget.h"

#include <string>

#include "app/Xml.h"

// ---------------------------------------------------------------------------
// Group

// Groups and targets draw nothing and take no pointer; their children do.
engLayoutGroup::engLayoutGroup() {
    flags.reset(FLAG_DRAWN);
    flags.reset(FLAG_UPDATED);
    flags.reset(FLAG_MOUSE_AWARE);
}

void engLayoutGroup::Rearrange() {
    // busy stops a nested layout pass, started by the child hooks while children move or while
    // SelectFrom runs.
    if (busy || !align) return;
    busy = true;
    // A file may hold a column count below 1; a single column is the sane reading.
    const int columns = cols < 1 ? 1 : cols;
    const int n = ChildCount();
    const int rows = n / columns;
    const float W = size[0], H = size[1];
    const float cellW = W / (float(columns) + 1.0f);  // in float: a huge count must not overflow
    const float cellH = H / float(rows + 1);
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Centres are relative to the group's centre. With 4 children, 2 columns and a 300x200
        // group, cellW is 100 and cellH is about 66.7, so child 0 sits at (-50, -33.3) and child 3
        // at (50, 33.3).
        children[i]->SetCenterXY(float(column) * cellW + cellW - W / 2.0f, float(row) * cellH + cellH - H / 2.0f);
    }
    busy = false;
}

void engLayoutGroup::SelectChild(engLayoutObject* child, bool on) {
    if (!child) return;
    child->ApplyRequest(REQUEST_VALUE, engVariant(on));
    // Only in the sub-group role are the groups directly under an option shown with it and hidden
    // otherwise.
    if (role != ROLE_RADIO_SUBGROUPS) return;
    for (int i = 0; i < child->ChildCount(); ++i) {
        engLayoutObject* sub = child->GetChild(i);
        if (dynamic_cast<engLayoutGroup*>(sub)) sub->SetVisible(on);
    }
}

void engLayoutGroup::SelectFrom(engLayoutObject* chosen, const LayoutRequest& notice) {
    // Set first, so the value changes this causes among the children are ignored by OnChildEvent
    // instead of starting another selection.
    busy = true;
    SelectChild(chosen, true);
    for (int i = 0; i < ChildCount(); ++i) {
        if (children[i] != chosen) SelectChild(children[i], false);
    }
    // The group reports, as its own value, the name carried by the child's notice.
    PostEvent(REQUEST_VALUE, engVariant(notice.name.GetName()));
    busy = false;
    // Pressing the option already chosen reports a click of that option.
    if (chosen == lastSelected) chosen->PostEvent(REQUEST_EVENT, engVariant("click"));
    // Updated after the repeat check, so that check compares against the previous choice.
    lastSelected = chosen;
}

void engLayoutGroup::OnChildRemoved(engLayoutObject* child) {
    // Cleared so the repeat-click check never compares against a removed child.
    if (child == lastSelected) lastSelected = nullptr;
    Rearrange();
}

void engLayoutGroup::OnChildEvent(const LayoutRequest& notice) {
    // Only notices from direct children count, and none count while busy.
    if (busy || !notice.sender || IndexOfChild(notice.sender) < 0) return;
    engLayoutObject* child = notice.sender;
    if (IsRadio()) {
        bool on = false;
        if (notice.type == REQUEST_VALUE && notice.value.GetBool(on)) SelectFrom(child, notice);
    } else if (role == ROLE_VAR_REPORTER) {
        std::string text;
        if (notice.type == REQUEST_EVENT && !var.empty() && notice.value.GetString(text) && text == "init")
            child->PostEvent(REQUEST_VALUE, engVariant(child->GetVar()), var.c_str());
    }
}

void engLayoutGroup::OnRequest(const LayoutRequest& request) {
    if (!IsRadio()) return;
    std::string text;
    if (request.type == REQUEST_VALUE && request.value.GetString(text)) {
        // The button whose value is the text checks itself and so gets selected here.
        LayoutRequest pick;
        pick.type = REQUEST_WIDGET;
        pick.name.Set(text);
        for (int i = 0; i < ChildCount(); ++i) {
            engLayoutObject* child = children[i];
            if (child) child->OnRequest(pick);
        }
        return;
    }
    if (request.type == REQUEST_EVENT || request.type >= REQUEST_VALUE) {
        // Any other event or value request of these types unchecks every child, leaving no option
        // selected.
        for (int i = 0; i < ChildCount(); ++i) SelectChild(children[i], false);
    }
}

void engLayoutGroup::Load(const engXmlElement& element) {
    engLayoutObject::Load(element);
    element.GetInt("role", role);
    int on = 0;
    // Any nonzero align counts as on. Missing attributes keep the current values.
    if (element.GetInt("align", on)) align = on != 0;
    element.GetInt("cols", cols);
}

void engLayoutGroup::Save(engXmlElement& element) const {
    engLayoutObject::Save(element);
    element.SetInt("role", role);
    // align is written only when on and cols only when positive; role is always written.
    if (align) element.SetInt("align", 1);
    if (cols > 0) element.SetInt("cols", cols);
}

bool engLayoutGroup::OnInit() {
    Rearrange();
    return true;
}

// ---------------------------------------------------------------------------
// Target

engLayoutTarget::engLayoutTarget() {
    flags.reset(FLAG_DRAWN);
    flags.reset(FLAG_UPDATED);
    flags.reset(FLAG_MOUSE_AWARE);
}

void engLayoutTarget::SetOnce(bool on) {
    once = on;
    // Calling it, with either value, arms one more announcement.
    pending = true;
}

void engLayoutTarget::RememberParentSize() {
    // Without a parent nothing is recorded, so an anchor turned on before the object is attached
    // has no base size yet.
    if (parent) parentSize = parent->GetSize();
}

void engLayoutTarget::SetAnchor(bool on) {
    if (on == anchor) return;
    anchor = on;
    if (on) RememberParentSize();
}

void engLayoutTarget::OnTransform() {
    if (!pending || !parent) return;
    // With once, the first transform that reaches a parent disarms the target; otherwise every
    // transform announces again.
    if (once) pending = false;
    LayoutRequest r;
    r.type = REQUEST_EVENT;
    r.sender = this;
    r.name.Set(var);
    // A var name together with the string init is the form a variable-reporting group waits for.
    r.value = engVariant("init");
    parent->OnChildEvent(r);
}

void engLayoutTarget::OnParentResize() {
    if (!anchor || !parent) return;
    const engPointF now = parent->GetSize();
    const float dw = now.x - parentSize.x;
    const float dh = now.y - parentSize.y;
    if (dw == 0.0f && dh == 0.0f) return;
    const float sx = invX ? -1.0f : 1.0f;
    const float sy = invY ? -1.0f : 1.0f;
    // Updated before moving, so each size change is applied only once.
    parentSize = now;
    // The centre moves by half the change. A parent widened from 200 to 240 gives dw = 40 and a
    // shift of 20, or -20 with invX.
    SetCenterXY(center[0] + dw * sx / 2.0f, center[1] + dh * sy / 2.0f);
}

void engLayoutTarget::Load(const engXmlElement& element) {
    engLayoutObject::Load(element);
    int on = 0;
    if (element.GetInt("once", on)) once = on != 0;
    if (element.GetInt("anchor", on)) {
        anchor = on != 0;
        // The size is remembered only if the parent is already known at load time.
        if (anchor) RememberParentSize();
    }
    if (element.GetInt("invX", on)) invX = on != 0;
    if (element.GetInt("invY", on)) invY = on != 0;
}

void engLayoutTarget::Save(engXmlElement& element) const {
    engLayoutObject::Save(element);
    element.SetInt("once", once ? 1 : 0);
    // invX and invY matter only with an anchor, so they are saved only then. once is always
    // written.
    if (!anchor) return;
    element.SetInt("anchor", 1);
    if (invX) element.SetInt("invX", 1);
    if (invY) element.SetInt("invY", 1);
}

/*
 * Keeps a tree of layout objects in which each object owns its children and passes update, draw,
 * input, focus and alpha down to them. Placement is a centre, angle and scale, each held in its
 * own matrix; setters rebuild one matrix and mark the object dirty, and Update or Draw then
 * composes the local matrix and pushes world matrices down the subtree. The lifecycle runs Init
 * (OnInit, then the children), then Acquire and Unacquire, which hold resources only while loaded,
 * then Release, which frees the children. Load reads attributes and builds child objects through
 * the factory registry by their class tag, and Save writes the same attributes back.
 */
#include "layout/LayoutObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Engine.h"
#include "app/Local.h"
#include "app/Xml.h"
#include "layout/Layout.h"
#include "layout/LayoutFactory.h"


namespace {

const float kDegToRad = 0.017453292f;

// A detached object has no layout and therefore no listener.
engLayout::Listener* ListenerOf(const engLayout* layout) { return layout ? layout->GetListener() : nullptr; }

// Sum of the rounded centres of an object and its ancestors: what a child's
// centre is measured against on screen (angles and scales aside).
engPointF RoundedAncestorOffset(const engLayoutObject* o) {
    engPointF sum;
    for (; o; o = o->GetParent()) {
        const engPointF c = o->GetCenter();
        // Each centre is rounded by floor(x + 0.5) before it is summed: centres 10.4 and 20.6 add
        // up to 10 + 21 = 31.
        sum.x += std::floor(c.x + 0.5f);
        sum.y += std::floor(c.y + 0.5f);
    }
    return sum;
}

// Every object of a subtree belongs to the layout of the tree it joins.
void SetLayoutOfSubtree(engLayoutObject* o, engLayout* layout, void (*set)(engLayoutObject*, engLayout*)) {
    set(o, layout);
    // The recursion is as deep as the subtree.
    for (int i = 0; i < o->ChildCount(); ++i) SetLayoutOfSubtree(o->GetChild(i), layout, set);
}

}  // namespace

// The box is sized from size here, so hit tests agree with the size from the start.
engLayoutObject::engLayoutObject() : engAbstractResource(kResourceType) {
    flags.set(FLAG_VISIBLE);
    flags.set(FLAG_ENABLED);
    flags.set(FLAG_DRAWN);
    flags.set(FLAG_UPDATED);
    flags.set(FLAG_MOUSE_AWARE);
    flags.set(FLAG_WIDGET_OWNED);
    flags.set(FLAG_FOCUS_ON_PRESS);
    box.SetSize(size);
}

engLayoutObject::~engLayoutObject() {
    // The qualified call runs this class's Release even from the destructor. Release deletes the
    // children and empties the list only when loaded is set, so the loop below never frees a child
    // twice.
    engLayoutObject::Release();
    // Children of a tree that was never loaded are still ours to free.
    for (engLayoutObject* child : children) delete child;
    children.clear();
}

// ---------------------------------------------------------------------------
// Lifecycle

bool engLayoutObject::Init() {
    // loaded is taken from OnInit alone; the children are initialised whatever this object's
    // result was.
    loaded = OnInit() ? 1 : 0;
    for (size_t i = 0; i < children.size(); ++i) children[i]->Init();
    // PostEvent drops the event unless the object has a layout and a non-empty var, which is the
    // name it falls back to.
    PostEvent(REQUEST_EVENT, engVariant("init"));
    // The parent also hears the init event directly, without a round trip through the layout.
    if (parent && !var.empty()) {
        LayoutRequest r;
        r.type = REQUEST_EVENT;
        r.sender = this;
        r.name.Set(var);
        r.value = engVariant("init");
        parent->OnChildEvent(r);
    }
    return IsLoaded();
}

void engLayoutObject::Release() {
    // Calling Release on an object that is not loaded does nothing. Resources go first, and
    // focusChild is cleared before the children are deleted, so it never points at a freed child.
    if (!loaded) return;
    Unacquire();
    focusChild = nullptr;
    for (engLayoutObject* child : children) {
        child->Release();
        delete child;
    }
    children.clear();
    OnRelease();
    loaded = 0;
}

bool engLayoutObject::Acquire() {
    // Resources are acquired only while loaded. Once acquired, later calls return true without
    // calling OnAcquire again.
    if (!loaded) return false;
    if (acquired) return true;
    acquired = OnAcquire() ? 1 : 0;
    return acquired != 0;
}

bool engLayoutObject::Unacquire() {
    // If OnUnacquire fails, acquired stays set and false is returned; an object that holds nothing
    // returns true.
    if (acquired && OnUnacquire()) acquired = 0;
    return acquired == 0;
}

void engLayoutObject::AcquireAll() {
    Acquire();
    for (size_t i = 0; i < children.size(); ++i) children[i]->AcquireAll();
}

void engLayoutObject::UnacquireAll() {
    Unacquire();
    for (size_t i = 0; i < children.size(); ++i) children[i]->UnacquireAll();
}

// ---------------------------------------------------------------------------
// Update and draw

void engLayoutObject::Update(float dt) {
    // The world matrices of the whole subtree are refreshed before any OnUpdate runs, so this
    // frame's update sees the new transform.
    if (dirty) {
        localMatrix = translationMatrix * rotationMatrix * scaleMatrix;
        dirty = false;
        UpdateWorldMatrix();
    }
    // Pausing stops this object's OnUpdate and every child's Update, but the matrix refresh above
    // still happens.
    if (flags.test(FLAG_PAUSED)) return;
    // Acquire runs every frame, so a failed acquire is tried again on the next update.
    if (Acquire() && flags.test(FLAG_UPDATED)) OnUpdate(dt);
    for (size_t i = 0; i < children.size(); ++i) children[i]->Update(dt);
}

void engLayoutObject::UpdateWorldMatrix() {
    // This reads the parent's world matrix, which must already be current; the recursion runs
    // top-down, so it is.
    worldMatrix = parent ? parent->worldMatrix * localMatrix : localMatrix;
    box.SetTransform(worldMatrix.m);
    OnTransform();
    for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateWorldMatrix();
}

void engLayoutObject::Draw() {
    // Moved, scaled or turned since its last update (an animation begun, a
    // screen shown after its turn to update): drawn as it stands now.
    if (dirty) {
        localMatrix = translationMatrix * rotationMatrix * scaleMatrix;
        dirty = false;
        UpdateWorldMatrix();
    }
    engLayout::Listener* listener = ListenerOf(layout);
    if (listener) {
        // With a listener, visibility is not checked here: a false answer to the opening call
        // skips the object and its children, and the closing call with false still runs.
        if (!listener->DrawObject(this, true)) {
            listener->DrawObject(this, false);
            return;
        }
    } else if (!IsVisible()) {
        return;
    }
    // A zero colour alpha or object alpha skips only this object's own drawing; the children are
    // still drawn.
    if (acquired && flags.test(FLAG_DRAWN) && color.a > 0 && alpha > 0.0f) OnDraw();
    for (size_t i = 0; i < children.size(); ++i) children[i]->Draw();
    if (listener) listener->DrawObject(this, false);
}

void engLayoutObject::DrawDebug() { OnDrawDebug(); }

// ---------------------------------------------------------------------------
// Input

bool engLayoutObject::Mouse(int code, const int point[2]) {
    // An invisible or disabled object stops the event for its entire subtree.
    if (!IsVisible() || !IsEnabled()) return false;
    bool answer = false;
    if (flags.test(FLAG_MOUSE_AWARE)) {
        // Code 1024 skips the hover test and leaves hovered as it was.
        if (code != 1024) {
            const bool hit = OnHitTest(point);
            if (hit != hovered) {
                // OnHover and the listener run before hovered is updated, so during these calls
                // hovered still holds the old state.
                OnHover(hit);
                if (engLayout::Listener* listener = ListenerOf(layout)) {
                    if (hit)
                        listener->OnObjectEnter(this);
                    else
                        listener->OnObjectLeave(this);
                }
                hovered = hit;
            } else if (hovered) {
                OnMouseMove(point[0], point[1]);
            }
        }
        if (hovered) {
            switch (code) {
                case 1: OnMouseButton(0, false); break;
                case 2: OnMouseButton(1, false); break;
                case 4: OnMouseButton(2, false); break;
                case 8: OnMouseButton(0, true); break;
                case 16: OnMouseButton(1, true); break;
                case 32: OnMouseButton(2, true); break;
                case 512:
                case 2048: OnMouseMove(point[0], point[1]); break;
                default: break;
            }
            // Only the codes 8, 16 and 32 can make this object answer true, and only while hovered
            // with FLAG_FOCUS_ON_PRESS set; the parent uses that answer to move its focus.
            if (code == 8 || code == 16 || code == 32) answer = flags.test(FLAG_FOCUS_ON_PRESS);
        }
    }
    // Every child hears the event; a true answer moves the focus down to it.
    for (size_t i = 0; i < children.size(); ++i) {
        engLayoutObject* child = children[i];
        // A child that answers true but already holds the focus does not make this object answer
        // true.
        if (child->Mouse(code, point) && child != focusChild) {
            if (focusChild) focusChild->SetFocus(false);
            focusChild = child;
            child->SetFocus(true);
            answer = true;
        }
    }
    return answer;
}

void engLayoutObject::Key(int key, bool down) {
    // Keys reach this object and then only the chain of focused descendants.
    OnKey(key, down);
    if (focusChild) focusChild->Key(key, down);
}

void engLayoutObject::Char(int ch) {
    OnChar(ch);
    if (focusChild) focusChild->Char(ch);
}

void engLayoutObject::SetFocus(bool on) {
    OnFocus(on);
    if (focusChild) focusChild->SetFocus(on);
    // Losing focus is passed down the chain before the link is cut, so every focused descendant
    // gets OnFocus(false).
    if (!on) focusChild = nullptr;
}

bool engLayoutObject::Click(const int point[2]) {
    // The search is depth-first and stops at the first hit. Children are tested even when this
    // object is hidden or not drawn.
    if (flags.test(FLAG_DRAWN) && IsVisible() && OnHitTest(point)) return true;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->Click(point)) return true;
    }
    return false;
}

bool engLayoutObject::SetFocusChild(engLayoutObject* child) {
    // A null child, or one whose parent is some other object, clears the focus and returns false.
    if (!child || child->parent != this) {
        if (focusChild) focusChild->SetFocus(false);
        focusChild = nullptr;
        return false;
    }
    if (child == focusChild) return true;
    if (focusChild) focusChild->SetFocus(false);
    focusChild = child;
    child->SetFocus(true);
    return true;
}

bool engLayoutObject::OnHitTest(const int point[2]) {
    const float p[2] = {float(point[0]), float(point[1])};
    return box.Contains(p);
}

void engLayoutObject::PointerPosition(int out[2]) {
    engInput* input = engInput::Instance();
    out[0] = input->mouseX;
    out[1] = input->mouseY;
}

// ---------------------------------------------------------------------------
// Transform

void engLayoutObject::RebuildTranslation() { translationMatrix = engMatrix3::Translation(center[0], center[1]); }
void engLayoutObject::RebuildRotation() { rotationMatrix = engMatrix3::Rotation(angle * kDegToRad); }
void engLayoutObject::RebuildScale() { scaleMatrix = engMatrix3::Scale(scale[0], scale[1]); }

void engLayoutObject::SetCenterXY(float x, float y) {
    // The exact-equality check keeps a repeated value from firing the hooks or the hover replay.
    if (x == center[0] && y == center[1]) return;
    center[0] = x;
    center[1] = y;
    RebuildTranslation();
    dirty = true;
    OnMove();
    if (parent) parent->OnChildChanged(this);
    // Hovering follows the moved object.
    int pointer[2];
    PointerPosition(pointer);
    // Replaying a move at the current pointer updates hovered when the object slides under a
    // pointer that has not moved.
    Mouse(512, pointer);
}

void engLayoutObject::SetCenter(const float p[2]) { SetCenterXY(p[0], p[1]); }

void engLayoutObject::SetSizeXY(float w, float h) {
    // Size is not part of any matrix, so nothing is rebuilt. dirty is still set, and the children
    // get OnParentResize.
    if (w == size[0] && h == size[1]) return;
    size[0] = w;
    size[1] = h;
    box.SetSize(size);
    dirty = true;
    OnResize();
    if (parent) parent->OnChildChanged(this);
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnParentResize();
}

void engLayoutObject::SetSize(const float s[2]) { SetSizeXY(s[0], s[1]); }

void engLayoutObject::SetScaleXY(float x, float y) {
    if (x == scale[0] && y == scale[1]) return;
    scale[0] = x;
    scale[1] = y;
    RebuildScale();
    dirty = true;
    OnScale();
    if (parent) parent->OnChildChanged(this);
}

void engLayoutObject::SetScale(const float s[2]) { SetScaleXY(s[0], s[1]); }
void engLayoutObject::SetScaleUniform(float s) { SetScaleXY(s, s); }

void engLayoutObject::SetAngle(float degrees) {
    // The angle is brought into [0, 360) before the comparison: -90 becomes 270 and 725 becomes 5,
    // so 370 on an object already at 10 changes nothing.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a == angle) return;
    angle = a;
    RebuildRotation();
    dirty = true;
    OnRotate();
    if (parent) parent->OnChildChanged(this);
}

// The offset from the box centre is projected onto the box's unit axes, divided by the box scale,
// and shifted by half the size. A point at the box centre therefore maps to (size[0]/2,
// size[1]/2).
void engLayoutObject::WorldToLocal(float out[2], const float p[2]) const {
    const engPointF c = box.GetCenter();
    const engPointF ux = NormalizeVector(box.GetAxisX().x, box.GetAxisX().y);
    const engPointF uy = NormalizeVector(box.GetAxisY().x, box.GetAxisY().y);
    const engPointF s = box.GetScale();
    const float dx = p[0] - c.x;
    const float dy = p[1] - c.y;
    out[0] = (dx * ux.x + dy * ux.y) / s.x + size[0] / 2.0f;
    out[1] = (dx * uy.x + dy * uy.y) / s.y + size[1] / 2.0f;
}

void engLayoutObject::LocalToWorld(float out[2], const float p[2]) const {
    // This uses worldMatrix, so a move still pending behind dirty is not reflected until the next
    // Update or Draw.
    const engPointF w = worldMatrix.TransformPoint(engPointF{p[0], p[1]});
    out[0] = w.x;
    out[1] = w.y;
}

// ---------------------------------------------------------------------------
// Appearance and flags

void engLayoutObject::SetVar(const std::string& v) {
    if (v != var) var = v;
}

void engLayoutObject::SetAlpha(float a) {
    if (a == alpha) return;
    alpha = a;
    // translucent lets ApplyColorWith skip the scaling when alpha is exactly 1.
    translucent = (a != 1.0f);
    OnAlpha();
    // Children get the same alpha value; it replaces theirs and is not multiplied with it.
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetAlpha(a);
}

void engLayoutObject::SetHint(const wchar_t* text) {
    engLocal* local = engLocal::Instance();
    local->ReleaseString(hint);
    hint = local->AddString(hint, text);
}

const wchar_t* engLayoutObject::GetHint() const {
    // A negative index means the object has no hint, so the result is an empty string.
    if (hint < 0) return L"";
    return engLocal::Instance()->GetEntry(hint).c_str();
}

void engLayoutObject::SetFlag(int bit, bool on) {
    // Out-of-range bits are ignored, and setting a flag to the value it already has triggers none
    // of the hover work below.
    if (bit < 0 || bit >= FLAG_COUNT) return;
    if (flags.test(bit) == on) return;
    flags.set(bit, on);
    int pointer[2];
    if (bit == FLAG_VISIBLE) {
        if (!on) {
            // Hiding drops the hover at once through OnHover(false), without calling the listener;
            // showing or enabling replays a pointer move so that hovering is picked up again.
            if (hovered) {
                hovered = false;
                OnHover(false);
            }
        } else {
            PointerPosition(pointer);
            Mouse(512, pointer);
        }
    } else if (bit == FLAG_ENABLED && on) {
        PointerPosition(pointer);
        Mouse(512, pointer);
    }
}

bool engLayoutObject::GetFlag(int bit) const {
    if (bit < 0 || bit >= FLAG_COUNT) return false;
    return flags.test(bit);
}

void engLayoutObject::ApplyColor() const { ApplyColorWith(color); }

void engLayoutObject::ApplyColorWith(const TBaseColor<int>& c) const {
    if (!g_engine) return;
    // Opaque objects pass the colour through unchanged. Otherwise all four channels, alpha
    // included, are scaled by the object alpha and clamped, so fading also darkens the colour.
    if (!translucent) {
        g_engine->SetColor(c.r, c.g, c.b, c.a);
        return;
    }
    TBaseColor<float> f(c);
    f.r *= alpha;
    f.g *= alpha;
    f.b *= alpha;
    f.a *= alpha;
    f.Clamp();
    const TBaseColor<int> out(f);
    g_engine->SetColor(out.r, out.g, out.b, out.a);
}

// ---------------------------------------------------------------------------
// Requests and events

void engLayoutObject::ApplyRequest(int type, const engVariant& value) {
    LayoutRequest r;
    r.type = type;
    r.value = value;
    bool b = false;
    float f = 0.0f;
    engPointF p;
    TBaseColor<int> c;
    // A known request type reaches its setter only when the variant converts; a failed conversion
    // is dropped without notice. Scale accepts either a point or a single float, and any other
    // type goes to OnRequest.
    switch (type) {
        case REQUEST_VISIBLE:
            if (value.GetBool(b)) SetFlag(FLAG_VISIBLE, b);
            break;
        case REQUEST_ENABLED:
            if (value.GetBool(b)) SetFlag(FLAG_ENABLED, b);
            break;
        case REQUEST_CENTER:
            if (value.GetPoint(p)) SetCenterXY(p.x, p.y);
            break;
        case REQUEST_ANGLE:
            if (value.GetFloat(f)) SetAngle(f);
            break;
        case REQUEST_SCALE:
            if (value.GetPoint(p))
                SetScaleXY(p.x, p.y);
            else if (value.GetFloat(f))
                SetScaleXY(f, f);
            break;
        case REQUEST_COLOR:
            if (value.GetColor(c)) SetColor(c);
            break;
        case REQUEST_ALPHA:
            if (value.GetFloat(f)) SetAlpha(f);
            break;
        default:
            OnRequest(r);
            break;
    }
}

// Property n becomes request type REQUEST_VALUE + n and goes through the same switch as every
// other request.
void engLayoutObject::SetProperty(const engVariant& value, int n) { ApplyRequest(REQUEST_VALUE + n, value); }

void engLayoutObject::PostEvent(int type, const engVariant& value, const char* eventName) {
    if (!layout) return;
    // An explicit non-empty name takes precedence over var; when both are empty the event is
    // dropped.
    const char* n = (eventName && *eventName) ? eventName : var.c_str();
    if (!*n) return;
    LayoutRequest r;
    r.type = type;
    r.sender = this;
    r.name.Set(n);
    r.value = value;
    layout->PostRequest(r);
}

// ---------------------------------------------------------------------------
// Children

void engLayoutObject::AddChild(engLayoutObject* child, bool keepPosition, bool uniqueName) {
    InsertChild(ChildCount(), child, keepPosition, uniqueName);
}

void engLayoutObject::InsertChild(int index, engLayoutObject* child, bool keepPosition, bool uniqueName) {
    if (!child || child == this) return;
    // The whole subtree takes this object's layout before the name check. The child is not yet in
    // children, so the check cannot find the child itself.
    SetLayoutOfSubtree(child, layout, [](engLayoutObject* o, engLayout* l) { o->layout = l; });
    child->parent = this;

    if (uniqueName && layout && layout->FindChild(child->GetName())) {
        const std::string& old = child->GetName();
        size_t cut = old.size();
        while (cut > 0 && old[cut - 1] >= '0' && old[cut - 1] <= '9') --cut;
        const std::string stem = old.substr(0, cut);
        std::string result;
        if (cut == old.size()) {
            result = old + "1";
        } else {
            // Saturates instead of overflowing on absurdly long digit runs.
            const long long number = std::strtoll(old.c_str() + cut, nullptr, 10);
            result = stem;
            for (long long j = 1; j <= 998; ++j) {
                std::string candidate = stem + std::to_string(number + j);
                if (!layout->FindChild(candidate)) {
                    result = candidate;
                    break;
                }
            }
        }
        child->SetName(result);
    }

    if (keepPosition) {
        // Parent-relative position is found by subtracting the rounded centres of the new parent
        // and its ancestors: a child at (130, 60) under a parent centred at (100, 50), whose root
        // is at (0, 0), ends up at (30, 10).
        const engPointF offset = RoundedAncestorOffset(this);
        const engPointF c = child->GetCenter();
        child->SetCenterXY(c.x - offset.x, c.y - offset.y);
    }

    // An index out of range appends the child at the end.
    if (index < 0 || index > ChildCount()) index = ChildCount();
    children.insert(children.begin() + index, child);
    OnChildAdded(child);
    child->OnParentChanged();
}

engLayoutObject* engLayoutObject::RemoveChild(engLayoutObject* child, bool keepPosition) {
    // The focus is dropped even when the child turns out not to be in this object's list.
    if (child && child == focusChild) focusChild = nullptr;
    auto it = std::find(children.begin(), children.end(), child);
    if (!child || it == children.end()) return nullptr;
    // This is the inverse of InsertChild's conversion: the offset is added back. The child is not
    // deleted and now belongs to the caller; its layout pointer is left unchanged.
    if (keepPosition) {
        const engPointF offset = RoundedAncestorOffset(this);
        const engPointF c = child->GetCenter();
        child->SetCenterXY(c.x + offset.x, c.y + offset.y);
    }
    child->parent = nullptr;
    child->OnParentChanged();
    children.erase(std::find(children.begin(), children.end(), child));
    OnChildRemoved(child);
    return child;
}

// A root object reports index 0, not -1.
int engLayoutObject::GetIndex() const { return parent ? parent->IndexOfChild(this) : 0; }

engLayoutObject* engLayoutObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[index];
}

int engLayoutObject::IndexOfChild(const engLayoutObject* child) const {
    auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

engLayoutObject* engLayoutObject::ChildAt(const float p[2]) {
    if (!IsVisible() || flags.test(FLAG_LOCKED)) return nullptr;
    // The last child is tested first because it is drawn on top. A hidden or locked object hides
    // its whole subtree, and an object with no parent is never returned itself.
    for (size_t i = children.size(); i-- > 0;) {
        if (engLayoutObject* found = children[i]->ChildAt(p)) return found;
    }
    if (parent && box.Contains(p)) return this;
    return nullptr;
}

engLayoutObject* engLayoutObject::FindChild(const std::string& childName) {
    // Direct children are compared first and only then each child's subtree in order, so a direct
    // child wins over a deeper object with the same name.
    for (engLayoutObject* child : children) {
        if (Platform::string_compare(child->GetName().c_str(), childName.c_str(), false) == 0) return child;
    }
    for (engLayoutObject* child : children) {
        if (engLayoutObject* found = child->FindChild(childName)) return found;
    }
    return nullptr;
}

engLayoutObject* engLayoutObject::FindByVar(const char* v) {
    if (!v) return nullptr;
    // Unlike FindChild, this also matches the object it is called on.
    if (Platform::string_compare(var.c_str(), v, false) == 0) return this;
    for (engLayoutObject* child : children) {
        if (engLayoutObject* found = child->FindByVar(v)) return found;
    }
    return nullptr;
}

int engLayoutObject::FindAllByVar(const char* v, std::vector<engLayoutObject*>& out) {
    if (!v) return 0;
    int count = 0;
    // Matches are appended to out, which is never cleared; the count returned covers only this
    // call's subtree.
    if (Platform::string_compare(var.c_str(), v, false) == 0) {
        out.push_back(this);
        ++count;
    }
    for (engLayoutObject* child : children) count += child->FindAllByVar(v, out);
    return count;
}

// ---------------------------------------------------------------------------
// Layout files

void engLayoutObject::Load(const engXmlElement& element) {
    // Attributes are read only for objects that carry a class name; a missing attribute leaves its
    // field unchanged. angle is stored raw, without SetAngle's normalising.
    loaded = 1;
    if (!className.empty()) {
        engPointF p;
        if (element.GetPoint("center", p)) {
            center[0] = p.x;
            center[1] = p.y;
        }
        if (element.GetPoint("size", p)) {
            size[0] = p.x;
            size[1] = p.y;
        }
        element.GetFloat("angle", angle);
        if (element.GetPoint("scale", p)) {
            scale[0] = p.x;
            scale[1] = p.y;
        }
        element.GetColor("color", color);
        element.GetString("var", var);
        int index = -1;
        if (element.GetInt("hint", index)) hint = engLocal::Instance()->UseString(index);
        static const char* const kFlagNames[4] = {"visible", "enabled", "locked", "paused"};
        // The four names map to flag bits 0 to 3 in the order listed.
        for (int bit = 0; bit < 4; ++bit) {
            int on = 0;
            if (element.GetInt(kFlagNames[bit], on)) flags.set(bit, on != 0);
        }
    }
    // The fields were written directly without the setters, so the matrices and the box must be
    // rebuilt here.
    RebuildTranslation();
    RebuildRotation();
    RebuildScale();
    dirty = true;
    box.SetSize(size);

    // An element with no class, an unknown tag, or a failed Create is skipped. Each child is added
    // with unique naming before its own Load runs, so it already knows its layout and parent, and
    // Load does not overwrite the new name.
    for (engXmlElement e = element.FirstChildNamed("obj"); e.IsValid(); e = e.NextSiblingNamed("obj")) {
        const char* tag = e.GetAttributeText("class");
        if (!tag) continue;
        engLayoutFactory* factory = engLayoutFactoryRegistry::Instance()->Find(tag);
        if (!factory) continue;
        const char* objName = e.GetAttributeText("name");
        engLayoutObject* object = factory->Create(objName ? objName : "");
        if (!object) continue;
        AddChild(object, false, true);
        object->Load(e);
    }
}

void engLayoutObject::Save(engXmlElement& element) const {
    if (!className.empty()) {
        element.SetString("class", className);
        element.SetString("name", name);
        element.SetPoint("center", engPointF{center[0], center[1]});
        element.SetPoint("size", engPointF{size[0], size[1]});
        element.SetFloat("angle", angle);
        element.SetPoint("scale", engPointF{scale[0], scale[1]});
        element.SetColor("color", color);
        // A negative hint, meaning none, is not written, which leaves Load's default in place.
        if (hint >= 0) element.SetInt("hint", hint);
        static const char* const kFlagNames[4] = {"visible", "enabled", "locked", "paused"};
        for (int bit = 0; bit < 4; ++bit) element.SetInt(kFlagNames[bit], flags.test(bit) ? 1 : 0);
    }
    if (!var.empty()) element.SetString("var", var);
    for (const engLayoutObject* child : children) {
        engXmlElement e = element.AddChild("obj");
        child->Save(e);
    }
}

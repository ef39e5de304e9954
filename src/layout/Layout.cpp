/*
 * Loads one layout tree from its XML file and drives it each frame. Update, draw and input pass
 * first through the optional listener, which can stop them, and then go down the object tree.
 * Objects post events into a queue that the owner drains with PopRequest. Requests from outside
 * reach an object by var through a map that each Load rebuilds, backed by a one-entry cache of the
 * last lookup. Animations are copies held in a list: each is started on its target when added and
 * removed once it stops playing, which refreshes hover and posts "animend". Release deletes the
 * listener and clears the animations and the var map before freeing the tree, since all of them
 * point into it.
 */
#include "layout/Layout.h"

#include "app/Engine.h"
#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/Xml.h"

namespace {

void LogLine(int type, const std::string& text) { engLog::Instance()->Write(engLogRecord(type, text)); }

// Only these codes can be claimed in Mouse; any other code, such as the 512 that FinishAnimation
// sends, passes through without claiming the pointer.
bool IsPress(int code) { return code == 8 || code == 16 || code == 32 || code == 64 || code == 128; }

}  // namespace

// The root points its layout at itself and starts with these five flags cleared.
engLayout::engLayout() {
    name = "root";
    layout = this;
    flags.reset(FLAG_DRAWN);
    flags.reset(FLAG_UPDATED);
    flags.reset(FLAG_MOUSE_AWARE);
    flags.reset(FLAG_WIDGET_OWNED);
    flags.reset(FLAG_FOCUS_ON_PRESS);
}

// The qualified call runs this class's Release, which deletes the listener and frees the tree; the
// requests are cleared here because Release leaves them alone.
engLayout::~engLayout() {
    // Screens release their layout first; the listener is theirs to set again.
    animations.clear();
    requests.clear();
    ClearVarMap();
    engLayout::Release();
}

// ---------------------------------------------------------------------------
// Loading and saving

std::wstring engLayout::FilePath() const {
    return engFileSystem::Instance()->GetDataDir() + L"Layouts/" + engStringUtil::Instance()->ToWide(name) + L".xml";
}

// Release comes first, so the old tree, listener and animations are gone before the new file is
// read. The name is set before Init because Init reads FilePath from it.
bool engLayout::Load(const std::string& layoutName) {
    Release();
    SetName(layoutName);
    Init();
    ClearVarMap();
    // A pre-order walk from the layout itself, so for a shared var an object wins over its
    // descendants and over its later siblings.
    ForEachObject(
        this,
        [this](engLayoutObject* o, void*) {
            if (!o->GetVar().empty()) varMap.emplace(engHashKey<32>(o->GetVar()), o);  // the first keeps it
            return true;
        },
        nullptr);
    return IsLoaded();
}

bool engLayout::Init() {
    // A second Init on a loaded layout keeps the current tree and reads nothing.
    if (loaded) return true;
    // Before reading, the root is centred at the origin and as large as the screen; a "size"
    // attribute on the file's root replaces that size.
    SetCenterXY(0.0f, 0.0f);
    const engPoint screen = engScreenSize::Instance()->GetSize();
    SetSizeXY(float(screen.x), float(screen.y));
    SetAngle(0.0f);

    const std::wstring path = FilePath();
    engXml xml;
    // On failure the screen-sized geometry stays, loaded stays 0 and Load reports false.
    if (!xml.Load(path)) {
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, L"engLayout::Init() Can't load layout '" + path + L"'"));
        return false;
    }
    engXmlElement root = xml.GetRoot();
    engPointF size;
    if (root.GetPoint("size", size)) SetSizeXY(size.x, size.y);
    engLayoutObject::Load(root);
    // The flag is set before the objects' own Init runs.
    loaded = 1;
    engLayoutObject::Init();
    return IsLoaded();
}

// The layout owns its listener, so Release deletes it; after a reload the owner has to set it
// again.
void engLayout::Release() {
    delete listener;
    listener = nullptr;
    // The animations and the var map point into the tree about to go.
    animations.clear();
    ClearVarMap();
    engLayoutObject::Release();
}

// The cache is reset together with the map; otherwise FindObject could hand back lastResult, an
// object from the released tree.
void engLayout::ClearVarMap() {
    varMap.clear();
    lastKey.clear();
    lastResult = nullptr;
}

// Overwrites FilePath() with the root "size" followed by the object tree.
void engLayout::Save() {
    engXml xml;
    engXmlElement root = xml.SetRoot("root");
    root.SetPoint("size", GetSize());
    engLayoutObject::Save(root);
    xml.Save(FilePath());
}

// Save writes to FilePath(), which depends on name. With rename false the old name comes back, so
// a later Save writes to the old file again.
void engLayout::SaveAs(const std::string& layoutName, bool rename) {
    const std::string old = name;
    SetName(layoutName);
    Save();
    if (!rename) SetName(old);
}

// ---------------------------------------------------------------------------
// Frame

bool engLayout::Acquire() {
    // Acquiring happens once; calling this again while acquired does nothing and still returns
    // true.
    if (!acquired) AcquireAll();
    return true;
}

bool engLayout::Unacquire() {
    UnacquireAll();
    return true;
}

void engLayout::AcquireAll() {
    acquired = 1;
    for (size_t i = 0; i < children.size(); ++i) children[i]->AcquireAll();
    // A zero-time step through the listener, the animations and the tree right after acquiring.
    Update(0.0f);
}

void engLayout::UnacquireAll() {
    acquired = 0;
    for (size_t i = 0; i < children.size(); ++i) children[i]->UnacquireAll();
    // Events still queued when the layout is unacquired are dropped.
    requests.clear();
}

void engLayout::Update(float dt) {
    // A listener that answers false skips both the animations and the objects for this frame.
    if (listener && !listener->Update(dt)) return;
    // The animations run before the objects, so the objects update with the values the animations
    // set this frame.
    UpdateAnimations(dt);
    engLayoutObject::Update(dt);
}

void engLayout::Draw() {
    // The colour is reset to opaque white before the listener can refuse the frame. AfterDraw runs
    // only when BeforeDraw allowed drawing.
    if (g_engine) g_engine->SetColor(255, 255, 255, 255);
    if (listener && !listener->BeforeDraw()) return;
    engLayoutObject::Draw();
    if (listener) listener->AfterDraw();
}

bool engLayout::Mouse(int code, const int point[2]) {
    // A listener veto returns false, so the press is not claimed. Otherwise the tree always
    // receives the code, and only press codes can be claimed.
    if (listener && !listener->Mouse(code, point[0], point[1])) return false;
    engLayoutObject::Mouse(code, point);
    if (!IsPress(code)) return false;
    const float p[2] = {float(point[0]), float(point[1])};
    return AnyVisibleContains(this, p);
}

void engLayout::Key(int key, bool down) {
    if (listener && !listener->Key(key, down)) return;
    engLayoutObject::Key(key, down);
}

void engLayout::Char(int ch) {
    if (listener && !listener->Char(ch)) return;
    engLayoutObject::Char(ch);
}

bool engLayout::SetFocusChild(engLayoutObject* target) {
    engLayoutObject* root = GetRoot();
    // The focus path starts at the first child; with no tree nothing is focused and the result is
    // false.
    return root ? SetFocusPath(root, target) : false;
}

// ---------------------------------------------------------------------------
// Requests

void engLayout::PostRequest(const LayoutRequest& r) {
    // The listener sees each event before it is queued.
    if (listener && !listener->Request(r)) return;
    requests.push_back(r);
}

// First in, first out.
LayoutRequest engLayout::PopRequest() {
    if (requests.empty()) return LayoutRequest();
    LayoutRequest r = requests.front();
    requests.pop_front();
    return r;
}

void engLayout::EraseRequest(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= RequestCount()) return;
    requests.erase(requests.begin() + index);
}

bool engLayout::ThrowRequest(int type, const std::string& v, const engVariant& value) {
    // The object is found by var through the cached var map; a miss only logs at debug level and
    // returns false.
    engLayoutObject* o = FindObject(v);
    if (!o) {
        LogLine(LOG_DEBUG, "engLayout::ThrowRequest() Can't find '" + v + "' object in layout '" + name + "'");
        return false;
    }
    o->ApplyRequest(type, value);
    return true;
}

void engLayout::ShowObject(const char* v, bool show) { ThrowRequest(REQUEST_VISIBLE, v ? v : "", engVariant(show)); }

engLayoutObject* engLayout::FindObject(const std::string& v) {
    // Repeated lookups of the same var skip the map. A miss is cached too, as a null result.
    if (v == lastKey) return lastResult;
    lastKey = v;
    auto it = varMap.find(engHashKey<32>(v));
    lastResult = it == varMap.end() ? nullptr : it->second;
    return lastResult;
}

void engLayout::SetListener(Listener* l) {
    // The layout takes ownership: a different previous listener is deleted, and passing null
    // deletes the current one. The back pointer lets the listener reach its layout.
    if (listener != l) delete listener;
    listener = l;
    if (l) l->layout = this;
}

engLayoutObject* engLayout::GetRoot() const { return children.empty() ? nullptr : children.front(); }

// ---------------------------------------------------------------------------
// Animations

bool engLayout::AddAnimationTo(const std::string& animation, bool reversed, const std::string& v) {
    engLayoutObject* o = FindObject(v);
    if (!o) {
        LogLine(LOG_DEBUG, "engLayout::AddAnimation() Can't find '" + v + "' object in layout '" + name + "'");
        return false;
    }
    AddLibraryAnimation(animation, reversed, o);
    return true;
}

bool engLayout::AddAnimationCopy(const engLayoutAnimation& a, bool reversed, const std::string& v) {
    engLayoutObject* o = FindObject(v);
    if (!o) {
        LogLine(LOG_DEBUG, "engLayout::AddAnimation() Can't find '" + v + "' object in layout '" + name + "'");
        return false;
    }
    AddAnimation(a, reversed, o);
    return true;
}

// AddAnimation pushes a copy, so the library entry itself is never started or changed.
bool engLayout::AddLibraryAnimation(const std::string& animation, bool reversed, engLayoutObject* object) {
    engAnimationLibrary* library = engAnimationLibrary::Instance();
    const int index = library->FindAnimation(animation.c_str());
    if (index < 0) {
        LogLine(LOG_WARNING, "engLayout::AddAnimation() Can't find layout anim '" + animation + "'");
        return false;
    }
    return AddAnimation(*library->GetAnimation(index), reversed, object);
}

bool engLayout::AddAnimation(const engLayoutAnimation& a, bool reversed, engLayoutObject* object) {
    animations.push_back(a);
    engLayoutAnimation& copy = animations.back();
    if (object && object->GetLayout() != this) {
        const engLayout* other = object->GetLayout();
        LogLine(LOG_WARNING, "engLayout::AddAnimation() Trying to apply anim to object(" + object->GetName() +
                                 ") from another layout(" + (other ? other->GetName() : std::string()) +
                                 ") while in (" + name + ") layout");
        return false;
    }
    // With no object given, the animation runs on the first child of the layout.
    engLayoutObject* target = object ? object : GetRoot();
    copy.Start(target, reversed);
    // The copy is started before "animstart" is posted, so the target already shows the first
    // frame when the event is handled.
    if (target) target->PostEvent(REQUEST_EVENT, engVariant("animstart"));
    return true;
}

void engLayout::FinishAnimation(engLayoutObject* target) {
    if (!target) return;
    int pointer[2];
    // The pointer's current position goes with code 512.
    PointerPosition(pointer);
    target->Mouse(512, pointer);  // hover follows the final position
    target->PostEvent(REQUEST_EVENT, engVariant("animend"));
}

void engLayout::UpdateAnimations(float dt) {
    // The return right after erase is needed as well, because it leaves it invalid. Animations
    // after the one that ended get no step at all this frame.
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        it->Update(dt);
        if (!it->IsPlaying()) {
            // At most one animation ends per frame; those behind it wait.
            engLayoutObject* target = it->GetTarget();
            animations.erase(it);
            FinishAnimation(target);
            return;
        }
    }
}

void engLayout::RemoveAnimation(int index) {
    if (index < 0 || index >= AnimationCount()) return;
    auto it = std::next(animations.begin(), index);
    // Stop moves the clock to the finishing end (0 when reversed) before the animation is erased
    // and finished.
    it->Stop();
    engLayoutObject* target = it->GetTarget();
    animations.erase(it);
    FinishAnimation(target);
}

void engLayout::StopAnimations(engLayoutObject* object) {
    if (!object) return;
    // After a removal the next animation shifts into index i, so i only advances when nothing was
    // removed.
    for (int i = 0; i < AnimationCount();) {
        if (GetAnimation(i)->GetTarget() == object)
            RemoveAnimation(i);
        else
            ++i;
    }
}

void engLayout::StopAnimationsByVar(const std::string& v) {
    std::vector<engLayoutObject*> found;
    // Every object carrying the var, not only the one the var map keeps.
    FindAllByVar(v.c_str(), found);
    for (engLayoutObject* o : found) StopAnimations(o);
}

void engLayout::ClearAnimations() {
    while (!animations.empty()) RemoveAnimation(AnimationCount() - 1);
}

bool engLayout::HasAnimation(engLayoutObject* object) const {
    for (const engLayoutAnimation& a : animations) {
        if (a.GetTarget() == object) return true;
    }
    return false;
}

engLayoutAnimation* engLayout::GetAnimation(int index) {
    if (index < 0 || index >= AnimationCount()) return nullptr;
    // The animations are in a list, so reaching an index walks from the front.
    return &*std::next(animations.begin(), index);
}

// ---------------------------------------------------------------------------
// Walks

bool engLayout::ForEachObject(engLayoutObject* object, const ObjectCallback& callback, void* arg) {
    // Pre-order. A callback that answers false stops the whole walk, not only the current subtree.
    if (!object) return true;
    if (!callback(object, arg)) return false;
    for (int i = 0; i < object->ChildCount(); ++i) {
        if (!ForEachObject(object->GetChild(i), callback, arg)) return false;
    }
    return true;
}

void engLayout::ForEach(const ObjectCallback& callback, void* arg) {
    // Starts at the children, so unlike the walk in Load the layout itself is not visited.
    for (size_t i = 0; i < children.size(); ++i) {
        if (!ForEachObject(children[i], callback, arg)) break;
    }
}

void engLayout::CollectAllResources(std::vector<std::string>& list) {
    ForEach(
        [&list](engLayoutObject* o, void*) {
            o->CollectResources(list);
            return true;
        },
        nullptr);
}

bool engLayout::AnyVisibleContains(engLayoutObject* object, const float p[2]) {
    for (int i = 0; i < object->ChildCount(); ++i) {
        engLayoutObject* child = object->GetChild(i);
        // A hidden child hides its whole subtree. A child that is shown but faded out, or that
        // does not take presses, still lets its descendants claim the point.
        if (!child->IsVisible()) continue;
        const bool shows = child->GetFlag(FLAG_DRAWN) && child->GetAlpha() > 0.0f && child->GetColor()->a > 0;
        if (shows && child->TakesPresses() && child->GetOBB().Contains(p)) return true;
        if (AnyVisibleContains(child, p)) return true;
    }
    return false;
}

bool engLayout::SetFocusPath(engLayoutObject* object, engLayoutObject* target) {
    if (!object) return false;
    // The layout's own override routes back here; use the plain one for it.
    auto setFocus = [this](engLayoutObject* o, engLayoutObject* child) {
        return o == this ? o->engLayoutObject::SetFocusChild(child) : o->SetFocusChild(child);
    };
    // A null target clears the current focus chain from its deepest object up to object, and the
    // result is false.
    if (!target) {
        std::vector<engLayoutObject*> chain;
        for (engLayoutObject* o = object; o; o = o->GetFocusChild()) chain.push_back(o);
        for (size_t i = chain.size(); i-- > 0;) setFocus(chain[i], nullptr);
        return false;
    }
    // Focus is set bottom-up: first on the target's parent, then on each ancestor as the recursion
    // unwinds and finds the child that led to the target.
    if (target->GetParent() == object) {
        setFocus(object, target);
        return true;
    }
    for (int i = 0; i < object->ChildCount(); ++i) {
        engLayoutObject* child = object->GetChild(i);
        if (SetFocusPath(child, target)) {
            setFocus(object, child);
            return true;
        }
    }
    return false;
}

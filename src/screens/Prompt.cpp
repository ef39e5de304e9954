#include "screens/Prompt.h"

#include <algorithm>

#include "layout/Layout.h"
#include "layout/OBB.h"
#include "world/ScreenManager.h"

std::vector<Prompt*>& Prompt::Registry() {
    // Never freed: the prompts made by FindOrCreate stay reachable to the end.
    static std::vector<Prompt*>* registry = new std::vector<Prompt*>();
    return *registry;
}

Prompt::Prompt(const std::string& screenName, const std::string& layoutName) {
    name = screenName;
    mousePassThrough = true;
    layout = new engLayout();
    layout->Load(layoutName);
    layout->Acquire();
    root = layout->GetRoot();
    if (root) {
        textObject = root->FindChild("text");
        clickObject = root->FindChild("click");
        targetObject = root->FindChild("Target");
        closeObject = root->FindChild("but_click");
        rootCenter0 = root->GetCenter();
        rootSize0 = root->GetSize();
    }
    if (textObject) textSize0 = textObject->GetSize();
    if (closeObject) closeCenter0 = closeObject->GetCenter();
    ScreenManager::Instance()->Register(name, this);
    Registry().push_back(this);
}

Prompt::~Prompt() {
    // A prompt deleted early (tests, tools) must not stay findable.
    std::vector<Prompt*>& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Prompt* Prompt::Find(const std::string& screenName) {
    for (Prompt* p : Registry())
        if (p->GetName() == screenName) return p;
    return nullptr;
}

Prompt* Prompt::FindOrCreate(const std::string& screenName, const std::string& layoutName) {
    Prompt* p = Find(screenName);
    if (!p) return new Prompt(screenName, layoutName);
    // A new game finds the prompt as its own: hidden, no count-down from the
    // last game, under its name among the screens again, and where its layout
    // puts it, not where the last one pointed it.
    ScreenManager* screens = ScreenManager::Instance();
    if (screens->Find(screenName) != p) screens->Register(screenName, p);
    p->Hide();
    p->elapsed = 0.0f;
    if (p->root) p->root->SetCenter(p->rootCenter0);
    return p;
}

void Prompt::PointAt(engLayoutObject* target) {
    if (!target || !targetObject || !root) return;
    // The target's reference corner on the screen.
    const float* edge = target->GetOBB().GetEdge(0);
    const engPointF s = root->GetOBB().GetScale();
    const engPointF c = targetObject->GetCenter();
    root->SetCenterXY(edge[0] - s.x * c.x, edge[1] - s.y * c.y);
    Show();
}

void Prompt::Show() {
    ScreenManager::Instance()->Show(name, 1, 0, 1, 1, 1);
}

void Prompt::Hide() {
    autoHide = false;
    ScreenManager::Instance()->Hide(name);
}

void Prompt::SetText(const std::wstring& text) {
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "text", engVariant(text));
    // The text's size report is handled at once, so the bubble fits before it shows.
    Update(0.0f);
}

void Prompt::SetAutoHide(float seconds) {
    if (seconds <= 0.0f) return;
    autoHide = true;
    elapsed = 0.0f;
    limit = seconds;
}

void Prompt::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsClick(*event) && LayoutRequest::IsNamed(*event, "but_click")) {
        Hide();
        return;
    }
    engPointF size;
    if (event->type == REQUEST_WIDGET && LayoutRequest::IsNamed(*event, "text") && event->value.GetPoint(size)) {
        const float w = rootSize0.x + size.x - textSize0.x;
        const float h = rootSize0.y + size.y - textSize0.y;
        if (root) root->SetSizeXY(w, h);
        if (clickObject) clickObject->SetSizeXY(w, h);
        // The close button keeps its place in the top right corner as the
        // bubble grows or shrinks about its middle.
        if (closeObject)
            closeObject->SetCenterXY(closeCenter0.x + (w - rootSize0.x) / 2.0f,
                                     closeCenter0.y - (h - rootSize0.y) / 2.0f);
    }
}

void Prompt::OnUpdate(float dt) {
    if (autoHide) {
        elapsed += dt;
        if (elapsed >= limit) Hide();
    }
    if (layout) layout->Update(dt);
}

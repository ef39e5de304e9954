#include "world/LayoutWrapper.h"

#include "layout/Layout.h"
#include "world/ScreenManager.h"

LayoutWrapper::LayoutWrapper() {
    g_world = g_gameWorld;
    ScreenManager::Instance()->AddLive(this);
}

namespace {

// Watches a screen for the length of one call; see deletedFlag.
class DeleteWatch {
public:
    explicit DeleteWatch(bool*& slot) : slot(slot), outer(slot) { slot = &deleted; }
    ~DeleteWatch() {
        if (deleted) {
            if (outer) *outer = true;  // the screen is gone: no slot to restore
        } else {
            slot = outer;
        }
    }
    bool Deleted() const { return deleted; }

private:
    bool*& slot;
    bool* outer;
    bool deleted = false;
};

}  // namespace

LayoutWrapper::~LayoutWrapper() {
    if (deletedFlag) *deletedFlag = true;
    // The registry and the shown stack must not keep a screen that is gone.
    ScreenManager::Instance()->Forget(this);
    if (layout) {
        layout->Release();
        delete layout;
        layout = nullptr;
    }
    name.clear();
}

void LayoutWrapper::Show() {
    setUpPending = false;
    g_world = g_gameWorld;
    Init();
}

void LayoutWrapper::SetUpOnFirstShow(const std::string& screenName) {
    setUpPending = true;
    ScreenManager::Instance()->Register(screenName, this);
}

void LayoutWrapper::SetUpIfPending() {
    // The base's set-up: some screens give Show() a meaning of their own.
    if (setUpPending) LayoutWrapper::Show();
}

void LayoutWrapper::Draw() {
    if (!IsActive()) return;
    DrawBelow();
    if (layout) layout->Draw();
    DrawAbove();
}

void LayoutWrapper::Update(float dt) {
    if (!IsActive()) return;
    DeleteWatch watch(deletedFlag);
    if (layout) {
        layout->Update(dt);
        if (watch.Deleted()) return;
        // Events wait while the layout animates (a button's press animation,
        // a dialog sliding in). Once they flow, those that the handlers post
        // meanwhile are handled in the same pass.
        if (!layout->IsAnimating()) {
            ScreenManager* screens = ScreenManager::Instance();
            const bool managed = screens->IsShown(this);
            while (layout && layout->RequestCount() > 0) {
                LayoutRequest event = layout->PopRequest();
                // Clicks held together count one at a time against the
                // screens as they now stand: once an earlier one has closed
                // this screen or brought another over it, the rest are void.
                if (managed && LayoutRequest::IsClick(event) && !screens->HoldsMouse(this)) continue;
                OnEvent(&event);
                if (watch.Deleted()) return;
            }
        }
    }
    OnUpdate(dt);
}

int LayoutWrapper::DispatchMouse(int action, int x, int y) {
    if (!IsActive()) return 0;
    const int point[2] = {x, y};
    const int byLayout = layout && layout->Mouse(action, point) ? 1 : 0;
    DeleteWatch watch(deletedFlag);
    const int byScreen = OnMouse(action, x, y);
    if (!watch.Deleted() && mousePassThrough) return byScreen;
    return byLayout || byScreen ? 1 : 0;
}

void LayoutWrapper::DispatchText(int value) {
    if (IsActive()) OnText(value);
}

void LayoutWrapper::DispatchKey(int key, bool down) {
    if (!IsActive()) return;
    if (layout) layout->Key(key, down);
    OnKey(key, down);
}

void LayoutWrapper::DispatchChar(int character) {
    if (!IsActive()) return;
    if (layout) layout->Char(character);
    OnChar(character);
}

#include "app/Engine.h"
#include "editor/Editor.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "world/MyApp.h"

int main() {
    // The engine pointer is fetched once at start-up (app/EnginePointer.cpp).
    engInstallAppServices();
    g_openMapEditor = &Editor::Open;
    // Lives until the process ends, as the screens it owns may be reached from exit handlers.
    MyApp* app = new MyApp(FrontEndHooks());
    app->Run();
    return 0;
}

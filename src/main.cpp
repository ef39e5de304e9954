#include "engine/IEngine.h"

int main() {
    IEngine* engine = getEngineInterface(5701);
    if (!engine || !engine->Initialize()) return 1;
    engine->Run();
    return 0;
}

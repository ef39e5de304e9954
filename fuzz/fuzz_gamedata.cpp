// The data files a game reads as it starts: the rules' numbers, the cars, the
// goods, the rivals, the cards, the events and the goals. The first byte
// picks the file; what was read is then used as a game uses it.
#include "FuzzSupport.h"
#include "board/CardList.h"
#include "board/Gameplay.h"
#include "board/Mission.h"
#include "board/Product.h"
#include "world/GameWorld.h"

namespace {

GameWorld* world = nullptr;
Gameplay defaults;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    defaults = g_gameplay;
    world = new GameWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string path = fuzz::Scratch() + "user/data.xml";
    fuzz::Write(path, data + 1, size - 1);
    g_gameplay = defaults;
    switch (data[0] % 7) {
        case 0: world->LoadGameplay(path.c_str()); break;
        case 1:
            world->vehicles.clear();
            world->LoadVehicles(path.c_str());
            break;
        case 2:
            world->allProducts.clear();
            world->levelProducts.clear();
            world->LoadProducts(path.c_str());
            for (Product& product : world->allProducts)
                for (int i = 0; i < 4; ++i) product.NextPrice();
            break;
        case 3:
            world->competitorFaces.clear();
            world->LoadCompetitors(path.c_str());
            break;
        case 4:
            CardList::Instance()->Load(path.c_str());
            for (int i = 0; i < 8; ++i) PickWeighted(*CardList::Instance());
            CardList::Instance()->RandomTurnsCard();
            break;
        case 5:
            EventList::Instance()->Load(path.c_str());
            for (int i = 0; i < 8; ++i) PickWeighted(*EventList::Instance());
            break;
        case 6: MissionManager::Instance()->Load(path.c_str()); break;
    }
    g_gameplay = defaults;
    return 0;
}

/*
 * Gives the application shell three functions in one engAppServices record: make an image manager,
 * clear and delete one, and update the sound cache whenever the shell asks.
 */
#include "layout/AppServices.h"

#include "app/GameApp.h"
#include "layout/ImageManager.h"
#include "media/Sound.h"

namespace {

engImageManager* CreateImageManager() { return new engImageManager(); }

void DeleteImageManager(engImageManager* manager) {
    // Frees every texture it still holds before it goes.
    manager->Clear();
    delete manager;
}

void UpdateSounds() { engSoundCache::Instance()->Update(); }

}  // namespace

void engInstallAppServices() {
    engAppServices services;
    services.createImageManager = &CreateImageManager;
    services.deleteImageManager = &DeleteImageManager;
    services.updateSounds = &UpdateSounds;
    engSetAppServices(services);
}

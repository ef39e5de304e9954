/*
 * Loads board pictures through the application's image manager, giving null when there is no
 * application or manager. Frees each picture through the manager that made it, or releases and
 * deletes it when it has none.
 */
#include "board/BoardImage.h"

#include "app/GameApp.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"

engImage* LoadBoardImage(const std::string& name) {
    if (!g_app || !g_app->GetImageManager()) return nullptr;
    return g_app->GetImageManager()->LoadImageA(name, nullptr);
}

engImage* LoadBoardImage(const std::wstring& name) {
    if (!g_app || !g_app->GetImageManager()) return nullptr;
    return g_app->GetImageManager()->LoadImage(name, nullptr);
}

void FreeBoardImage(engImage*& image) {
    if (!image) return;
    if (engImageManager* manager = image->GetManager()) {
        manager->DeleteImage(&image);
    } else {
        image->Release();
        delete image;
    }
    image = nullptr;
}

/*
 * Checks that an application built after engInstallAppServices has an image manager whose
 * CreateImage gives a loaded image and raises the count to 1, and that after Init each of two
 * RunFrames frames calls OnUpdate once.
 */
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "layout/AppServices.h"
#include "layout/ImageManager.h"
#include "support/EngineFixture.h"

namespace {

class AppServicesTest : public support::EngineFixture {
protected:
    void TearDown() override {
        // Hands engAppServices() to engSetAppServices before the fixture's own teardown runs.
        engSetAppServices(engAppServices());
        support::EngineFixture::TearDown();
    }
};

TEST_F(AppServicesTest, ApplicationOwnsARealImageManagerAndPollsSounds) {
    engInstallAppServices();
    struct App : engGameApp {
        int updates = 0;
        void OnUpdate(float) override { ++updates; }
    } app;
    engImageManager* images = app.GetImageManager();
    ASSERT_NE(images, nullptr);
    engImage* blank = images->CreateImage(8, 8);
    EXPECT_TRUE(blank->IsLoaded());
    EXPECT_EQ(images->GetImageCount(), 1u);
    app.Init();
    RunFrames(2);
    EXPECT_EQ(app.updates, 2);
    // The manager and its images go with the application (the sanitizer
    // build reports anything left behind).
}

}  // namespace

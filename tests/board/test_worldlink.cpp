/*
 * Checks that GetWorldLink falls back to an inert link answering null or -1, and that a recording
 * fake takes over only while it is in scope.
 */
#include <gtest/gtest.h>

#include "RecordingWorldLink.h"
#include "board/WorldLink.h"

TEST(WorldLink, FallsBackToAnInertLinkThatAnswersNeutrally) {
    WorldLink* inert = GetWorldLink();
    ASSERT_NE(inert, nullptr);
    EXPECT_EQ(inert->CurrentPlayer(), nullptr);
    EXPECT_EQ(inert->AddHintListener(HINT_FREE_STOP), nullptr);
    EXPECT_EQ(inert->HintListenerIndex(HINT_FREE_STOP, nullptr), -1);
    {
        RecordingWorldLink fake;
        EXPECT_EQ(GetWorldLink(), &fake);
        GetWorldLink()->ShowPlayerMoney(nullptr);
        EXPECT_EQ(fake.Count("ShowPlayerMoney"), 1);
    }
    EXPECT_EQ(GetWorldLink(), inert);
}

// The command queue: when each command reaches the game world, the pause,
// removal, handlers that change the queue, and the saved form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Xml.h"
#include "board/ComandManager.h"
#include "RecordingWorldLink.h"
#include "support/EngineFixture.h"

namespace {

// Also notes the frame each command came on, and runs a handler for it.
struct ComandLink : RecordingWorldLink {
    std::vector<std::pair<int, std::string>> issued;
    int frame = 0;
    std::function<void(const std::string&)> onComand;
    void SetComand(const std::string& name) override {
        RecordingWorldLink::SetComand(name);
        issued.push_back({frame, name});
        if (onComand) onComand(name);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : issued) names.push_back(entry.second);
        return names;
    }
};

class ComandManagerTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        queue = ComandManager::Instance();
        queue->Clear();
        queue->paused = false;
    }
    void TearDown() override {
        queue->Clear();
        queue->paused = false;
        EngineFixture::TearDown();
    }
    // Runs frames 1..count.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            ++link.frame;
            queue->Update(dt);
        }
    }
    ComandLink link;
    ComandManager* queue = nullptr;
};

TEST_F(ComandManagerTest, EachCommandIsIssuedWhenThePreviousHoldRunsOut) {
    // "pause_end_turn" 4.5 s, "next_player" 1.0 s, "prepare_action" 0.0 s:
    // the frames on which each is issued, for several frame times.
    struct Case {
        float dt;
        std::vector<int> frames;
    };
    const std::vector<Case> cases = {
        {1.0f, {1, 6, 7}},     // 4.5 is reached on frame 5, one frame holds 1.0
        {0.5f, {1, 10, 12}},
        {0.25f, {1, 19, 23}},
        {2.0f, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        link.issued.clear();
        link.frame = 0;
        queue->AddComand("pause_end_turn", 4.5f);
        queue->AddComand("next_player", 1.0f);
        queue->AddComand("prepare_action", 0.0f);
        Frames(40, c.dt);
        ASSERT_EQ(link.Names(), (std::vector<std::string>{"pause_end_turn", "next_player", "prepare_action"}));
        EXPECT_EQ(link.issued[0].first, c.frames[0]);
        EXPECT_EQ(link.issued[1].first, c.frames[1]);
        EXPECT_EQ(link.issued[2].first, c.frames[2]);
        EXPECT_EQ(queue->GetSetCount(), 0);
    }
}

TEST_F(ComandManagerTest, TwoZeroHoldCommandsGoOnConsecutiveFrames) {
    queue->AddComand("a", 0.0f);
    queue->AddComand("b", 0.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(link.Names(), std::vector<std::string>{"a"});
    Frames(1, 0.1f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(link.issued[1].first, 2);
}

TEST_F(ComandManagerTest, PauseFreezesIssuingAndHolds) {
    queue->AddComand("hold", 1.0f);
    queue->AddComand("after", 0.0f);
    Frames(1, 0.5f);  // "hold" issued, 0.5 s counted
    queue->paused = true;
    Frames(10, 0.5f);
    EXPECT_EQ(link.Names(), std::vector<std::string>{"hold"});
    EXPECT_FLOAT_EQ(queue->GetSets().front()->comands.front()->timeCounter, 0.5f);
    queue->paused = false;
    Frames(1, 0.5f);  // the hold ends exactly where it stood
    EXPECT_EQ(queue->GetSetCount(), 1);
    Frames(1, 0.5f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"hold", "after"}));
}

TEST_F(ComandManagerTest, RemoveTakesTheFirstOfANameOnly) {
    queue->AddComand("x", 1.0f);
    queue->AddComand("y", 1.0f);
    queue->AddComand("x", 2.0f);
    EXPECT_FALSE(queue->RemoveComand("X"));  // case matters
    EXPECT_FALSE(queue->RemoveComand("z"));
    EXPECT_EQ(queue->GetSetCount(), 3);
    EXPECT_TRUE(queue->RemoveComand("x"));
    // The emptied set stays until it reaches the head.
    ASSERT_EQ(queue->GetSetCount(), 3);
    EXPECT_TRUE(queue->GetSets()[0]->comands.empty());
    EXPECT_FLOAT_EQ(queue->GetSets()[2]->comands.front()->time, 2.0f);
}

TEST_F(ComandManagerTest, RemovingTheHoldingCommandEndsItsHold) {
    queue->AddComand("hold", 5.0f);
    queue->AddComand("next", 0.0f);
    Frames(1, 0.1f);
    EXPECT_TRUE(queue->RemoveComand("hold"));
    Frames(1, 0.1f);  // the empty head set is dropped; nothing issued
    EXPECT_EQ(link.Names(), std::vector<std::string>{"hold"});
    EXPECT_EQ(queue->GetSetCount(), 1);
    Frames(1, 0.1f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"hold", "next"}));
    EXPECT_EQ(link.issued[1].first, 3);
}

TEST_F(ComandManagerTest, HandlersMayQueueRemoveOrClearWhileTheyRun) {
    struct Case {
        const char* what;
        std::function<void(ComandManager*, const std::string&)> handler;
        std::vector<std::string> issued;
    };
    const std::vector<Case> cases = {
        // A queued command goes behind everything already waiting.
        {"queue", [](ComandManager* q, const std::string& n) { if (n == "a") q->AddComand("c", 0.0f); },
         {"a", "b", "c"}},
        // The running command removes itself: its hold ends at once.
        {"remove self", [](ComandManager* q, const std::string& n) { if (n == "a") q->RemoveComand("a"); },
         {"a", "b"}},
        // Clearing from inside drops everything, the running one included.
        {"clear", [](ComandManager* q, const std::string& n) { if (n == "a") q->Clear(); }, {"a"}},
        // Clearing and queueing anew: only the new command follows.
        {"clear and queue",
         [](ComandManager* q, const std::string& n) {
             if (n == "a") {
                 q->Clear();
                 q->AddComand("fresh", 0.0f);
             }
         },
         {"a", "fresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.issued.clear();
        queue->Clear();
        link.onComand = [&](const std::string& n) { c.handler(queue, n); };
        queue->AddComand("a", 3.0f);
        queue->AddComand("b", 0.0f);
        Frames(20, 0.5f);
        EXPECT_EQ(link.Names(), c.issued);
        EXPECT_EQ(queue->GetSetCount(), 0);
    }
    link.onComand = nullptr;
}

TEST_F(ComandManagerTest, ASavedSetWithSeveralCommandsServesThemTogether) {
    engXml xml;
    ASSERT_TRUE(xml.Parse(
        "<comandManager><comandset>"
        "<comand name=\"held\" time=\"2\" timeCounter=\"1.5\"/>"
        "<comand name=\"fresh\" time=\"1\" timeCounter=\"0\"/>"
        "<comand name=\"quick\" time=\"0\"/>"
        "</comandset><comandset><comand name=\"later\" time=\"0\"/></comandset></comandManager>"));
    queue->paused = true;
    queue->Load(xml.GetRoot());
    EXPECT_FALSE(queue->paused);
    ASSERT_EQ(queue->GetSetCount(), 2);
    // The fresh ones of the head set go at once and hold; one whose hold was
    // already counting runs when that hold ends, however long it had left.
    Frames(1, 0.25f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"fresh", "quick"}));
    Frames(1, 0.25f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"fresh", "quick", "held"}));
    EXPECT_EQ(queue->GetSets().front()->comands.size(), 1u);  // "fresh" still holds
    Frames(3, 0.25f);
    EXPECT_EQ(link.Names(), (std::vector<std::string>{"fresh", "quick", "held", "later"}));
    EXPECT_EQ(link.issued.back().first, 5);

    // Counted to its end, or bounded there: it runs on the first frame.
    for (const char* counted : {"1", "5"}) {
        SCOPED_TRACE(counted);
        link.issued.clear();
        const std::string saved = std::string("<comandManager><comandset><comand name=\"prepare_action\" time=\"1\" "
                                              "timeCounter=\"") + counted + "\"/></comandset></comandManager>";
        ASSERT_TRUE(xml.Parse(saved.c_str()));
        queue->Load(xml.GetRoot());
        Frames(1, 0.01f);
        EXPECT_EQ(link.Names(), std::vector<std::string>{"prepare_action"});
        EXPECT_EQ(queue->GetSetCount(), 0);
    }
}

TEST_F(ComandManagerTest, SaveAndLoadKeepTheQueueAndItsHolds) {
    queue->AddComand("pause_end_turn", 4.5f);
    queue->AddComand("next_player", 1.0f);
    queue->AddComand("prepare_action", 0.0f);
    Frames(3, 0.1f);  // "pause_end_turn" issued, about 0.3 s counted
    const float counted = queue->GetSets().front()->comands.front()->timeCounter;

    engXml xml;
    engXmlElement root = xml.SetRoot("comandManager");
    queue->Save(root);
    ASSERT_EQ(link.issued.size(), 1u);

    queue->Clear();
    queue->Load(root);
    ASSERT_EQ(queue->GetSetCount(), 3);
    const auto& head = *queue->GetSets().front()->comands.front();
    EXPECT_EQ(head.name, "pause_end_turn");
    EXPECT_EQ(head.time, 4.5f);
    EXPECT_EQ(head.timeCounter, counted);  // floats read back exactly
    EXPECT_EQ(queue->GetSets()[2]->comands.front()->name, "prepare_action");

    Frames(60, 0.1f);
    // The restored hold finishes and its command runs in this game too.
    EXPECT_EQ(link.Names(),
              (std::vector<std::string>{"pause_end_turn", "pause_end_turn", "next_player", "prepare_action"}));

    // No "comandset" children: an empty, unpaused queue.
    queue->AddComand("stale", 1.0f);
    queue->paused = true;
    engXml empty;
    ASSERT_TRUE(empty.Parse("<comandManager><other/></comandManager>"));
    queue->Load(empty.GetRoot());
    EXPECT_EQ(queue->GetSetCount(), 0);
    EXPECT_FALSE(queue->paused);
}

}  // namespace

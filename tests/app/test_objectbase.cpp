/*
 * Checks the base item classes through small subclasses whose hooks count their calls. It covers
 * names set through the std::string and const char* overloads, colours set through each setter,
 * and the load state of a bare engObject. Each test reads the counter after every setter, so a
 * hook that fires on an unchanged value, or fails to fire on a changed one, shows up as a wrong
 * count. The last two tests cover the free helpers PushString and GetEngine.
 */
#include <gtest/gtest.h>

#include "app/ObjectBase.h"

namespace {

// Counts OnNameChanged calls so each test can tell which SetName calls counted as a change.
class CountingNamed : public engNamedItem {
public:
    int changes = 0;
    void OnNameChanged() override { ++changes; }
};

// Counts OnColorChanged calls and returns answer, so a test can see that the setters pass the
// hook's result back to the caller.
class CountingColored : public engColoredItem {
public:
    int changes = 0;
    bool answer = true;
    bool OnColorChanged() override {
        ++changes;
        return answer;
    }
};

}  // namespace

TEST(NamedItem, StringFormIsByteExactCharFormIgnoresCase) {
    CountingNamed item;
    EXPECT_EQ(item.GetName(), "");
    item.SetName(std::string("button"));
    EXPECT_EQ(item.changes, 1);

    // Same name again: nothing, through either form.
    item.SetName(std::string("button"));
    item.SetName("button");
    EXPECT_EQ(item.changes, 1);

    // Differing only in case: the const char* form ignores it...
    item.SetName("Button");
    EXPECT_EQ(item.GetName(), "button");
    EXPECT_EQ(item.changes, 1);
    // ...the std::string form stores it.
    item.SetName(std::string("Button"));
    EXPECT_EQ(item.GetName(), "Button");
    EXPECT_EQ(item.changes, 2);

    item.SetName("other");
    EXPECT_EQ(item.GetName(), "other");
    EXPECT_EQ(item.changes, 3);
    // A null pointer clears the name, and this counts as a change because the name was not empty.
    item.SetName(static_cast<const char*>(nullptr));
    EXPECT_EQ(item.GetName(), "");
    EXPECT_EQ(item.changes, 4);
}

TEST(ColoredItem, SettersStoreUnclampedAndReturnTheHookResult) {
    CountingColored item;
    // A fresh item starts opaque white, with all four components at 255.
    EXPECT_EQ(*item.GetColor(), (TBaseColor<int>(255, 255, 255, 255)));

    // 300 and -1 are stored as given, and the missing alpha is 255.
    EXPECT_TRUE(item.SetColorRGBInts(300, 0, -1));
    EXPECT_EQ(*item.GetColor(), (TBaseColor<int>(300, 0, -1, 255)));

    item.answer = false;
    EXPECT_FALSE(item.SetColorRGBA(1, 2, 3, 4));
    EXPECT_EQ(*item.GetColor(), (TBaseColor<int>(1, 2, 3, 4)));

    // This call's result is not checked; it only adds to the count, which reaches 4 after four
    // setters.
    item.SetColorRGB(TBaseColor3<int>(9, 8, 7));
    EXPECT_EQ(*item.GetColor(), (TBaseColor<int>(9, 8, 7, 255)));

    item.SetColor(TBaseColor<int>(10, 20, 30, 40));
    EXPECT_EQ(*item.GetColor(), (TBaseColor<int>(10, 20, 30, 40)));
    EXPECT_EQ(item.changes, 4);

    // Without an override, the base hook makes the setter return false.
    engColoredItem plain;
    EXPECT_FALSE(plain.SetColorRGBInts(1, 1, 1));
}

TEST(ObjectBase, FreshObjectIsNotLoaded) {
    engObject object;
    EXPECT_FALSE(object.IsLoaded());
    EXPECT_FALSE(object.Init());
    object.Release();
    EXPECT_FALSE(object.IsLoaded());
}

TEST(ObjectBase, PushStringAppends) {
    std::vector<std::string> list{"a"};
    // PushString returns the list it appended to, which lets the calls nest.
    PushString(PushString(list, "b"), "c");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ObjectBase, GetEngineReturnsThePointer) {
    EXPECT_EQ(GetEngine(), g_engine);
}

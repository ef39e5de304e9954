#include <gtest/gtest.h>

#include <string>

#include "app/Xml.h"
#include "board/GlobalData.h"

namespace {

// A parent element for the trigger tests.
engXmlElement ParseParent(engXml& xml, const char* text) {
    EXPECT_TRUE(xml.Parse(text));
    return xml.GetRoot();
}

TEST(GlobalDataTriggers, SaveThenLoadRestoresEveryValue) {
    GlobalData data;
    for (int i = 0; i < GlobalData::kTriggerCount; ++i) data.triggers[static_cast<size_t>(i)] = i * 7 - 3;
    engXml xml;
    engXmlElement root = xml.SetRoot("saves_data");
    data.SaveTriggers(root);

    engXmlElement saved = root.FirstChildNamed("Trigers");
    int num = 0;
    ASSERT_TRUE(saved.GetInt("num", num));
    EXPECT_EQ(num, 41);
    int last = 0;
    ASSERT_TRUE(saved.GetInt("t40", last));
    EXPECT_EQ(last, 40 * 7 - 3);

    GlobalData other;
    other.LoadTriggers(root);
    EXPECT_EQ(other.triggers, data.triggers);
}

TEST(GlobalDataTriggers, LoadKeepsWithinTheTableAndLeavesAbsentValues) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> expected;  // index, value
    } cases[] = {
        // More than the table holds: the first 41 are read, nothing beyond.
        {"<s><Trigers num='60' t0='5' t40='9' t41='77' t59='1'/></s>", {{0, 5}, {40, 9}, {39, -1}}},
        // No count: nothing changes.
        {"<s><Trigers t0='5' t1='6'/></s>", {{0, -1}, {1, -1}}},
        // A count below the table: later triggers keep their values.
        {"<s><Trigers num='2' t0='3' t2='8'/></s>", {{0, 3}, {1, -1}, {2, -1}}},
        // A negative count reads nothing.
        {"<s><Trigers num='-4' t0='3'/></s>", {{0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GlobalData data;
        std::fill(data.triggers.begin(), data.triggers.end(), -1);
        engXml xml;
        data.LoadTriggers(ParseParent(xml, c.text));
        ASSERT_EQ(data.triggers.size(), 41u);
        for (auto [index, value] : c.expected) EXPECT_EQ(data.triggers[static_cast<size_t>(index)], value) << index;
    }
}

TEST(GlobalDataColors, FindColorIndexMatchesAllFourValues) {
    GlobalData data;
    data.CreateHints();
    EXPECT_EQ(data.FindColorIndex(255, 102, 107, 255), 0);
    EXPECT_EQ(data.FindColorIndex(190, 150, 100, 255), 8);
    EXPECT_EQ(data.FindColorIndex(190, 150, 100, 254), -1);
    EXPECT_EQ(data.FindColorIndex(1, 2, 3, 255), -1);
    ASSERT_EQ(data.colorTaken.size(), 9u);
    for (int taken : data.colorTaken) EXPECT_EQ(taken, 0);
}

TEST(GlobalDataFormat, FormatMessageFillsOneSharedBufferAndCutsLongText) {
    const char* first = GlobalData::FormatMessage("%s has %d", "Ann", 5);
    EXPECT_STREQ(first, "Ann has 5");
    const std::string longText(700, 'x');
    const char* second = GlobalData::FormatMessage("%s", longText.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(second).size(), 511u);
}

}  // namespace

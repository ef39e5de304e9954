/*
 * Tests engXml and engXmlElement, a wrapper over TinyXML. Loading goes through the engine's file
 * layer and is checked against size, depth and path-length limits. A parse failure writes a
 * numbered report under the user directory's _temp folder. Typed attribute writers and readers
 * must round-trip through text and through disk, and saving goes through a temporary file renamed
 * over the target. The first fixture installs a FakeEngine: its files map serves reads and its
 * debugLines collect the log, while saves reach a real scratch directory. The second fixture runs
 * the same paths over the real headless engine by swapping g_engine for each test.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "app/FileSystem.h"
#include "app/Xml.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace {

using coretest::FakeEngine;
using coretest::ScopedEngine;
namespace fs = std::filesystem;

// A fake engine whose user directory is a fresh real directory: reports go to
// the fake's files, the folder for them and saved documents to the disk.
class XmlTest : public ::testing::Test {
public:
    // Reads the whole file as raw bytes. A missing file yields an empty string instead of
    // throwing, so comparisons against it simply fail. It is public and static so that the engine
    // fixture below can reuse it.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

protected:
    void SetUp() override {
        // The process id plus a per-process counter gives each test its own directory, distinct
        // from other tests in this run and from concurrent runs of the suite. The remove_all
        // clears anything an earlier run left under the same pid and number.
        static int serial = 0;
        dir = fs::temp_directory_path() / ("velmora-xml-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Kept with its trailing slash because the report test compares the leading characters of
        // a report path with this exact string.
        userDir = dir.wstring() + L"/";
        // Every relative save path, temporary file and report path in these tests is resolved
        // against this value.
        engine.strings[ENG_STR_USER_DIR] = userDir;
    }
    // Runs even when a test fails midway, so no scratch directory outlives its test; the fake's
    // in-memory files go with the fixture.
    void TearDown() override { fs::remove_all(dir); }

    // Matches by the end of each log line rather than the whole line. A test can therefore pass
    // just the message, or include the leading 'e ' marker to check that as well.
    bool Logged(const std::wstring& text) const {
        for (const auto& line : engine.debugLines) {
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
        }
        return false;
    }

    // Creates or truncates the file in binary mode, so no newline translation alters bytes that
    // tests later compare exactly.
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // engine is declared before scoped, so it already exists when scoped is constructed with its
    // address, and it is destroyed after scoped.
    FakeEngine engine;
    ScopedEngine scoped{&engine};
    fs::path dir;
    std::wstring userDir;
};

// Both the wide and the narrow overload fail the same way. A failed load leaves the document
// unparsed and the root a null handle.
TEST_F(XmlTest, LoadOfMissingFileLogsAndFails) {
    engXml xml;
    EXPECT_FALSE(xml.Load(L"data/missing.xml"));
    EXPECT_TRUE(Logged(L"e engXml::Load() Can't open file 'data/missing.xml'"));
    EXPECT_FALSE(xml.IsParsed());
    EXPECT_TRUE(xml.GetRoot().IsNull());
    EXPECT_FALSE(xml.Load("other.xml"));
    EXPECT_TRUE(Logged(L"engXml::Load() Can't open file 'other.xml'"));
}

// The four-byte document is logged as too small yet still parses, so that log is a warning, not a
// refusal. The ten-byte file below logs nothing, which puts the threshold above four and at most
// ten bytes.
TEST_F(XmlTest, LoadOfTinyFileLogsItsSizeAndStillParses) {
    engine.files[L"tiny.xml"] = "<a/>";
    engXml xml;
    EXPECT_TRUE(xml.Load("tiny.xml"));
    EXPECT_TRUE(Logged(L"e engXml::Load() Error loading file 'tiny.xml'. Too small file size 4"));
    EXPECT_STREQ(xml.GetRoot().GetName(), "a");

    engine.files[L"ten.xml"] = "<a b='1'/>";
    // Cleared so the emptiness check below sees only lines from this second load.
    engine.debugLines.clear();
    EXPECT_TRUE(xml.Load(L"ten.xml"));
    EXPECT_TRUE(engine.debugLines.empty());

    // An empty file is too small and does not parse.
    engine.files[L"empty.xml"] = "";
    // After an earlier successful load, this failed one still turns IsParsed false; both the size
    // line and the parse line are logged.
    EXPECT_FALSE(xml.Load(L"empty.xml"));
    EXPECT_TRUE(Logged(L"engXml::Load() Error loading file 'empty.xml'. Too small file size 0"));
    EXPECT_TRUE(Logged(L"engXml::Load() Error parse file 'empty.xml'"));
    EXPECT_FALSE(xml.IsParsed());
}

// A file far larger than its kind is refused unread, with a log line; at the
// limit it still loads.
TEST_F(XmlTest, FilesOverTheSizeLimitAreRefusedBeforeParsing) {
    // The loop keeps room for the four-byte closing tag. Starting from 3 bytes, it adds 408
    // ten-byte elements to reach 4083, '</r>' makes 4087, and resize pads nine trailing spaces to
    // exactly 4096 bytes of well-formed XML.
    const std::string element = "<a b='1'/>";
    std::string big = "<r>";
    while (big.size() + element.size() + 4 <= 4096) big += element;
    big += "</r>";
    big.resize(4096, ' ');
    engine.files[L"fits.xml"] = big;
    // One byte more than fits.xml, so the two loads bracket the limit exactly.
    engine.files[L"over.xml"] = big + " ";
    engXml xml;
    // The limit is inclusive: 4096 bytes load, 4097 are refused, and the refusal leaves the
    // document unparsed.
    xml.SetMaxSize(4096);
    EXPECT_TRUE(xml.Load("fits.xml"));
    EXPECT_FALSE(xml.Load("over.xml"));
    EXPECT_FALSE(xml.IsParsed());
    EXPECT_TRUE(Logged(L"engXml::Load() refused 'over.xml': 4097 bytes, more than the 4096 such a file can need"));

    // Without a limit of its own a document takes the general one.
    engine.files[L"huge.xml"] = std::string(static_cast<size_t>(engXml::kMaxFileSize) + 1, ' ');
    // A file of spaces would fail to parse anyway. It is the refusal line, with size and limit
    // written in decimal, that shows the size check ran first.
    engXml plain;
    EXPECT_FALSE(plain.Load("huge.xml"));
    EXPECT_TRUE(Logged(L"engXml::Load() refused 'huge.xml': " + std::to_wstring(engXml::kMaxFileSize + 1) + L" bytes"
                       L", more than the " + std::to_wstring(engXml::kMaxFileSize) + L" such a file can need"));
}

// The declaration and the trailing newline do not affect the root. The named walk skips <other/>,
// while the plain walk visits all four element children.
TEST_F(XmlTest, LoadWalksElementsByTag) {
    engine.files[L"list.xml"] =
        "<?xml version=\"1.0\"?>\n<root><item id=\"1\"/><other/><item id=\"2\"/><item id=\"3\"/></root>\n";
    engXml xml;
    ASSERT_TRUE(xml.Load(L"list.xml"));
    EXPECT_TRUE(xml.IsParsed());
    // Load must have closed every file it opened through the fake engine by the time it returns.
    EXPECT_FALSE(engine.HasOpenFiles());
    std::vector<int> ids;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("item"); e.IsValid(); e = e.NextSiblingNamed("item")) {
        int id = 0;
        EXPECT_TRUE(e.GetInt("id", id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    int count = 0;
    for (engXmlElement e = xml.GetRoot().FirstChild(); e.IsValid(); e = e.NextSibling()) ++count;
    EXPECT_EQ(count, 4);
}

TEST_F(XmlTest, BrokenFileWritesANumberedParseReport) {
    // The blank line is left out of the report, so its numbers run behind the row.
    const std::string text = "<root>\n\n  <a x=\"1\">\n  </b>\n</root>\n";
    engine.files[L"broken.xml"] = text;
    engXml xml;
    // The mismatched </b> on the fourth physical row fails the parse. Its '<' follows two spaces,
    // which is why the report names column 3.
    EXPECT_FALSE(xml.Load(L"broken.xml"));
    EXPECT_FALSE(xml.IsParsed());
    EXPECT_TRUE(Logged(L"engXml::Load() Error parse file 'broken.xml'"));

    // "... Details stored at '<user>/_temp/peNNN.dump'"
    const std::wstring prefix = L"e engXml::Parse() Parse error 'Error reading end tag.'. Details stored at '";
    // The path is whatever follows the prefix, minus the closing quote of the log line, hence the
    // extra -1 in the length.
    std::wstring reportPath;
    for (const auto& line : engine.debugLines) {
        const size_t at = line.find(prefix);
        if (at != std::wstring::npos) reportPath = line.substr(at + prefix.size(), line.size() - at - prefix.size() - 1);
    }
    ASSERT_FALSE(reportPath.empty());
    // Report names are 'pe' plus a three-digit zero-padded counter, inside _temp in the user
    // directory.
    const std::wregex name(L".*/_temp/pe[0-9]{3}\\.dump");
    EXPECT_TRUE(std::regex_match(reportPath, name)) << std::string(reportPath.begin(), reportPath.end());
    EXPECT_EQ(reportPath.substr(0, userDir.size()), userDir);
    EXPECT_TRUE(fs::is_directory(dir / "_temp"));  // made when missing

    // Row and column count physical lines, while the listing numbers only the lines it prints. The
    // report is read from the fake's files, not from disk.
    EXPECT_EQ(engine.files[reportPath],
              "Parse error 'Error reading end tag.', row 4, col 3\n"
              "----------------- text begin ----------------------\n"
              "001: <root>\n"
              "002:   <a x=\"1\">\n"
              "003:   </b>\n"
              "004: </root>\n"
              "------------------ text end -----------------------\n");

    // The next failure of the run gets the next number.
    const int first = std::stoi(reportPath.substr(reportPath.size() - 8, 3));
    engine.debugLines.clear();
    EXPECT_FALSE(xml.Parse("<a>"));
    // swprintf with %03d rebuilds the zero-padded ending, including the closing quote of the log
    // line.
    wchar_t expected[32];
    swprintf(expected, 32, L"_temp/pe%03d.dump'", first + 1);
    EXPECT_TRUE(Logged(expected));
    EXPECT_FALSE(xml.Parse(""));
    swprintf(expected, 32, L"_temp/pe%03d.dump'", first + 2);
    EXPECT_TRUE(Logged(expected));
}

// On an empty document SetRoot first adds a declaration with version 1.0, utf-8 and standalone
// yes, then marks the document parsed.
TEST_F(XmlTest, SetRootStartsOrRenamesTheDocument) {
    engXml empty;
    EXPECT_FALSE(empty.IsParsed());
    engXmlElement root = empty.SetRoot("profiles");
    ASSERT_TRUE(root.IsValid());
    EXPECT_TRUE(empty.IsParsed());
    EXPECT_STREQ(empty.GetRoot().GetName(), "profiles");
    const TiXmlDeclaration* decl = empty.GetDocument().FirstChild()->ToDeclaration();
    ASSERT_NE(decl, nullptr);
    EXPECT_STREQ(decl->Version(), "1.0");
    EXPECT_STREQ(decl->Encoding(), "utf-8");
    EXPECT_STREQ(decl->Standalone(), "yes");

    // On a parsed document SetRoot renames the existing root in place. The same TiXmlElement keeps
    // its children, and no second declaration or root is added.
    engXml loaded;
    ASSERT_TRUE(loaded.Parse("<?xml version=\"1.0\"?><old a=\"1\"><child/></old>"));
    engXmlElement renamed = loaded.SetRoot("new");
    EXPECT_EQ(renamed.GetElement(), loaded.GetRoot().GetElement());
    EXPECT_STREQ(renamed.GetName(), "new");
    EXPECT_TRUE(renamed.FirstChildNamed("child").IsValid());
    int declarations = 0, elements = 0;
    for (const TiXmlNode* n = loaded.GetDocument().FirstChild(); n; n = n->NextSibling()) {
        declarations += n->ToDeclaration() != nullptr;
        elements += n->ToElement() != nullptr;
    }
    EXPECT_EQ(declarations, 1);
    EXPECT_EQ(elements, 1);

    // Clear returns the document to the unparsed state with a null root.
    loaded.Clear();
    EXPECT_FALSE(loaded.IsParsed());
    EXPECT_TRUE(loaded.GetRoot().IsNull());
}

// One typed value format: how to write it, the attribute it lands in, the stored text, and a
// predicate that reads it back. An empty text leaves the stored form unpinned, so only the round
// trip is checked.
struct FormatCase {
    const char* label;
    std::function<void(engXmlElement&)> write;
    const char* attribute;
    std::string text;  // exactly what the writer stores
    std::function<bool(const engXmlElement&)> readsBack;
};

// Pins the stored text of each writer. A char is stored as its decimal code and a bool as 1 or 0.
// Floats carry no trailing zeros, so 2.0f is '2' and 0.1f is '0.1', yet they read back bit for
// bit. Compound values are joined with '|', and colour alpha is written only when it is not 255.
// The colour-without-alpha and rect cases write through SetString because they test a reader on a
// fixed attribute name.
std::vector<FormatCase> FormatCases() {
    return {
        {"int", [](engXmlElement& e) { e.SetInt("i", -1234); }, "i", "-1234",
         [](const engXmlElement& e) { int v = 0; return e.GetInt("i", v) && v == -1234; }},
        {"short", [](engXmlElement& e) { e.SetShort("s", -300); }, "s", "-300",
         [](const engXmlElement& e) { short v = 0; return e.GetShort("s", v) && v == -300; }},
        {"char", [](engXmlElement& e) { e.SetChar("c", 'A'); }, "c", "65",
         [](const engXmlElement& e) { char v = 0; return e.GetChar("c", v) && v == 'A'; }},
        {"bool true", [](engXmlElement& e) { e.SetBool("b", true); }, "b", "1",
         [](const engXmlElement& e) { bool v = false; return e.GetBool("b", v) && v; }},
        {"bool false", [](engXmlElement& e) { e.SetBool("nb", false); }, "nb", "0",
         [](const engXmlElement& e) { bool v = true; return e.GetBool("nb", v) && !v; }},
        {"flags", [](engXmlElement& e) { e.SetFlags(5); }, "flags", "5",
         [](const engXmlElement& e) { int v = 0; return e.GetFlags(v) && v == 5; }},
        {"whole float", [](engXmlElement& e) { e.SetFloat("f2", 2.0f); }, "f2", "2",
         [](const engXmlElement& e) { float v = 0; return e.GetFloat("f2", v) && v == 2.0f; }},
        {"float 0.25", [](engXmlElement& e) { e.SetFloat("q", 0.25f); }, "q", "0.25",
         [](const engXmlElement& e) { float v = 0; return e.GetFloat("q", v) && v == 0.25f; }},
        {"float 0.1", [](engXmlElement& e) { e.SetFloat("t", 0.1f); }, "t", "0.1",
         [](const engXmlElement& e) { float v = 0; return e.GetFloat("t", v) && v == 0.1f; }},
        {"float a third", [](engXmlElement& e) { e.SetFloat("third", -1.0f / 3.0f); }, "third", "",
         [](const engXmlElement& e) { float v = 0; return e.GetFloat("third", v) && v == -1.0f / 3.0f; }},
        {"point", [](engXmlElement& e) { e.SetPoint("pos", engPointF{1.5f, 2.0f}); }, "pos", "1.5|2",
         [](const engXmlElement& e) { engPointF p; return e.GetPoint("pos", p) && p.x == 1.5f && p.y == 2.0f; }},
        {"exact point", [](engXmlElement& e) { e.SetPoint("ep", engPointF{0.1f, -7.3f}); }, "ep", "0.1|-7.3",
         [](const engXmlElement& e) { engPointF p; return e.GetPoint("ep", p) && p.x == 0.1f && p.y == -7.3f; }},
        {"int point", [](engXmlElement& e) { e.SetIntPoint("cell", engPoint{3, -4}); }, "cell", "3|-4",
         [](const engXmlElement& e) { engPoint p; return e.GetIntPoint("cell", p) && p == engPoint{3, -4}; }},
        {"opaque colour", [](engXmlElement& e) { e.SetColor("col", TBaseColor<int>{255, 0, 0, 255}); }, "col", "255|0|0",
         [](const engXmlElement& e) { TBaseColor<int> c; return e.GetColor("col", c) && c == TBaseColor<int>{255, 0, 0, 255}; }},
        {"colour with alpha", [](engXmlElement& e) { e.SetColor("ca", TBaseColor<int>{255, 0, 0, 128}); }, "ca", "255|0|0|128",
         [](const engXmlElement& e) { TBaseColor<int> c; return e.GetColor("ca", c) && c == TBaseColor<int>{255, 0, 0, 128}; }},
        {"colour without alpha", [](engXmlElement& e) { e.SetString("color", "10|20|30"); }, "color", "10|20|30",
         [](const engXmlElement& e) { TBaseColor3<int> c; return e.GetColor3(c) && c == TBaseColor3<int>{10, 20, 30}; }},
        {"border", [](engXmlElement& e) { const float b[4] = {1.0f, 2.5f, 0.1f, 4.0f}; e.SetBorder(b); }, "border", "1|2.5|0.1|4",
         [](const engXmlElement& e) {
             float b[4] = {};
             return e.GetBorder(b) && b[0] == 1.0f && b[1] == 2.5f && b[2] == 0.1f && b[3] == 4.0f;
         }},
        {"rect", [](engXmlElement& e) { e.SetString("rect", "10|20|300|-40"); }, "rect", "10|20|300|-40",
         [](const engXmlElement& e) { engRect r; return e.GetRect(r) && r.x == 10 && r.y == 20 && r.w == 300 && r.h == -40; }},
        {"narrow text", [](engXmlElement& e) { e.SetString("name", std::string("a<b>&\"c\"")); }, "name", "a<b>&\"c\"",
         [](const engXmlElement& e) { std::string s; return e.GetString("name", s) && s == "a<b>&\"c\""; }},
        {"wide text", [](engXmlElement& e) { e.SetWString("title", L"Ann's <car>"); }, "title", "Ann's <car>",
         [](const engXmlElement& e) { const wchar_t* w = e.GetWString("title"); return w && std::wstring(w) == L"Ann's <car>"; }},
    };
}

// All cases write into one element, so it ends up carrying every format at once, and the save and
// reload check them together.
TEST_F(XmlTest, ElementHelpersRoundTripEveryValueFormat) {
    engXml xml;
    engXmlElement item = xml.SetRoot("save").AddChild("item");
    const auto cases = FormatCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.write(item);
        // The stored text is compared before reading back, so a writer and a reader that agree on
        // a wrong format still fail.
        ASSERT_NE(item.GetAttributeText(c.attribute), nullptr);
        if (!c.text.empty()) {
            EXPECT_EQ(item.GetAttributeText(c.attribute), c.text);
        }
        EXPECT_TRUE(c.readsBack(item));
    }
    // Setting again replaces in place.
    item.SetInt("i", 7);
    // 'i' was the first attribute written and is still first after the rewrite. The value was
    // replaced rather than the attribute removed and appended.
    EXPECT_STREQ(item.GetElement()->FirstAttribute()->Name(), "i");
    EXPECT_STREQ(item.GetAttributeText("i"), "7");
    // Restores the value that the 'int' case's reader expects after reloading.
    item.SetInt("i", -1234);

    // Through the disk and back.
    const fs::path file = dir / "round.xml";
    // dir is absolute, so this save does not go through the user directory.
    ASSERT_TRUE(xml.Save(file.string()));
    engXml again;
    // Parsing the raw file tests Save's output apart from Load. The escaped '<', '&' and quotes of
    // the narrow text must come back as written.
    ASSERT_TRUE(again.Parse(ReadFile(file).c_str()));
    const engXmlElement reread = again.GetRoot().FirstChildNamed("item");
    ASSERT_TRUE(reread.IsValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " after saving");
        if (!c.text.empty()) {
            EXPECT_EQ(reread.GetAttributeText(c.attribute), c.text);
        }
        EXPECT_TRUE(c.readsBack(reread));
    }
}

// Each attribute feeds one reader below. Values are split on '|', and the readers count the pieces
// that remain after empty ones are dropped.
TEST_F(XmlTest, ReadersCheckTheirPiecesAndLeaveOutputsAlone) {
    engXml xml;
    ASSERT_TRUE(xml.Parse(
        "<e gap=\"1.5||2\" three=\"1|2|3\" one=\"4\" rgb=\"255|0|0\" two=\"1|2\" word=\"abc\" lead=\"12abc\""
        " spaced=\" 2.5x\" seven=\"7\" border=\"1|2|3\" rect=\"1|2|3|4|5\" color=\"9|8\" list=\"|a||b|\"/>"));
    const engXmlElement e = xml.GetRoot();

    engPointF p{9, 9};
    EXPECT_TRUE(e.GetPoint("gap", p));  // the empty piece is dropped
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, 2.0f);
    p = {9, 9};
    // A point needs exactly two pieces: three or one fail.
    EXPECT_FALSE(e.GetPoint("three", p));
    EXPECT_FALSE(e.GetPoint("one", p));
    engPoint ip{9, 9};
    // On failure the output keeps its old value, here 9,9.
    EXPECT_FALSE(e.GetIntPoint("three", ip));
    EXPECT_EQ(ip, (engPoint{9, 9}));

    // Three pieces read as a colour with alpha set to 255.
    TBaseColor<int> c{1, 1, 1, 1};
    EXPECT_TRUE(e.GetColor("rgb", c));
    EXPECT_EQ(c, (TBaseColor<int>{255, 0, 0, 255}));
    c = {1, 1, 1, 1};
    // Two pieces fail, and c keeps its 1,1,1,1.
    EXPECT_FALSE(e.GetColor("two", c));
    EXPECT_EQ(c, (TBaseColor<int>{1, 1, 1, 1}));
    TBaseColor3<int> c3{5, 5, 5};
    // GetColor3 reads the fixed 'color' attribute, which has only two pieces here.
    EXPECT_FALSE(e.GetColor3(c3));
    EXPECT_EQ(c3, (TBaseColor3<int>{5, 5, 5}));
    float border[4] = {7, 7, 7, 7};
    // border has three pieces where four are needed and rect has five, so both fail without
    // touching their outputs.
    EXPECT_FALSE(e.GetBorder(border));
    EXPECT_EQ(border[0], 7.0f);
    engRect r{1, 1, 1, 1};
    EXPECT_FALSE(e.GetRect(r));
    EXPECT_EQ(r.w, 1);

    // Number readers: no number at all is a failure, like a missing attribute.
    int i = 99;
    EXPECT_FALSE(e.GetInt("word", i));
    EXPECT_EQ(i, 99);
    EXPECT_FALSE(e.GetInt("missing", i));
    EXPECT_EQ(i, 99);
    // Leading digits are enough: '12abc' reads as 12. For floats, a leading space is skipped and
    // trailing text ignored, so ' 2.5x' gives 2.5.
    EXPECT_TRUE(e.GetInt("lead", i));
    EXPECT_EQ(i, 12);
    float f = 9.0f;
    EXPECT_FALSE(e.GetFloat("word", f));
    EXPECT_EQ(f, 9.0f);
    EXPECT_TRUE(e.GetFloat("spaced", f));
    EXPECT_EQ(f, 2.5f);
    // Any non-zero number reads as true, and text without a number fails with b left unchanged.
    bool b = false;
    EXPECT_TRUE(e.GetBool("seven", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(e.GetBool("word", b));
    EXPECT_TRUE(b);
    short s = 3;
    char ch = 3;
    EXPECT_FALSE(e.GetShort("word", s));
    EXPECT_FALSE(e.GetChar("missing", ch));
    EXPECT_EQ(s, 3);
    EXPECT_EQ(ch, 3);
    int flags = 4;
    // The element has no 'flags' attribute, so GetFlags fails.
    EXPECT_FALSE(e.GetFlags(flags));
    EXPECT_EQ(flags, 4);

    // A missing string leaves the old contents, and the wide getter returns a null pointer rather
    // than an empty string.
    std::string text = "kept";
    EXPECT_FALSE(e.GetString("missing", text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(e.GetWString("missing"), nullptr);
    std::vector<std::string> pieces;
    // Empty pieces from leading, doubled and trailing separators are dropped; a missing attribute
    // returns false.
    EXPECT_TRUE(e.SplitAttribute("list", pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(e.SplitAttribute("missing", pieces));
}

// A default-constructed handle accepts every call. Getters return null, empty or false, navigation
// and AddChild return null handles, and setters and clearing do nothing.
TEST_F(XmlTest, NullHandlesAndHandlesWithoutDocument) {
    engXmlElement null;
    int i = 5;
    float border[4] = {};
    std::wstring w = L"kept";
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(null.IsValid());
    EXPECT_TRUE(null.FirstChild().IsNull());
    EXPECT_TRUE(null.NextSibling().IsNull());
    EXPECT_TRUE(null.FirstChildNamed("a").IsNull());
    EXPECT_TRUE(null.AddChild("a").IsNull());
    EXPECT_EQ(null.GetName(), nullptr);
    EXPECT_TRUE(null.GetNameW().empty());
    EXPECT_EQ(null.GetAttributeText("a"), nullptr);
    EXPECT_FALSE(null.GetInt("a", i));
    EXPECT_FALSE(null.GetBorder(border));
    EXPECT_FALSE(null.GetText(w));
    null.SetInt("a", 1);
    null.SetWString("a", L"x");
    null.SetText(L"x");
    null.RemoveAllAttributes();
    null.Clear();
    // The failed GetInt never wrote i.
    EXPECT_EQ(i, 5);

    // Wide conversions need the handle's document.
    TiXmlElement raw("raw");
    raw.SetAttribute("t", "text");
    raw.LinkEndChild(new TiXmlText("body"));
    engXmlElement orphan(&raw, nullptr);
    // With a null document both wide reads fail, w keeps its value, and SetWString adds no
    // attribute.
    EXPECT_EQ(orphan.GetWString("t"), nullptr);
    EXPECT_FALSE(orphan.GetText(w));
    EXPECT_EQ(w, L"kept");
    orphan.SetWString("u", L"x");
    EXPECT_EQ(raw.Attribute("u"), nullptr);
    int n = 0;
    orphan.SetInt("n", 3);  // narrow values need no document
    EXPECT_TRUE(orphan.GetInt("n", n));
    EXPECT_EQ(n, 3);
}

// SetText stores wide text containing U+00E9, and GetText returns it unchanged. GetText fails when
// an element, not text, is the first child.
TEST_F(XmlTest, ChildrenTextAndClearing) {
    engXml xml;
    engXmlElement root = xml.SetRoot("strings");
    engXmlElement s0 = root.AddChild("s000");
    s0.SetText(L"Hello \xe9");
    engXmlElement s1 = root.AddChild("s001");
    s1.SetInt("a", 1);
    s1.SetInt("b", 2);
    s1.AddChild("inner");
    EXPECT_EQ(s0.GetNameW(), L"s000");
    std::wstring text;
    EXPECT_TRUE(s0.GetText(text));
    EXPECT_EQ(text, L"Hello \xe9");
    EXPECT_FALSE(s1.GetText(text));  // first child is an element

    // RemoveAllAttributes keeps the children; Clear removes both the attributes and the children.
    s1.RemoveAllAttributes();
    EXPECT_EQ(s1.GetElement()->FirstAttribute(), nullptr);
    EXPECT_TRUE(s1.FirstChild().IsValid());
    s1.SetInt("c", 3);
    s1.Clear();
    EXPECT_EQ(s1.GetElement()->FirstAttribute(), nullptr);
    EXPECT_TRUE(s1.FirstChild().IsNull());

    // Only a direct child is removed; a grandchild or an element of another
    // document is left where it is.
    engXmlElement inner = s1.AddChild("inner");
    // inner hangs under s1, making it a grandchild of root, so it stays attached to s1.
    root.RemoveChild(inner);
    EXPECT_EQ(inner.GetElement()->Parent(), s1.GetElement());
    engXml other;
    engXmlElement stranger = other.SetRoot("other").AddChild("s000");
    // stranger belongs to the other document and stays there; root's first child is still s000.
    root.RemoveChild(stranger);
    EXPECT_TRUE(other.GetRoot().FirstChild().IsValid());
    EXPECT_STREQ(root.FirstChild().GetName(), "s000");

    // Once the direct child s000 is removed, s001 becomes first.
    root.RemoveChild(s0);
    EXPECT_STREQ(root.FirstChild().GetName(), "s001");
}

// Save writes TinyXML's file layout: four-space indentation, ' />' for empty elements, and
// attributes in the order they were set. The old 'old' content is fully replaced.
TEST_F(XmlTest, SaveWritesTheDocumentAndReplacesTheOldFile) {
    engXml xml;
    engXmlElement profile = xml.SetRoot("profiles").AddChild("profile");
    profile.SetString("name", "Ann");
    profile.SetInt("money", 1500);
    const fs::path file = dir / "profiles.xml";
    WriteFile(file, "old");
    ASSERT_TRUE(xml.Save(file.wstring()));
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
              "<profiles>\n"
              "    <profile name=\"Ann\" money=\"1500\" />\n"
              "</profiles>\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    // Mixed text and elements come out as TinyXML prints them to a file.
    engXml mixed;
    ASSERT_TRUE(mixed.Parse("<r><x>text<y/>more</x></r>"));
    // The const char* overload writes the same file again. Text and element children of <x> are
    // printed on separate lines.
    ASSERT_TRUE(mixed.Save(file.string().c_str()));
    EXPECT_EQ(ReadFile(file), "<r>\n    <x>text\n        <y />more\n    </x>\n</r>\n");
}

// Two hundred children make the document far longer than the 64-byte cap set below, so the write
// must fail partway.
TEST_F(XmlTest, FailedSaveKeepsTheOldFile) {
    const fs::path file = dir / "profiles.xml";
    const std::string old = "<?xml version=\"1.0\"?>\n<profiles><profile name=\"Ann\"/></profiles>\n";
    WriteFile(file, old);

    engXml xml;
    engXmlElement root = xml.SetRoot("profiles");
    for (int i = 0; i < 200; ++i) root.AddChild("profile").SetInt("money", i);

    // A full disk: writes past 64 bytes fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding RLIMIT_FSIZE makes the write return an error instead of
    // killing the test process. The limit and the handler are restored before any check that
    // follows Save.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, which needs no privilege and can be raised back to the saved
    // value.
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = xml.Save(file.string());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    // The old file is intact byte for byte, and the failed temporary is gone.
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    // A folder that does not exist: nothing is written anywhere.
    EXPECT_FALSE(xml.Save((dir / "nofolder" / "x.xml").string()));
    EXPECT_FALSE(fs::exists(dir / "nofolder"));
    // An empty path fails as well.
    EXPECT_FALSE(xml.Save(""));
}

// Tens of thousands of levels overflowed the stack in the parser and in the
// loaders above it: such a text is refused before parsing.
TEST_F(XmlTest, DeeplyNestedTextIsRefused) {
    // Besides the '>' inside each value, the comment holds '<b>' tags that open no elements. Depth
    // must therefore come from real element nesting, not from counting brackets.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<a k=\"x>y\">";  // a '>' inside a value is no tag end
            close += "</a>";
        }
        return open + "<!-- <b><b><b> -->" + close;
    };
    engXml xml;
    // One hundred levels parse. 257 is one past the 256 named in the log, and it fails with the
    // same line as 50000 levels.
    EXPECT_TRUE(xml.Parse(nested(100).c_str()));
    for (const std::string& text : {nested(50000), nested(257)}) {
        engine.debugLines.clear();
        EXPECT_FALSE(xml.Parse(text.c_str()));
        EXPECT_FALSE(xml.IsParsed());
        EXPECT_TRUE(Logged(L"e engXml::Parse() Elements nested deeper than 256 levels: refused"));
    }
}

// A huge broken file is reported in part, not copied whole.
TEST_F(XmlTest, ParseReportOfAHugeFileIsCut) {
    // About 4 MiB of valid items ends in an unfinished tag, so the error lies at the very end of
    // the text.
    std::string text = "<root>\n";
    while (text.size() < 4 * 1024 * 1024) text += "<item name=\"a line of a big file\" value=\"1\"/>\n";
    text += "<broken";
    engXml xml;
    EXPECT_FALSE(xml.Parse(text.c_str()));
    std::string report;
    // The report is found by its path in the fake's files. A size between 200 and 400 KiB, plus
    // the closing marker, shows the listing was truncated.
    for (const auto& [path, bytes] : engine.files)
        if (path.find(L"_temp/pe") != std::wstring::npos) report = bytes;
    EXPECT_LT(report.size(), 400u * 1024);
    EXPECT_GT(report.size(), 200u * 1024);
    EXPECT_NE(report.find("(the rest of the text is left out)\n------------------ text end"), std::string::npos);
}

// Relative names are written to the user directory; a ".tmp" left by a killed
// save goes at the next save or load of that file.
TEST_F(XmlTest, SavePathsAndLeftoverTemporaries) {
    engXml xml;
    xml.SetRoot("options").SetInt("v", 1);
    const std::string wd = fs::current_path().string();
    // A stale temporary from an interrupted save, named by appending '.tmp' to the target.
    WriteFile(dir / "options.xml.tmp", "<options v=\"half");
    ASSERT_TRUE(xml.Save("options.xml"));
    // The relative name is written in the user directory, not in the working directory.
    EXPECT_FALSE(fs::exists(fs::path(wd) / "options.xml"));
    EXPECT_NE(ReadFile(dir / "options.xml").find("<options v=\"1\" />"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "options.xml.tmp"));

    // One absolute path and one relative name are loaded from the fake's files, and each load
    // clears its stale '.tmp' on disk. The log gives the resolved path in the user directory.
    for (const fs::path& stale : {dir / "profiles.xml.tmp", dir / "x.xml.tmp"}) WriteFile(stale, "half");
    engine.files[(dir / "profiles.xml").wstring()] = "<profiles/>";
    engine.files[L"x.xml"] = "<x a='1'/>";
    EXPECT_TRUE(xml.Load((dir / "profiles.xml").string()));
    EXPECT_TRUE(xml.Load(L"x.xml"));
    EXPECT_FALSE(fs::exists(dir / "profiles.xml.tmp"));
    EXPECT_FALSE(fs::exists(dir / "x.xml.tmp"));
    EXPECT_TRUE(Logged(L"engXml: removed the unfinished save '" + dir.wstring() + L"/x.xml.tmp'"));
}

// Two copies of the game on one user directory: a temporary file of a process
// that still runs is its save in progress and stays; one of a process that
// has ended is a leftover and goes.
TEST_F(XmlTest, TheSaveInProgressOfAnotherProcessIsLeftAlone) {
    // The pipe keeps the first child alive until the parent closes its write end, so that pid
    // names a running process.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        close(gate[1]);
        char c;
        (void)!read(gate[0], &c, 1);
        _exit(0);
    }
    close(gate[0]);
    // The second child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    // Reaping with waitpid makes sure the pid no longer belongs to a live process when its
    // temporary is judged.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);

    // Temporaries carry the saving process's pid: 'options.xml.<pid>.tmp'.
    const fs::path running = dir / ("options.xml." + std::to_string(other) + ".tmp");
    const fs::path leftover = dir / ("options.xml." + std::to_string(ended) + ".tmp");
    WriteFile(running, "<options v=\"being written");
    WriteFile(leftover, "<options v=\"half");
    engXml xml;
    xml.SetRoot("options").SetInt("v", 1);
    ASSERT_TRUE(xml.Save("options.xml"));
    // Load reads from the fake's files, yet it too removes the leftover on disk.
    engine.files[(dir / "options.xml").wstring()] = "<options v='1'/>";
    EXPECT_TRUE(xml.Load((dir / "options.xml").string()));
    EXPECT_EQ(ReadFile(running), "<options v=\"being written");
    EXPECT_FALSE(fs::exists(leftover));
    // TempPathOf resolves the relative name into the user directory and inserts this process's
    // pid.
    EXPECT_EQ(engXml::TempPathOf("options.xml"), (dir / ("options.xml." + std::to_string(getpid()) + ".tmp")).string());
    EXPECT_FALSE(fs::exists(engXml::TempPathOf("options.xml"))) << "this process's own went with its rename";

    // Closing the write end gives the child end-of-file, so it exits. Once it is reaped, the next
    // Save treats its temporary as a leftover.
    close(gate[1]);
    ASSERT_EQ(waitpid(other, nullptr, 0), other);
    ASSERT_TRUE(xml.Save("options.xml"));
    EXPECT_FALSE(fs::exists(running)) << "left behind once its process ended";
}

// A damaged file read again and again is reported once; another text gets a
// report of its own.
TEST_F(XmlTest, TheSameBrokenTextIsReportedOnce) {
    // Collects the report paths currently stored in the fake's files.
    auto reports = [&] {
        std::vector<std::wstring> found;
        for (const auto& [path, bytes] : engine.files)
            if (path.find(L"_temp/pe") != std::wstring::npos) found.push_back(path);
        return found;
    };
    const size_t before = reports().size();
    engXml xml;
    // Three failures on identical text add a single report, and each failure still logs that
    // report's path.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(xml.Parse("<profiles><profile name='Ann'"));
    ASSERT_EQ(reports().size(), before + 1);
    const std::wstring first = reports().back();
    int pointing = 0;
    for (const auto& line : engine.debugLines) pointing += line.find(L"Details stored at '" + first + L"'") != std::wstring::npos;
    EXPECT_EQ(pointing, 3) << "every failure still says where its report is";
    // Changing one name makes a different text, which counts as new.
    EXPECT_FALSE(xml.Parse("<profiles><profile name='Bob'"));
    EXPECT_EQ(reports().size(), before + 2);
}

// A path cut by the 512-unit conversion buffers would name another file.
TEST_F(XmlTest, OverlongPathsAreRefused) {
    // The 600-character name pushes the path well past 511. cutName is what truncation to 511
    // units would yield, and a file planted under it would let a truncating reader succeed.
    const std::string longName = (dir / std::string(600, 'n')).string() + ".xml";
    const std::string cutName = longName.substr(0, 511);
    engine.files[engine::Utf8ToWide(cutName)] = "<wrong file='1'/>";
    engXml xml;
    xml.SetRoot("r");
    // Save, Load, engFile::Open and FileExists all refuse the path. The log shows its first 60
    // characters followed by '...'.
    EXPECT_FALSE(xml.Save(engine::Utf8ToWide(longName)));
    EXPECT_FALSE(xml.Load(longName));
    engFile file;
    EXPECT_FALSE(file.Open(longName.c_str(), engFile::READ));
    EXPECT_FALSE(engFileSystem::Instance()->FileExists(longName));
    EXPECT_TRUE(Logged(L"Path longer than 511 characters refused: '" + engine::Utf8ToWide(longName.substr(0, 60)) + L"...'"));
    // The scratch directory starts empty, so any entry means something was written.
    for (const auto& entry : fs::directory_iterator(dir)) ADD_FAILURE() << "written: " << entry.path();
}

}  // namespace

// The same paths over the real headless engine: UTF-8 conversion, the user
// directory and its files.
namespace {

// Uses the real headless engine and points g_engine at it for each test. SetUp runs the base first
// so engine exists, and TearDown restores g_engine before the base tears down.
class XmlEngineTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        saved = g_engine;
        g_engine = engine;
    }
    void TearDown() override {
        g_engine = saved;
        support::EngineFixture::TearDown();
    }
    // The g_engine value from before the test, put back in TearDown.
    IEngine* saved = nullptr;
};

// Wide text with U+00EB and U+4E2D goes through UTF-8 both ways. 0.7f must read back bit for bit,
// and the colour keeps its alpha of 4.
TEST_F(XmlEngineTest, SavedDocumentLoadsBackThroughTheEngine) {
    const std::string path = ScratchDir() + "options.xml";
    engXml xml;
    engXmlElement root = xml.SetRoot("options");
    root.SetWString("player", L"Zo\xeb \x4e2d");
    root.SetFloat("musicVol", 0.7f);
    root.SetColor("tint", TBaseColor<int>{1, 2, 3, 4});
    ASSERT_TRUE(xml.Save(path));

    engXml back;
    ASSERT_TRUE(back.Load(path));
    const engXmlElement r = back.GetRoot();
    const wchar_t* player = r.GetWString("player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(std::wstring(player), L"Zo\xeb \x4e2d");
    float volume = 0.0f;
    EXPECT_TRUE(r.GetFloat("musicVol", volume));
    EXPECT_EQ(volume, 0.7f);
    TBaseColor<int> tint;
    EXPECT_TRUE(r.GetColor("tint", tint));
    EXPECT_EQ(tint, (TBaseColor<int>{1, 2, 3, 4}));
}

// The layout editor saves into the game's data: the engine finds the new
// file at once, in any letter case, though it listed that folder before.
TEST_F(XmlEngineTest, DocumentSavedIntoTheResourcesIsFoundAtOnce) {
    // The scratch directory becomes the resource directory. The lookups below run while no Layouts
    // folder exists, and after Save the same lookups must succeed with no rescan requested.
    const std::string res = ScratchDir();
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(res).c_str());
    engXml xml;
    EXPECT_FALSE(engFileSystem::Instance()->FileExists("layouts/new.xml"));
    EXPECT_FALSE(xml.Load("layouts/new.xml"));
    fs::create_directories(res + "Layouts");

    xml.SetRoot("layout").SetInt("size", 7);
    ASSERT_TRUE(xml.Save(res + "Layouts/New.xml"));
    EXPECT_TRUE(engFileSystem::Instance()->FileExists("layouts/new.xml"));
    engXml back;
    // Folder, file name and extension all differ in case from 'Layouts/New.xml'.
    ASSERT_TRUE(back.Load("LAYOUTS/new.XML"));
    int size = 0;
    EXPECT_TRUE(back.GetRoot().GetInt("size", size));
    EXPECT_EQ(size, 7);
}

// Attribute texts of any length come back whole, in one-byte and in
// many-byte characters, written and read.
TEST_F(XmlEngineTest, LongAttributeTextsRoundTripWhole) {
    // Lengths straddle 511 and 512 and go far past them. U+4E2D takes three UTF-8 bytes and
    // U+1F600 four, so the last two names become 2100 and 2400 bytes.
    const std::string path = ScratchDir() + "long.xml";
    const std::wstring names[] = {std::wstring(511, L'a'), std::wstring(512, L'b'), std::wstring(3000, L'c'),
                                  std::wstring(700, L'\x4e2d'), std::wstring(600, L'\x1F600')};
    engXml xml;
    engXmlElement root = xml.SetRoot("profiles");
    for (const std::wstring& name : names) root.AddChild("profile").SetWString("name", name);
    ASSERT_TRUE(xml.Save(path));

    engXml back;
    ASSERT_TRUE(back.Load(path));
    size_t i = 0;
    for (engXmlElement e = back.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSiblingNamed("profile")) {
        // Guards the indexing below in case more profiles come back than were written.
        ASSERT_LT(i, std::size(names));
        const wchar_t* name = e.GetWString("name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::wstring(name), names[i]) << "profile " << i;
        ++i;
    }
    // The final count catches profiles lost in the round trip.
    EXPECT_EQ(i, std::size(names));
}

// The limit counts characters: a path of many-byte characters that fits opens.
TEST_F(XmlEngineTest, LongPathOfManyByteCharactersLoads) {
    // Each folder is 80 three-byte characters plus a slash. Four of them add 964 bytes but only
    // 324 characters to the scratch prefix, which keeps the character count within the limit.
    std::string path = ScratchDir();
    for (int i = 0; i < 4; ++i) path += engine::WideToUtf8(std::wstring(80, L'\x4e2d')) + "/";
    std::filesystem::create_directories(path);
    path += "deep.xml";
    ASSERT_GT(path.size(), 900u);
    engXml xml;
    xml.SetRoot("deep");
    ASSERT_TRUE(xml.Save(path));
    EXPECT_TRUE(xml.Load(path));
}

TEST_F(XmlEngineTest, ParseReportLandsInTheUserDirectory) {
    // Other tests may write reports at the same time: find ours by its text.
    const std::string path = ScratchDir() + "broken.xml";
    // The unusual element name identifies this test's report among others in the shared _temp
    // folder.
    support::WriteFile(path, "<a>\n<xmlEngineReport></a>\n");
    const fs::path reports = fs::path(UserDir()) / "_temp";
    auto ourReports = [&] {
        std::vector<std::pair<fs::path, std::string>> found;
        std::error_code ec;
        // With the error_code overload, a missing _temp yields no entries instead of throwing.
        for (const auto& entry : fs::directory_iterator(reports, ec)) {
            std::string report = XmlTest::ReadFile(entry.path());
            if (report.find("002: <xmlEngineReport></a>\n") != std::string::npos) found.emplace_back(entry.path(), report);
        }
        return found;
    };
    // Old reports with this text are deleted first, so exactly one new one is expected.
    for (const auto& [stale, text] : ourReports()) fs::remove(stale);  // from earlier runs

    engXml xml;
    EXPECT_FALSE(xml.Load(path));
    std::vector<std::string> ours;
    for (const auto& [file, text] : ourReports()) ours.push_back(text);
    ASSERT_EQ(ours.size(), 1u);
    // rfind at position 0 checks that the report starts with "Parse error '".
    EXPECT_EQ(ours[0].rfind("Parse error '", 0), 0u) << ours[0];
    EXPECT_NE(ours[0].find("001: <a>\n"), std::string::npos) << ours[0];
}

}  // namespace

/*
 * Exercises engImageManager, engImage and engImagePack against real picture files and a headless
 * renderer. Loading registers an image with the manager but does not acquire it. Acquire, a draw
 * or a whole-picture operation takes one use and creates the texture, and each Unacquire gives one
 * back until the handle returns to -1. Packs read a .xml or .txt description beside a picture and
 * cut that one picture into engImagePart frames. Those frames stay registered with the manager
 * until the pack is destroyed. Each test gets its own fixture, so manager counts start from zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ImageTestSupport.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "layout/ImagePack.h"

using imgtest::HeadlessTest;
using imgtest::LogCapture;

namespace {

// The manager is a member, so every TEST_F starts with no registered images, which the count
// checks rely on.
class ImageTest : public HeadlessTest {
protected:
    engImageManager manager;
};

// One spelling of a picture's name, with the pixel size it must report once acquired.
struct Spelling {
    const wchar_t* name;
    int width, height;
};

} // namespace

TEST_F(ImageTest, FindsPicturesByEverySpellingOfTheirName)
{
    // The first four spell the same 32 by 32 cursor with a doubled slash, an extension and other
    // letter case; the box entries use backslashes.
    const Spelling cases[] = {
        {L"gfx/cursor", 32, 32},           {L"gfx//cursor", 32, 32},
        {L"gfx/cursor.png", 32, 32},       {L"GFX/Cursor", 32, 32},
        {L"gfx\\Game_UI\\box", 56, 59},    {L"gfx/Game_UI/box.png", 56, 59},
        {L"gfx/UI/common/btn_hover", 160, 48},
    };
    // Capturing for the whole loop lets the final check prove that no spelling logged anything.
    LogCapture log;
    for (const Spelling& c : cases) {
        // The trace takes a narrow string, so each wide character is narrowed one by one; these
        // names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        engImage* image = manager.LoadImage(c.name, nullptr);
        ASSERT_TRUE(image->IsLoaded());
        EXPECT_EQ(image->GetName(), c.name) << "the name is kept as given";
        ASSERT_TRUE(image->Acquire());
        EXPECT_EQ(image->GetSize().x, c.width);
        EXPECT_EQ(image->GetSize().y, c.height);
    }
    EXPECT_TRUE(log.lines.empty());
    // Repeated names still add one registered image per LoadImage call, so the count is seven, not
    // three.
    EXPECT_EQ(manager.GetImageCount(), std::size(cases));
}

TEST_F(ImageTest, BackslashNameFindsAnUnderscoredFile)
{
    // The copy is named with a leading underscore, while the lookup below names it without one.
    CopyRes("gfx/cursor.png", "_arrow.png");
    std::wstring dir = ScratchW("");
    // ScratchW("") ends in a separator; dropping it and appending a backslash puts the last name
    // part after a backslash, which this test expects to reach _arrow.png.
    std::wstring name = dir.substr(0, dir.size() - 1) + L"\\arrow";
    engImage* image = manager.LoadImage(name, nullptr);
    ASSERT_TRUE(image->IsLoaded());
    ASSERT_TRUE(image->Acquire());
    EXPECT_EQ(image->GetSize().x, 32);
}

TEST_F(ImageTest, MissingPictureIsLoggedAndDrawsNothing)
{
    LogCapture log;
    engImage* image = manager.LoadImage(L"gfx/no_such_picture", nullptr);
    // A missing file still yields an image object, so callers need not test for null.
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_TRUE(image->IsManaged()) << "registered even when missing";
    EXPECT_EQ(log.Count(L"can't load 'gfx/no_such_picture' image", LOG_WARNING), 1);
    EXPECT_FALSE(image->Acquire());
    EXPECT_FALSE(image->DrawXY(10, 10, 0));
    EXPECT_EQ(image->GetTexture(), -1);
}

TEST_F(ImageTest, UseCountKeepsTheTextureUntilTheLastUnacquire)
{
    engImage* image = manager.LoadImage(L"gfx/cursor", nullptr);
    EXPECT_EQ(image->GetPixel(5, 10), TBaseColor<int>(0, 0, 0, 0)) << "never acquired";
    // Each draw takes its own use, so two draws leave a count of two.
    ASSERT_TRUE(image->DrawXY(0, 0, 0));
    ASSERT_TRUE(image->DrawXY(0, 0, 0));
    EXPECT_EQ(image->GetUseCount(), 2);
    // One release still leaves a use, so the texture and its pixels stay.
    image->Unacquire();
    EXPECT_TRUE(image->IsAcquired());
    EXPECT_GE(image->GetTextureHandle(), 0);
    // The arrow's white body.
    const TBaseColor<int> body = image->GetPixel(4, 12);
    EXPECT_EQ(body.a, 255);
    EXPECT_GT(body.r, 200);
    // The last release frees the texture, and pixel reads go back to transparent black.
    image->Unacquire();
    EXPECT_FALSE(image->IsAcquired());
    EXPECT_EQ(image->GetTextureHandle(), -1);
    EXPECT_EQ(image->GetPixel(4, 12), TBaseColor<int>(0, 0, 0, 0));

    // The test expects ReacquireAll to bring this image back even though its own count had already
    // reached zero.
    manager.UnacquireAll();
    EXPECT_FALSE(image->IsAcquired());
    manager.ReacquireAll();
    EXPECT_TRUE(image->IsAcquired());
}

TEST_F(ImageTest, BlankImagesAreCreatedFilledAndCopied)
{
    // A zero size gives an image that reports not loaded.
    engImage* none = manager.CreateImage(0, 0);
    EXPECT_FALSE(none->IsLoaded());
    engImage* a = manager.CreateImageXY(engPoint{8, 8});
    engImage* b = manager.CreateImage(8, 8);
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_EQ(a->GetPixel(1, 1), TBaseColor<int>(0, 0, 0, 0));
    ASSERT_TRUE(a->Fill(TBaseColor<int>(200, 10, 20, 255)));
    EXPECT_EQ(a->GetPixel(7, 7), TBaseColor<int>(200, 10, 20, 255));
    // The 2 by 2 source block lands at (2,2) in b, covering up to (3,3); (4,4) lies just outside
    // it.
    ASSERT_TRUE(a->CopyTo(2, 2, b, engRect{0, 0, 2, 2}));
    EXPECT_EQ(b->GetPixel(3, 3), TBaseColor<int>(200, 10, 20, 255));
    EXPECT_EQ(b->GetPixel(4, 4), TBaseColor<int>(0, 0, 0, 0));
}

// A named picture knows its size only once acquired: the whole-picture forms
// must acquire first and then take the size, with one use each.
TEST_F(ImageTest, WholePictureFillAndCopyOfAPictureNotYetDrawn)
{
    engImage* painted = manager.LoadImage(L"gfx/cursor", nullptr);
    ASSERT_FALSE(painted->IsAcquired());
    ASSERT_TRUE(painted->Fill(TBaseColor<int>(10, 200, 30, 255)));
    EXPECT_EQ(painted->GetUseCount(), 1);
    // (31,31) is the last pixel of the 32 by 32 cursor, so the fill covered the whole picture.
    EXPECT_EQ(painted->GetPixel(31, 31), TBaseColor<int>(10, 200, 30, 255));

    // A second load of the same file is its own unacquired image, so the copy below must acquire
    // it itself.
    engImage* arrow = manager.LoadImage(L"gfx/cursor", nullptr);
    engImage* canvas = manager.CreateImage(40, 40);
    ASSERT_FALSE(arrow->IsAcquired());
    ASSERT_TRUE(arrow->CopyAllTo(0, 0, canvas));
    EXPECT_EQ(arrow->GetUseCount(), 1);
    EXPECT_EQ(canvas->GetPixel(4, 12).a, 255) << "the arrow's body arrived";
    // (35,35) on the 40 by 40 canvas lies past the 32-pixel arrow and stays clear.
    EXPECT_EQ(canvas->GetPixel(35, 35), TBaseColor<int>(0, 0, 0, 0));
}

TEST_F(ImageTest, ManagerReleasesByIdDeletesAndClears)
{
    engImage* a = manager.LoadImage(L"gfx/cursor", nullptr);
    engImage* b = manager.LoadImage(L"gfx/cursor", nullptr);
    engImage* c = manager.LoadImage(L"gfx/cursor", nullptr);
    // a and c share id 7 while b has none.
    a->SetId(7);
    c->SetId(7);
    ASSERT_TRUE(a->Acquire());
    // Releasing by id takes a and c out of the manager and empties them, even though a was
    // acquired; only b remains.
    manager.ReleaseById(7);
    EXPECT_EQ(manager.GetImageCount(), 1u);
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_FALSE(a->IsManaged());
    EXPECT_EQ(a->GetTextureHandle(), -1);
    EXPECT_TRUE(a->GetName().empty());
    EXPECT_TRUE(b->IsLoaded());
    // Released images left the manager; their owner deletes them.
    delete a;
    delete c;

    // Release of a managed image goes through its manager.
    b->Release();
    EXPECT_EQ(manager.GetImageCount(), 0u);
    delete b;

    engImage* d = manager.CreateImage(4, 4);
    // DeleteImage takes the pointer's address so it can null the caller's variable.
    manager.DeleteImage(&d);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(manager.GetImageCount(), 0u);

    manager.LoadImage(L"gfx/cursor", nullptr)->Acquire();
    manager.CreateImage(2, 2);
    // Clear drops acquired and blank images alike.
    manager.Clear();
    EXPECT_EQ(manager.GetImageCount(), 0u);
}

TEST_F(ImageTest, CopiesShareTheHandleWithoutFreeingIt)
{
    engImage* image = manager.LoadImage(L"gfx/cursor", nullptr);
    ASSERT_TRUE(image->Acquire());
    {
        // The copy holds the same handle; when it leaves scope the texture must survive, as the
        // pixel read through the original shows.
        engImage copy(*image);
        EXPECT_EQ(copy.GetTextureHandle(), image->GetTextureHandle());
    }
    EXPECT_EQ(image->GetPixel(4, 12).a, 255) << "the copy's end left the texture alone";
}

TEST_F(ImageTest, TextPackIsAStripOfFrames)
{
    CopyRes("gfx/UI/common/btn.png", "strip.png");
    // The first line gives frame width, frame height and frame count; the second line adds no
    // frames.
    Write("strip.txt", "32 48 4\nignored\n");
    std::unique_ptr<engImagePack> pack(manager.LoadPack(ScratchW("strip")));
    ASSERT_TRUE(pack->IsLoaded());
    EXPECT_EQ(pack->GetImageName(), ScratchW("strip"));
    // With no time given in the text file, the frame time is one sixth of a second.
    EXPECT_FLOAT_EQ(pack->GetFrameTime(), 1.0f / 6.0f);
    ASSERT_EQ(pack->GetFrameCount(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* frame = dynamic_cast<engImagePart*>(pack->GetFrame(i));
        ASSERT_NE(frame, nullptr);
        // Frames run left to right along the top row, so frame i starts at x = 32 * i.
        EXPECT_EQ(frame->GetRect().x, 32 * i);
        EXPECT_EQ(frame->GetRect().y, 0);
        EXPECT_EQ(frame->GetRect().w, 32);
        EXPECT_EQ(frame->GetRect().h, 48);
        EXPECT_TRUE(frame->IsAcquired());
    }
    EXPECT_EQ(pack->GetFrame(4), nullptr);
    EXPECT_EQ(pack->GetFrame(-1), nullptr);
    EXPECT_EQ(manager.GetImageCount(), 4u) << "frames stay registered with the manager";
    // Destroying the pack unregisters all four frames.
    pack.reset();
    EXPECT_EQ(manager.GetImageCount(), 0u);
}

TEST_F(ImageTest, PackFramesShareOnePicture)
{
    CopyRes("gfx/UI/common/btn.png", "strip.png");
    Write("strip.txt", "32 48 4\n");
    std::unique_ptr<engImagePack> pack(manager.LoadPack(ScratchW("strip")));
    ASSERT_EQ(pack->GetFrameCount(), 4);
    ASSERT_TRUE(pack->Acquire());
    int w = 0, h = 0;
    ASSERT_TRUE(g_engine->GetTextureSize(pack->GetFrame(0)->GetTextureHandle(), &w, &h));
    // Texture memory equals one w by h texture at four bytes a pixel, so all frames draw from one
    // shared texture.
    EXPECT_EQ(g_engine->GetInt(ENG_INT_TEXTURE_BYTES), w * h * 4) << "one picture, not one per frame";
    // Each frame still draws its own cell and can be let go on its own.
    pack->GetFrame(1)->Unacquire();
    EXPECT_FALSE(pack->GetFrame(1)->IsAcquired());
    EXPECT_TRUE(pack->GetFrame(2)->IsAcquired());
    EngineColor c;
    // The pixel is read in whole-texture coordinates: (40,10) lies in frame 1's cell yet is
    // readable through frame 2's handle.
    EXPECT_TRUE(g_engine->GetPixel(pack->GetFrame(2)->GetTextureHandle(), 40, 10, &c));
}

TEST_F(ImageTest, XmlPackTakesEveryChildWithAValidRect)
{
    CopyRes("gfx/UI/common/btn.png", "sheet.png");
    Write("anim.xml", "<pack image=\"" + Scratch("sheet") +
                          "\" frameTime=\"0.05\">"
                          "<a rect=\"0|0|16|16\"/><b rect=\"1|2|3\"/><c/><frame rect=\"16|8|16|24\"/></pack>");
    std::unique_ptr<engImagePack> pack(manager.LoadPack(ScratchW("anim")));
    ASSERT_TRUE(pack->IsLoaded());
    EXPECT_FLOAT_EQ(pack->GetFrameTime(), 0.05f);
    ASSERT_EQ(pack->GetFrameCount(), 2);
    auto* second = dynamic_cast<engImagePart*>(pack->GetFrame(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRect().x, 16);
    EXPECT_EQ(second->GetRect().h, 24);
    // An acquired part reports the whole texture's width, 160, not its 16-pixel cell.
    EXPECT_EQ(second->GetSize().x, 160) << "an acquired part reports the whole texture";
}

TEST_F(ImageTest, PackFallsBackToTextAndRefusesBadStrips)
{
    CopyRes("gfx/cursor.png", "fallback.png");
    // The XML's only rect is invalid, so it yields no frames and the loader falls back to
    // fallback.txt.
    Write("fallback.xml", "<pack image=\"gfx/cursor\"><a rect=\"bad\"/></pack>");
    Write("fallback.txt", "8 8 2");
    std::unique_ptr<engImagePack> pack(manager.LoadPack(ScratchW("fallback")));
    ASSERT_TRUE(pack->IsLoaded());
    EXPECT_EQ(pack->GetFrameCount(), 2);
    // The image name follows the text file's base, not the XML's image attribute.
    EXPECT_EQ(pack->GetImageName(), ScratchW("fallback"));

    // Two numbers only, a zero height, a negative width, non-numbers and an empty file are each
    // refused.
    const char* bad[] = {"8 8", "8 0 3", "-8 8 3", "a b c", ""};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        Write("bad.txt", line);
        std::unique_ptr<engImagePack> badPack(manager.LoadPack(ScratchW("bad")));
        EXPECT_FALSE(badPack->IsLoaded());
        EXPECT_EQ(badPack->GetFrameCount(), 0);
        EXPECT_EQ(badPack->GetFrame(0), nullptr);
    }
    // Refused packs register nothing, so only the two fallback frames remain.
    EXPECT_EQ(manager.GetImageCount(), 2u);
}

// A damaged frame count took seconds and hundreds of megabytes (or hung): the
// strip ends where its picture does, with a log line.
TEST_F(ImageTest, StripFrameCountEndsWithThePicture)
{
    // Expected counts follow 160 / width: width 4 allows 40 frames, width 32 exactly 5, and a
    // 200-wide frame keeps one with a warning.
    CopyRes("gfx/UI/common/btn.png", "strip.png");  // 160 pixels wide
    struct Case {
        const char* line;
        int frames;
        bool logged;
    } cases[] = {
        {"4 5 31265", 40, true}, {"4 5 2000000000", 40, true}, {"32 48 5", 5, false}, {"200 48 3", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Write("strip.txt", c.line);
        LogCapture log;
        std::unique_ptr<engImagePack> pack(manager.LoadPack(ScratchW("strip")));
        ASSERT_TRUE(pack->IsLoaded());
        EXPECT_EQ(pack->GetFrameCount(), c.frames);
        bool cut = false;
        // A case counts as cut only when a warning names the final frame count.
        for (const auto& [text, type] : log.lines)
            cut |= type == LOG_WARNING && text.find(L"frames cut to " + std::to_wstring(c.frames)) != std::wstring::npos;
        EXPECT_EQ(cut, c.logged);
    }
    // Without a picture to measure, the widest texture bounds it.
    Write("nopic.txt", "4096 8 2000000000");
    std::unique_ptr<engImagePack> blind(manager.LoadPack(ScratchW("nopic")));
    // Four frames of 4096 pixels span 16384 pixels, the bound used when no picture is found.
    EXPECT_EQ(blind->GetFrameCount(), 4);
}

TEST_F(ImageTest, RasterisedPicturesAppearInACapture)
{
    engImage* button = manager.LoadImage(L"gfx/UI/common/btn", nullptr);
    engImage* cursor = manager.LoadImage(L"gfx//cursor", nullptr);
    const engine::test::Frame frame = engine::test::RenderOnce([&] {
        g_engine->SetColor(255, 255, 255, 255);
        // The button is centred on (300,200); (300,210) falls on its face and (300,240), 40 pixels
        // below centre, is expected outside it.
        button->DrawRotated(300, 200, 0, 0); // centred
        // The cursor's top left sits at (600,400), so (604,412) is its pixel (4,12), the white
        // body sampled earlier, and (625,402) lies to the arrow's right.
        cursor->DrawXY(600, 400, 0);         // top-left
    });
    // Middle of the button: its blue face. Outside it: the cleared black.
    const EngineColor face = frame.At(300, 210);
    EXPECT_GT(face.b, 100);
    EXPECT_GT(face.b, face.r);
    const EngineColor outside = frame.At(300, 240);
    EXPECT_LT(outside.r + outside.g + outside.b, 30);
    // The arrow's body just inside its tip, nothing to its right.
    const EngineColor arrow = frame.At(604, 412);
    EXPECT_GT(arrow.r, 200);
    const EngineColor beside = frame.At(625, 402);
    EXPECT_LT(beside.r + beside.g + beside.b, 30);
}

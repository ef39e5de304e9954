/*
 * Builds an animation from a description file: each frame is an engImagePart of the same picture,
 * loaded and registered through the manager. The pack's own acquired flag makes Acquire and
 * Unacquire add or take one use per frame only once, and Release deletes the frames through the
 * manager so none stays registered.
 */
#include "layout/ImagePack.h"

#include <algorithm>

#include "app/Engine.h"
#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "layout/ImageManager.h"

namespace {

// The widest strip a texture can hold, when the picture cannot be measured.
constexpr int kMaxStripWidth = 16384;

// Loads the picture into a separate texture just to read its width and frees it again; a picture
// that cannot be loaded or measured counts as the widest strip.
int PictureWidth(const std::wstring& name) {
    int width = 0, height = 0;
    const int texture = g_engine ? g_engine->LoadTexture(name.c_str()) : -1;
    if (texture < 0)
        return kMaxStripWidth;
    if (!g_engine->GetTextureSize(texture, &width, &height) || width <= 0)
        width = kMaxStripWidth;
    g_engine->ReleaseTexture(texture);
    return std::min(width, kMaxStripWidth);
}

}  // namespace

engImagePack::~engImagePack() { Release(); }

bool engImagePack::Init()
{
    frameTime = 1.0f / 6.0f;
    // ReadXml also reports failure when the XML yields no frames, so the text file is tried then;
    // each reader calls Release first, so the fallback starts with no frames.
    if (!ReadXml(filePath + L".xml"))
        ReadTxt(filePath + L".txt");
    return loaded != 0;
}

void engImagePack::Release()
{
    // Frames are deleted, not only released: nothing else holds them.
    for (Frame& f : frames) {
        if (manager)
            manager->DeleteImage(&f.image);
        else
            delete f.image;
    }
    frames.clear();
    imageName.clear();
    loaded = 0;
    acquired = 0;
}

void engImagePack::AddFrame(const engRect& rect)
{
    // Without a manager no frame is added and Finish leaves the pack unloaded; a frame whose
    // picture is missing is still added.
    if (!manager)
        return;
    Frame f;
    f.rect = rect;
    f.image = manager->LoadImage(imageName, &rect);
    frames.push_back(f);
}

void engImagePack::Finish() { loaded = (!imageName.empty() && !frames.empty()) ? 1 : 0; }

bool engImagePack::ReadXml(const std::wstring& path)
{
    Release();
    engXml xml;
    if (!xml.Load(path))
        return false;
    engXmlElement root = xml.GetRoot();
    if (!root.IsValid())
        return false;
    if (const wchar_t* image = root.GetWString("image"))
        imageName = image;
    root.GetFloat("frameTime", frameTime);
    if (!imageName.empty()) {
        for (engXmlElement child = root.FirstChild(); child.IsValid(); child = child.NextSibling()) {
            engRect rect;
            if (child.GetRect(rect))
                AddFrame(rect);
        }
    }
    Finish();
    return loaded != 0;
}

bool engImagePack::ReadTxt(const std::wstring& path)
{
    Release();
    engTextFile file;
    if (!file.Open(path, engFile::READ))
        return false;
    std::string line;
    file.ReadLine(line);
    std::vector<std::string> numbers;
    SplitString(line, ' ', numbers);
    if (numbers.size() < 3)
        return false;
    const int w = Platform::string_atoi(numbers[0].c_str());
    const int h = Platform::string_atoi(numbers[1].c_str());
    int count = Platform::string_atoi(numbers[2].c_str());
    if (w <= 0 || h <= 0 || count <= 0)
        return false;
    // In the text form the picture has the pack's own name.
    imageName = filePath;
    // A damaged count ("4 5 31265", or billions) would make frames far past the
    // picture's edge: the strip ends where the picture does.
    const int most = std::max(1, PictureWidth(filePath) / w);
    // With "32 48 5" and a picture 100 wide, most is 3 and the frames start at x 0, 32 and 64; the
    // max keeps one frame when a frame is wider than the picture.
    if (count > most) {
        engLog::Instance()->Write(engLogRecord(LOG_WARNING, L"engImagePack::ReadTxt() '" + path + L"': " +
                                                                IntToWideString(count) + L" frames cut to " +
                                                                IntToWideString(most)));
        count = most;
    }
    for (int i = 0; i < count; ++i)
        AddFrame(engRect{i * w, 0, w, h});
    Finish();
    return loaded != 0;
}

bool engImagePack::Acquire()
{
    if (!loaded)
        return false;
    if (acquired)
        return true;
    // The frames' own results are not checked, so a frame that fails does not stop the pack
    // counting as acquired.
    for (Frame& f : frames)
        f.image->Acquire();
    acquired = 1;
    return true;
}

bool engImagePack::Unacquire()
{
    if (!loaded || !acquired)
        return false;
    for (Frame& f : frames)
        f.image->Unacquire();
    acquired = 0;
    return true;
}

engImage* engImagePack::GetFrame(int index)
{
    // The pack acquires its frames only once, so repeated calls add no further uses to them.
    if (!Acquire() || index < 0 || index >= static_cast<int>(frames.size()))
        return nullptr;
    return frames[static_cast<size_t>(index)].image;
}

/*
 * The map editor screen. One Editor loads the levels named in levelcfg.xml, switches between
 * regimes (map pictures, stops, links, effects, screen way) by key, edits the level with the mouse
 * and saves the map under the data directory. Init must run before use: it builds the level,
 * picture and particle lists, camera and dialogs, then registers the screen. OnKey, OnMouse and
 * DrawAbove do nothing while no level exists. Edits set `modified`, and then leaving a regime or
 * switching level asks to save first. Camera changes place the stops, effect emitters and map
 * layers anew.
 */
#include "editor/Editor.h"

#include "app/FileSystem.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "board/BoardImage.h"
#include "board/EffectData.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/LevelList.h"
#include "board/Stop.h"
#include "layout/Font.h"
#include "layout/FontManager.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "world/ScreenManager.h"

namespace {

// Made on the first Instance call; only DestroyInstance deletes it.
Editor* s_editor = nullptr;

// How long a ShowMessage caption stays; OnUpdate counts it down.
constexpr float kMessageSeconds = 6.0f;

// True when text ends with tail; an empty tail always matches.
bool EndsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Steps an index through a list of `count` entries, wrapping at both ends.
int Wrap(int index, int count) {
    // An empty list gives 0. Wrap(-1, 5): in C++ -1 % 5 is -1, and adding 5 gives 4; Wrap(7, 5)
    // gives 2.
    if (count <= 0) return 0;
    index %= count;
    return index < 0 ? index + count : index;
}

}  // namespace

// Rejects a path that starts with a slash or backslash, has a drive colon in second place, or has
// a ".." component anywhere; an empty path counts as relative.
bool IsResourceRelativePath(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    // Walks the components split on either slash. start may equal size(), so a trailing empty
    // component is checked too. For "a\..\b" the components are "a", ".." and "b", and the second
    // returns false.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Narrows the path first, then applies the same rules.
bool IsResourceRelativePath(const std::wstring& path) {
    return IsResourceRelativePath(engStringUtil::Instance()->ToNarrow(path));
}

// ---------------------------------------------------------------------------
// The one editor

// Like the menus, the editor stays until the process ends: at exit the engine
// that holds its pictures is gone already.
Editor* Editor::Instance() {
    if (!s_editor) s_editor = new Editor();
    return s_editor;
}

// A later Instance call builds a fresh editor.
void Editor::DestroyInstance() {
    delete s_editor;
    s_editor = nullptr;
}

// Hides every registered screen, then shows "Editor", so the editor is the screen left shown.
void Editor::Open() {
    Editor* editor = Instance();
    editor->Show();
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show("Editor", 1, 1, 1, 1, 1);
}

// The two dialogs get this editor at construction; the rest of the setup waits for Init.
Editor::Editor() : effectDialog(this), screenWayDialog(this) {
    active = true;
    mousePassThrough = false;
}

// Unregisters the screen, then frees the level, the lists, the marker picture and the font.
Editor::~Editor() {
    ScreenManager::Instance()->Unregister("Editor");
    DeleteLevel();
    ClearLists();
    FreeBoardImage(markerImage);
    delete font;
}

// Clears every pointer into the level's content along with the level, so the hovered picture and
// the current effect cannot outlive it.
void Editor::DeleteLevel() {
    if (!level) return;
    delete level;
    level = nullptr;
    currentEffect = nullptr;
    hoveredObject = nullptr;
    effectDialog.effect = nullptr;
}

// The picture sets hold their pictures by unique_ptr, so clearing the lists frees them.
void Editor::ClearLists() {
    levelNames.clear();
    pictureSets.clear();
    particleNames.clear();
}

// Every regime and edit state is reset, so a reopened editor starts in point mode on layer 1 with
// no regime on.
void Editor::Init() {
    showStops = true;
    mapRegime = stopRegime = linkRegime = effectRegime = screenWayRegime = false;
    deleting = modified = linkMode = panning = rubberBand = false;
    pointMode = true;
    pictureIndex = 0;
    pictureSet = 0;
    layer = 1;
    draggedStop = -1;
    // -1 means no waypoint, link source, unlink source or screen-way point is chosen.
    draggedWaypoint = linkSource = unlinkSource = selectedScreenWayPoint = -1;
    message.clear();
    messageTime = 0;

    CreateStationDialogs();
    // Reopening the editor fills the lists anew rather than appending copies.
    ClearLists();
    ScanCityPictures();
    LoadLevelList();

    // Loads the first level; DeleteLevel frees any level left from an earlier Init first.
    levelIndex = 0;
    DeleteLevel();
    level = new Level();
    // Loading goes by LevelList's names, while saving goes by levelNames from levelcfg.xml.
    // levelIndex serves as the index into both.
    level->LoadMap(LevelList::Instance()->GetLevelName(0));
    level->stopsVisible = showStops;

    camera.Setup();
    ResetCamera();
    // With clamping off, the view can move past the map edges.
    camera.SetClamp(false);

    stopDialog.owner = this;
    stopDialog.editor = this;

    // particleIndex goes back to 0 with the fresh list.
    ScanParticles();

    // Calls the base LayoutWrapper::Show rather than the dialog's own Show, then updates the
    // dialog once with a zero step.
    effectDialog.LayoutWrapper::Show();
    effectDialog.Update(0.0f);

    // Every effect on every layer starts over.
    for (auto& effects : level->effectLayers)
        for (EffectData* effect : effects) effect->Restart();

    selectedPathPoint = -1;
    // A marker picture from an earlier Init is freed before the next one loads.
    FreeBoardImage(markerImage);
    markerImage = LoadBoardImage(std::string("gfx\\EditorDialogs\\waypoint"));
    camera.SetListener(this);

    // Stops are put where the camera now shows them.
    for (Stop* stop : level->stops) stop->PlaceOnScreen();

    screenWayDialog.LayoutWrapper::Show();
    // The font is made only once and kept across reopenings; the destructor deletes it.
    if (!font) font = engFontManager::Instance()->NewDefaultFontRef();
    name = "Editor";
    // Registered under the name that Open shows and the destructor unregisters.
    ScreenManager::Instance()->Register("Editor", this);
}

// One name per "level" element, in file order; its position in the list is the levelIndex that
// LevelFilePath uses.
void Editor::LoadLevelList() {
    engXml xml;
    xml.Load("levelcfg.xml");
    const engXmlElement root = xml.GetRoot();
    std::string last;
    for (engXmlElement e = root.FirstChildNamed("level"); e.IsValid(); e = e.NextSibling()) {
        e.GetString("name", last);
        levelNames.push_back(last);
    }
}

// Each folder under gfx\City is a picture set. Its png and jpg files are loaded as template
// MapObjects named "set\file".
void Editor::ScanCityPictures() {
    engFileSystem* files = engFileSystem::Instance();
    for (const std::string& folder : files->ListDirectories("gfx\\City\\*")) {
        // Skips the current and parent directory entries and the .svn folder.
        if (folder == "." || folder == ".." || folder == ".svn") continue;
        pictureSets.push_back(PictureSet{folder, {}});
    }
    for (PictureSet& set : pictureSets) {
        for (const std::string& file : files->ListFiles(("gfx\\City\\" + set.name + "\\*").c_str())) {
            if (!EndsWith(file, "png") && !EndsWith(file, "jpg")) continue;
            auto picture = std::make_unique<MapObject>();
            picture->fileName = set.name + "\\" + file;
            picture->LoadPicture();
            set.pictures.push_back(std::move(picture));
        }
    }
}

// Keeps the names of the xml files in gfx\Particles with the last four characters (".xml") cut
// off.
void Editor::ScanParticles() {
    for (const std::string& file : engFileSystem::Instance()->ListFiles("gfx\\Particles\\*"))
        if (EndsWith(file, "xml")) particleNames.push_back(file.substr(0, file.size() - 4));
    particleIndex = 0;
}

// The template picture at pictureSet and pictureIndex, or null when either index is outside its
// list, for example when there are no picture sets.
MapObject* Editor::CurrentTemplate() const {
    if (pictureSet < 0 || pictureSet >= static_cast<int>(pictureSets.size())) return nullptr;
    const auto& pictures = pictureSets[static_cast<size_t>(pictureSet)].pictures;
    if (pictureIndex < 0 || pictureIndex >= static_cast<int>(pictures.size())) return nullptr;
    return pictures[static_cast<size_t>(pictureIndex)].get();
}

// ---------------------------------------------------------------------------
// Levels, camera and saving

void Editor::LoadNextLevel() { LoadLevelAt(levelIndex + 1); }

void Editor::LoadPreviousLevel() { LoadLevelAt(levelIndex - 1); }

// Wraps at both ends, so "next" after the last level gives the first. An empty level list changes
// nothing. The same Level object is cleared and reloaded, so the pointers into its old content are
// dropped here as in DeleteLevel.
void Editor::LoadLevelAt(int index) {
    const int count = LevelList::Instance()->GetCount();
    if (count <= 0) return;
    levelIndex = Wrap(index, count);
    level->Clear();
    currentEffect = nullptr;
    hoveredObject = nullptr;
    effectDialog.effect = nullptr;
    level->LoadMap(LevelList::Instance()->GetLevelName(levelIndex));
    ResetCamera();
}

// The map size comes from the background picture, or (0, 0) without one. The view then centres on
// (300, 300).
void Editor::ResetCamera() {
    engPoint size{0, 0};
    if (level && level->background) size = level->background->GetSize();
    camera.SetMapSize(static_cast<float>(size.x), static_cast<float>(size.y));
    camera.CenterOn(300, 300);
}

// Empty when levelIndex is outside levelNames or when the name is empty, absolute or climbs out
// with "..". Otherwise the name goes straight after the data directory with backslashes turned
// into slashes, so "maps\a.xml" ends in "maps/a.xml".
std::string Editor::LevelFilePath() const {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levelNames.size())) return {};
    const std::string& fileName = levelNames[static_cast<size_t>(levelIndex)];
    if (fileName.empty() || !IsResourceRelativePath(fileName)) return {};
    std::string path = engStringUtil::Instance()->ToNarrow(engFileSystem::Instance()->GetDataDir());
    for (char c : fileName) path += c == '\\' ? '/' : c;
    return path;
}

// Only a successful write clears `modified`; both failures leave it set and show a NOT SAVED
// caption.
bool Editor::SaveLevel() {
    const std::string path = LevelFilePath();
    if (path.empty()) {
        ShowMessage("NOT SAVED: levelcfg.xml names no file for this level");
        return false;
    }
    if (!level->SaveMap(path)) {
        ShowMessage("NOT SAVED: can't write " + path);
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, "Editor: can't write the level map '" + path + "'"));
        return false;
    }
    modified = false;
    ShowMessage("saved " + path);
    return true;
}

// A new message replaces the old one and restarts the six-second count.
void Editor::ShowMessage(const std::string& text) {
    message = text;
    messageTime = kMessageSeconds;
}

void Editor::OnScaleChanged(engPointF /*scale*/) { OnCameraChanged(); }

void Editor::OnShiftChanged(engPointF /*shift*/) { OnCameraChanged(); }

// Runs on every scale or shift change; stops, effect emitters and map layers all follow the
// camera.
void Editor::OnCameraChanged() {
    if (!level) return;
    for (Stop* stop : level->stops) stop->PlaceOnScreen();
    for (auto& effects : level->effectLayers)
        for (EffectData* effect : effects) effect->PlaceEmitter();
    level->PlaceLayers();
}

// The caption disappears once its time runs out.
void Editor::OnUpdate(float dt) {
    camera.Update(dt);
    UpdateEffects(dt);
    UpdateSaveDialog(dt);
    if (messageTime > 0) {
        messageTime -= dt;
        if (messageTime <= 0) message.clear();
    }
}

// ---------------------------------------------------------------------------
// Keys

void Editor::OnText(int value) {
    // Text goes to every dialog that is shown, not only to one.
    if (stopDialog.backgroundShown && stopDialog.backgroundLayout) stopDialog.backgroundLayout->Char(value);
    if (stopDialog.stopShown) stopDialog.DispatchText(value);
    if (stopDialog.saveShown && stopDialog.saveLayout) stopDialog.saveLayout->Char(value);
}

void Editor::OnChar(int character) {
    // Typed text reaches the dialogs' inputs as characters.
    if (stopDialog.backgroundShown && stopDialog.backgroundLayout) stopDialog.backgroundLayout->Char(character);
    // Unlike OnText, characters never reach the save layout.
    if (stopDialog.stopShown) stopDialog.DispatchChar(character);
}

// Asks to save only when there are unsaved changes, and turns deleting off in every case.
void Editor::RegimeOff() {
    if (modified) AskToSave();
    deleting = false;
}

// Turning the link regime on shows the stops and turns off the map, stop and screen-way regimes
// and deleting. The effect regime stays as it is.
void Editor::ToggleLinkRegime() {
    linkRegime = !linkRegime;
    if (linkRegime) {
        showStops = level->stopsVisible = true;
        mapRegime = stopRegime = deleting = screenWayRegime = false;
    } else {
        RegimeOff();
    }
}

// Moves the map content one pixel down: stops (their point only; the rectangles stay), waypoint
// markers, effects and their path points. Map pictures and `modified` are left as they are.
void Editor::MoveMapDown() {
    for (Stop* stop : level->stops)
        stop->SetPosition(static_cast<float>(stop->position.x), static_cast<float>(stop->position.y + 1));
    for (WayPointMarker* marker : level->waypoints) marker->y += 1;
    for (auto& effects : level->effectLayers) {
        for (EffectData* effect : effects) {
            effect->SetPosition(effect->position.x, effect->position.y + 1.0f);
            for (engPointF& point : effect->path) point.y += 1.0f;
        }
    }
}

void Editor::OnKey(int key, bool down) {
    if (!level) return;
    // While a dialog with text fields is open every key belongs to the dialogs.
    if (stopDialog.stopShown || stopDialog.backgroundShown) {
        if (stopDialog.backgroundShown && stopDialog.backgroundLayout) stopDialog.backgroundLayout->Key(key, down);
        if (stopDialog.stopShown) stopDialog.DispatchKey(key, down);
        if (stopDialog.saveShown && stopDialog.saveLayout) stopDialog.saveLayout->Key(key, down);
        return;
    }
    // Read again on every press or release that gets past the dialogs.
    modifierHeld = engInput::Instance()->GetModifier2() == KEYFLAG_MOD2;

    if (down) {
        // pictureCount is 0 when there are no sets or pictureSet is past the list; then the
        // picture keys below do nothing.
        const int setCount = static_cast<int>(pictureSets.size());
        const int pictureCount = setCount > 0 && pictureSet < setCount
                                     ? static_cast<int>(pictureSets[static_cast<size_t>(pictureSet)].pictures.size())
                                     : 0;
        switch (key) {
            case KEY_TAB:
                // Tab flips stop visibility only outside the stop regime, where the stops stay
                // shown.
                if (!stopRegime) showStops = !showStops;
                level->stopsVisible = showStops;
                break;
            case KEY_NUMPAD_DIVIDE:
                ToggleLinkRegime();
                break;
            case KEY_F1:
                if (pictureCount > 0) {
                    pictureIndex = RandomBelowMean4(pictureCount);
                    // Keeps the random pick inside the set's pictures.
                    if (pictureIndex >= pictureCount) pictureIndex = pictureCount - 1;
                }
                break;
            case KEY_F2:
                // F2 opens the background dialog only when neither the stop dialog nor the save
                // dialog is up.
                if (!stopDialog.stopShown && !stopDialog.saveShown) stopDialog.backgroundShown = true;
                break;
            case KEY_F3:
                // F3 and F4 switch the stop and map regimes. Turning one on turns the other
                // regimes off and hides the effect dialog; turning it off goes through RegimeOff.
                stopRegime = !stopRegime;
                if (stopRegime) {
                    showStops = level->stopsVisible = true;
                    mapRegime = deleting = linkRegime = effectRegime = screenWayRegime = false;
                    effectDialog.Hide();
                } else {
                    RegimeOff();
                }
                break;
            case KEY_F4:
                mapRegime = !mapRegime;
                if (mapRegime) {
                    stopRegime = deleting = linkRegime = effectRegime = screenWayRegime = false;
                    effectDialog.Hide();
                } else {
                    RegimeOff();
                }
                break;
            case KEY_F5:
                // F5 saves at once, whether or not there are unsaved changes.
                SaveLevel();
                break;
            case KEY_F6:
                // F6 reorders the map objects, which counts as an unsaved change.
                level->SortMapObjects();
                modified = true;
                break;
            case KEY_F7:
                if (setCount > 0) {
                    // F7 and F8 step through the picture sets with wrap-around and start at the
                    // set's first picture.
                    pictureSet = Wrap(pictureSet + 1, setCount);
                    pictureIndex = 0;
                }
                break;
            case KEY_F8:
                if (setCount > 0) {
                    pictureSet = Wrap(pictureSet - 1, setCount);
                    pictureIndex = 0;
                }
                break;
            case KEY_F10:
                // With unsaved changes, F10 and F11 ask to save instead of switching level.
                if (modified)
                    AskToSave();
                else
                    LoadPreviousLevel();
                break;
            case KEY_F11:
                if (modified)
                    AskToSave();
                else
                    LoadNextLevel();
                break;
            case KEY_A:
                // A and Z step one picture, Page Up and Page Down step ten, wrapping within the
                // set. With 12 pictures at index 5, Page Down gives Wrap(-5, 12) = 7.
                if (pictureCount > 0) pictureIndex = Wrap(pictureIndex + 1, pictureCount);
                break;
            case KEY_Z:
                if (pictureCount > 0) pictureIndex = Wrap(pictureIndex - 1, pictureCount);
                break;
            case KEY_PAGE_UP:
                if (pictureCount > 0) pictureIndex = Wrap(pictureIndex + 10, pictureCount);
                break;
            case KEY_PAGE_DOWN:
                if (pictureCount > 0) pictureIndex = Wrap(pictureIndex - 10, pictureCount);
                break;
            case KEY_END:
                // End picks layer 1 and Home picks layer 2, in the map regime only.
                if (mapRegime) layer = 1;
                break;
            case KEY_HOME:
                if (mapRegime) layer = 2;
                break;
            case KEY_DELETE:
                if (mapRegime || stopRegime || linkRegime) deleting = !deleting;
                break;
            case KEY_SPACE:
                if (mapRegime)
                    if (MapObject* picture = CurrentTemplate()) picture->reverseX = !picture->reverseX;
                break;
            default:
                break;
        }

        // Letters are matched by their character, so either case works. This switch runs after the
        // key switch on the same press.
        switch (engInput::Instance()->VirtualKeyToChar(key)) {
            case L'w':
            case L'W':
                // W works like ToggleLinkRegime, written out: the same regimes turn off, and
                // deleting ends either way.
                linkRegime = !linkRegime;
                if (linkRegime) {
                    showStops = level->stopsVisible = true;
                    mapRegime = stopRegime = screenWayRegime = false;
                } else if (modified) {
                    AskToSave();
                }
                deleting = false;
                break;
            case L'p':
            case L'P':
                // P and L choose between point mode and link mode; after either key exactly one of
                // them is on.
                pointMode = true;
                linkMode = false;
                break;
            case L'l':
            case L'L':
                pointMode = false;
                linkMode = true;
                break;
            case L'e':
            case L'E':
                // E toggles the effect regime and its dialog. Turning it on also clears point and
                // link mode and every other regime except the stop regime.
                effectRegime = !effectRegime;
                if (effectRegime) {
                    showStops = level->stopsVisible = true;
                    mapRegime = deleting = linkRegime = pointMode = linkMode = screenWayRegime = false;
                    effectDialog.Show();
                } else {
                    effectDialog.Hide();
                }
                break;
            case L'd':
            case L'D':
                MoveMapDown();
                break;
            case L's':
            case L'S':
                // S toggles the screen-way regime and leaves the stop and effect regimes as they
                // are. Turning it off hides the dialog through the screen manager.
                screenWayRegime = !screenWayRegime;
                if (screenWayRegime) {
                    showStops = level->stopsVisible = true;
                    mapRegime = deleting = linkRegime = pointMode = linkMode = false;
                    screenWayDialog.Show();
                } else {
                    ScreenManager::Instance()->Hide("ScreenWayDialog");
                }
                break;
            default:
                break;
        }
    }
    // The camera gets every key that reaches this point, pressed or released.
    camera.OnKey(key, down);
}

// ---------------------------------------------------------------------------
// Mouse

void Editor::PlacePicture() {
    // Places a copy of the template at the mouse. The rounded camera shift is taken off to get map
    // coordinates: mouse (400, 300) with shift (-120.4, 10.6) gives (520, 289).
    MapObject* picture = CurrentTemplate();
    if (!picture) return;
    auto* placed = new MapObject();
    placed->fileName = picture->fileName;
    placed->reverseX = picture->reverseX;
    placed->layer = layer;
    placed->x = static_cast<float>(mouseX - NearestInt(g_cameraShift.x));
    placed->y = static_cast<float>(mouseY - NearestInt(g_cameraShift.y));
    placed->LoadPicture();
    level->AddMapObject(placed);
    // Placing the layers again shows the new picture at once.
    level->PlaceLayers();
    modified = true;
}

// Removes only from the current layer.
void Editor::DeletePicture(int x, int y) {
    level->RemoveMapObjectAt(layer, x, y);
    // The hovered picture may have been the one deleted.
    hoveredObject = level->PickObject(layer, x, y);
}

// A press on a stop picks it for dragging and remembers the press point. A press anywhere else, or
// one made while a stop is already picked, adds a new trade point there.
void Editor::PickStop() {
    if (draggedStop == -1) {
        for (size_t i = 0; i < level->stops.size(); ++i) {
            if (!level->stops[i]->HitTest(mouseX, mouseY)) continue;
            draggedStop = static_cast<int>(i);
            dragX = mouseX;
            dragY = mouseY;
            return;
        }
    }
    // The new stop's station index is its place at the end of the stop list.
    const int index = static_cast<int>(level->stops.size());
    Stop* stop = new TradeStop(L"empty name", index, 0, mouseX - NearestInt(g_cameraShift.x),
                               mouseY - NearestInt(g_cameraShift.y));
    stop->stationIndex = index;
    level->stops.push_back(stop);
    stop->PlaceOnScreen();
    // Its dialog opens only when the background and save dialogs are closed.
    if (!stopDialog.backgroundShown && !stopDialog.saveShown) {
        stopDialog.ShowStop(index, false);
        stopDialog.stopShown = true;
        stopDialog.Activate();
    }
    modified = true;
}

int Editor::OnMouse(int code, int x, int y) {
    if (!level) return 0;
    switch (code) {
        // A button 2 press starts a pan from this point; further down it also opens stop dialogs
        // in the stop regime.
        case MOUSE_PRESS_2:
            mouseX = x;
            mouseY = y;
            panning = true;
            break;
        case MOUSE_RELEASE_2:
            panning = false;
            break;
        case MOUSE_DRAG:
            if (panning) {
                const engPointF centre = camera.GetCenter();
                // The view moves by the pointer's travel divided by the camera scale, against the
                // drag. At scale 2, a pointer moved 40 right moves the centre 20 left.
                const float dx = static_cast<float>(mouseX - x) / camera.GetScale().x;
                const float dy = static_cast<float>(mouseY - y) / camera.GetScale().y;
                mouseX = x;
                mouseY = y;
                camera.CenterOn(centre.x + dx, centre.y + dy);
            }
            break;
        default:
            break;
    }

    // In the effect regime only the effect path editing sees the mouse; dialogs, waypoints and the
    // other regimes get nothing.
    if (effectRegime) {
        EditEffectPath(code, x, y);
        return 0;
    }

    // Dialogs and waypoints get every event before the regime handling below.
    DispatchDialogMouse(code, x, y);
    EditWaypoints(code, x, y);
    switch (code) {
        case MOUSE_MOVE:
            mouseX = x;
            mouseY = y;
            // Tracks the picture under the pointer on the current layer, which the deleting
            // captions show.
            hoveredObject = level->PickObject(layer, x, y);
            break;
        case MOUSE_PRESS_1:
            // Button 1 places a picture in the map regime and picks or adds a stop in the stop
            // regime. With deleting on it removes instead, and that counts as a change even when
            // nothing was under the pointer.
            if (!deleting) {
                if (mapRegime) PlacePicture();
                // No stop is picked or added while a stop dialog is open.
                if (stopRegime && !stopDialog.stopShown) PickStop();
            } else {
                if (mapRegime) DeletePicture(x, y);
                if (stopRegime) DeleteStop(x, y);
                modified = true;
            }
            break;
        case MOUSE_PRESS_3:
            if (mapRegime && deleting) {
                DeletePicture(x, y);
                modified = true;
            }
            break;
        case MOUSE_PRESS_2:
            // ShowStop runs for every stop under the point, in list order.
            if (stopRegime && !stopDialog.backgroundShown && !stopDialog.saveShown) {
                for (size_t i = 0; i < level->stops.size(); ++i) {
                    if (!level->stops[i]->HitTest(x, y)) continue;
                    stopDialog.ShowStop(static_cast<int>(i), true);
                    stopDialog.stopShown = true;
                    stopDialog.Activate();
                }
            }
            break;
        case MOUSE_DRAG:
            if (stopRegime && draggedStop >= 0 && draggedStop < static_cast<int>(level->stops.size())) {
                // Moves by the step since the last event, so the stop keeps its offset from the
                // pointer.
                level->stops[static_cast<size_t>(draggedStop)]->MoveBy(x - dragX, y - dragY);
                dragX = x;
                dragY = y;
                modified = true;
            }
            break;
        case MOUSE_RELEASE_1:
            // Releasing button 1 ends the drag.
            if (stopRegime) draggedStop = -1;
            break;
        default:
            break;
    }
    // Screen-way editing gets the event after everything else.
    if (screenWayRegime) EditScreenWay(code, x, y);
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing

void Editor::Caption(int x, int y, const std::string& text) {
    // Nothing is drawn until a font exists.
    if (font) font->DrawIntA(x, y, text, 0);
}

// The draw order decides what covers what: background, map objects, stops and effects, then the
// captions and dialogs on top, all inside one clip.
void Editor::DrawAbove() {
    if (!level) return;
    GameScreen::BeginClip();
    if (mapRegime) {
        MapObject* picture = CurrentTemplate();
        // The preview follows the pointer in screen coordinates, with no camera shift.
        auto preview = [&] {
            if (picture) picture->DrawAt(static_cast<float>(mouseX), static_cast<float>(mouseY));
        };
        if (deleting) {
            // The deleting view draws no preview.
            level->DrawBackground();
            level->DrawObjects();
            level->DrawStops();
            if (!hoveredObject) {
                Caption(10, 40, GlobalData::FormatMessage("map edit regime:   layer %d", layer));
                Caption(10, 60, "deleting regime");
            } else {
                Caption(10, 40, GlobalData::FormatMessage("map edit regime: layer %d", layer));
                Caption(10, 60, GlobalData::FormatMessage("deleting regime: layer[ %d ]   name[ %s ]", hoveredObject->layer,
                                                          hoveredObject->fileName.c_str()));
            }
        } else {
            level->DrawBackground();
            // A layer 1 preview goes under the placed objects; any other layer's goes over them.
            if (layer == 1) preview();
            level->DrawObjects();
            if (layer != 1) preview();
            level->DrawStops();
            Caption(10, 40, GlobalData::FormatMessage("map edit regime:   layer %d", layer));
            Caption(10, 60, picture ? picture->fileName : std::string("no pictures in gfx\\City"));
        }
    } else {
        level->DrawBackground();
        level->DrawObjects();
    }
    if (linkRegime) {
        // The band's start is kept as a map point and shifted back onto the screen; it shows only
        // while a link is being drawn.
        if (rubberBand)
            level->DrawLink(bandStartX + NearestInt(g_cameraShift.x), bandStartY + NearestInt(g_cameraShift.y), mouseX,
                            mouseY);
        level->DrawWaypointLinks();
        level->DrawWaypointMarkers();
        Caption(10, 40, "link edit regime");
        if (deleting) Caption(10, 60, "deleting regime");
    }
    if (stopRegime) {
        Caption(10, 40, "Stop edit regime");
        if (deleting) Caption(10, 60, "deleting regime");
        level->DrawWaypointLinks();
        level->DrawWaypointMarkers();
    }
    // The map regime has drawn the stops already.
    if (!mapRegime) level->DrawStops();
    // The effect regime draws effects through its own editor view in place of the level's.
    if (effectRegime)
        DrawEffectEditor();
    else
        level->DrawEffects();
    if (screenWayRegime) DrawScreenWay();
    // The message sits on the line below the two regime captions.
    if (!message.empty()) Caption(10, 80, message);

    // The dialogs draw last, over the map and the captions.
    if (stopDialog.backgroundShown && stopDialog.backgroundLayout) stopDialog.backgroundLayout->Draw();
    if (stopDialog.stopShown) stopDialog.Draw();
    if (stopDialog.saveShown && stopDialog.saveLayout) stopDialog.saveLayout->Draw();
    GameScreen::EndClip();
}

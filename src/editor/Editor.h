// The map editor: a developer's screen over one level map at a time. Map
// pictures on two layers, stops, the waypoint graph and its links, the camera
// tour ("screen way") and the moving particle effects are edited in regimes
// switched by keys; F5 or the save dialog writes the level map file named for
// the level in "levelcfg.xml" back into the resource directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/GameObject.h"
#include "editor/EffectDialog.h"
#include "editor/ScreenWayDialog.h"
#include "editor/StopDialog.h"
#include "world/GameScreen.h"
#include "world/LayoutWrapper.h"

class EffectData;
class engFontRef;
class engImage;
class Level;
class MapObject;

// One folder of placeable pictures under "gfx\City\".
struct PictureSet {
    std::string name;
    std::vector<std::unique_ptr<MapObject>> pictures;  // templates
};

class Editor : public LayoutWrapper, public GameScreen::WorldOfCamera, public GameObject {
public:
    // Keys (virtual-key codes) the editor reacts to.
    enum Key : int {
        KEY_TAB = 0x09,
        KEY_SPACE = 0x20,
        KEY_PAGE_UP = 0x21,
        KEY_PAGE_DOWN = 0x22,
        KEY_END = 0x23,
        KEY_HOME = 0x24,
        KEY_DELETE = 0x2E,
        KEY_A = 0x41,
        KEY_Z = 0x5A,
        KEY_NUMPAD_DIVIDE = 0x6F,
        KEY_F1 = 0x70,
        KEY_F2 = 0x71,
        KEY_F3 = 0x72,
        KEY_F4 = 0x73,
        KEY_F5 = 0x74,
        KEY_F6 = 0x75,
        KEY_F7 = 0x76,
        KEY_F8 = 0x77,
        KEY_F10 = 0x79,
        KEY_F11 = 0x7A,
    };

    static Editor* Instance();
    // Frees the editor (tests); the next Instance() builds a new one.
    static void DestroyInstance();
    // What the main menu does: set up the editor and show it alone.
    static void Open();

    Editor();
    ~Editor() override;

    void Init() override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int code, int x, int y) override;
    void OnText(int value) override;
    void OnKey(int key, bool down) override;
    void OnChar(int character) override;
    void OnScaleChanged(engPointF scale) override;
    void OnShiftChanged(engPointF shift) override;
    void OnCameraChanged();

    // Lists and level switching.
    void ScanCityPictures();
    void LoadLevelList();
    void ScanParticles();
    void PickStop();
    void LoadNextLevel();
    void LoadPreviousLevel();
    void LoadLevelAt(int index);
    void ResetCamera();
    // Writes the level map; false (the map stays modified, the caption says
    // why) when there is no file name or the write failed.
    bool SaveLevel();
    // The file the current level is saved to, inside the resource directory;
    // empty when levelcfg.xml names no safe file for it.
    std::string LevelFilePath() const;

    // Waypoints, links and the screen way.
    void EditWaypoints(int code, int x, int y);
    int WaypointAt(int x, int y) const;
    int StopAt(int x, int y) const;
    void DeleteStop(int x, int y);
    void EditScreenWay(int code, int x, int y);
    int ScreenWayPointAt(int x, int y) const;
    void DrawScreenWay();
    // Map points joined by link lines, a marker on each.
    void DrawPolyline(const std::vector<engPointF>& points);

    // The stop, background and save dialogs.
    void CreateStationDialogs();
    void UpdateSaveDialog(float dt);
    void AskToSave();
    void DispatchDialogMouse(int code, int x, int y);

    // Effects.
    void EditEffectPath(int code, int x, int y);
    void DrawEffectEditor();
    void DrawEffectPath(EffectData* effect);
    void UpdateEffects(float dt);
    EffectData* NewEffect(int layer);
    EffectData* GetCurrentEffect();
    void SelectEffect(int index);
    void DeleteEffect(int index);
    void SelectParticle(const std::string& particleName);
    const std::vector<std::string>& CopyParticleNames() const { return particleNames; }

    // A line for the developer under the regime captions, shown for a while.
    void ShowMessage(const std::string& text);
    const std::string& GetMessage() const { return message; }

    // The current template, or none when there is no set or it is empty.
    MapObject* CurrentTemplate() const;

    StopDialog stopDialog;
    Level* level = nullptr;
    int effectLayer = 0;
    GameScreen camera;
    bool showStops = true;
    bool mapRegime = false;
    bool stopRegime = false;
    bool deleting = false;
    bool modified = false;
    bool linkRegime = false;
    bool pointMode = true;
    bool linkMode = false;
    int levelIndex = 0;
    std::vector<std::string> levelNames;
    int mouseX = 0, mouseY = 0;
    bool panning = false;
    int draggedStop = -1;
    int dragX = 0, dragY = 0;
    int bandStartX = 0, bandStartY = 0;
    bool rubberBand = false;
    int pictureIndex = 0;
    int pictureSet = 0;
    int layer = 1;
    MapObject* hoveredObject = nullptr;
    std::vector<PictureSet> pictureSets;
    bool effectRegime = false;
    std::vector<std::string> particleNames;
    EffectDialog effectDialog;
    int particleIndex = -1;
    engImage* markerImage = nullptr;
    int selectedPathPoint = -1;
    EffectData* currentEffect = nullptr;
    bool modifierHeld = false;
    bool screenWayRegime = false;
    ScreenWayDialog screenWayDialog;

    // State of the waypoint, link and screen-way edits between mouse events.
    int draggedWaypoint = -1;
    int lastDragX = 0, lastDragY = 0;
    int linkSource = -1;
    int unlinkSource = -1;
    bool sourceIsStop = false;
    bool targetIsStop = false;
    int selectedScreenWayPoint = -1;
    // The last mouse point of an effect path drag.
    engPointF pathDragPoint{0, 0};

private:
    void Caption(int x, int y, const std::string& text);
    void ClearLists();
    void RegimeOff();
    void PlacePicture();
    void DeletePicture(int x, int y);
    void ToggleLinkRegime();
    void MoveMapDown();
    // Frees the level, its stops and effects.
    void DeleteLevel();

    engFontRef* font = nullptr;
    std::string message;
    float messageTime = 0;
};

// Whether a typed path names a file inside the resource directory: relative,
// without a drive and without "..".
bool IsResourceRelativePath(const std::string& path);
bool IsResourceRelativePath(const std::wstring& path);

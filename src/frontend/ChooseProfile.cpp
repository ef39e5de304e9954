/*
 * Runs the three profile screens over the main menu, all working on GlobalData's profile list. New
 * profiles, renames, deletions and the current-profile choice are also written to ProfileFile. The
 * list screen reads its selection from its "profiles" value. Its buttons open the new-profile
 * screen, the renaming screen, or a delete question whose answer comes back through
 * OnMessageResult. NewProfile appends a placeholder profile in Show, then keeps it on OK or pops
 * it on Cancel, so the placeholder must stay the last entry while that screen is open. Both small
 * screens save the screen state when they open and restore it when they close, then hand back to
 * the list or the menu.
 */
#include "frontend/ChooseProfile.h"

#include "app/StringUtil.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/StartLayout.h"
#include "layout/Image.h"
#include "layout/InputWidget.h"
#include "layout/Layout.h"
#include "screens/MessageDialog.h"

namespace {

// The list has one row per profile, so the profile count is capped at the row count; "new_player"
// is disabled, and its click ignored, at that count.
constexpr int kMaxProfiles = ChooseProfile::kRows;

GlobalData* Data() { return GlobalData::Instance(); }

// The name fields hold no more than the profile file keeps.
void LimitNameInput(engLayout* layout) {
    // Does nothing when the layout is null or has no input object called "name".
    if (auto* input = dynamic_cast<engLayoutInput*>(layout ? layout->FindObject("name") : nullptr))
        input->SetMaxLen(kMaxProfileNameLength);
}

std::wstring PortraitPath(int face) {
    const std::vector<CompetitorInfo>& competitors = Data()->competitors;
    // A face outside the competitor list, or a competitor without a portrait, gives an empty path
    // instead of an out-of-range read.
    if (face < 0 || face >= static_cast<int>(competitors.size())) return L"";
    const engImage* portrait = competitors[static_cast<size_t>(face)].portrait;
    return portrait ? portrait->GetName() : L"";
}

// Makes `name` modal: the current screen set is saved into `saved` for a later RestoreState. The
// screen then takes mouse and key input exclusively, and typed characters too when `withChars` is
// set.
void OpenModal(const char* name, std::vector<ScreenEntry>& saved, bool withChars) {
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(saved);
    screens->Show(name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    if (withChars) screens->SetFlagExclusive(name, SCREEN_FLAG_CHAR, 1);
    // The menu's harbour keeps moving behind.
    screens->SetScreenFlag("start", SCREEN_FLAG_UPDATE, 1);
}

}  // namespace

std::wstring UniqueProfileName(const std::wstring& base, int skip) {
    const std::vector<Profile>& held = Data()->profiles;
    // The predicate tells profiles::UniqueName whether a candidate is taken. It ignores the
    // profile at `skip`, so a profile that keeps its own name does not clash with itself.
    return profiles::UniqueName(base, [&](const std::wstring& candidate) {
        for (size_t i = 0; i < held.size(); ++i)
            if (static_cast<int>(i) != skip && held[i].name == candidate) return true;
        return false;
    });
}

// ---- new profile ----

NewProfile::NewProfile() {
    active = true;
    mousePassThrough = false;
}

void NewProfile::Init() {
    frontend::LoadLayout(layout, "new_player");
    layout->Update(0.0f);
    LimitNameInput(layout);
    ScreenManager::Instance()->Register("NewProfile", this);
}

void NewProfile::Show(int showMode) {
    // Characters are routed to this screen because its name field is typed into.
    OpenModal("NewProfile", savedScreens, true);
    mode = showMode;
    GlobalData* data = Data();
    // The placeholder goes at the end, so `index` is its position; OnEvent, ShowColour and
    // ShowFace all reach it through this index.
    index = static_cast<int>(data->profiles.size());
    Profile placeholder;
    placeholder.levels.resize(3);
    data->profiles.push_back(placeholder);
    typedName.clear();
    // Without a layout the placeholder stays appended, but nothing is shown.
    if (!layout) return;
    // OK stays disabled until a non-empty name arrives through a "name" value event.
    layout->ThrowRequest(REQUEST_ENABLED, "ok", engVariant(false));
    layout->ThrowRequest(REQUEST_VALUE, "name", engVariant(L""));
    ShowColour();
    ShowFace();
    // The synthetic press on the name field gives it the keyboard at once.
    frontend::PressAtCentre(layout, "name");
}

void NewProfile::ShowColour() {
    GlobalData* data = Data();
    if (index >= static_cast<int>(data->profiles.size()) || !layout) return;
    // GetProfileColor turns the profile's stored colour into an index into `colors`; the swatch
    // and the counter both show that colour.
    const int colour = data->GetProfileColor(data->profiles[static_cast<size_t>(index)]);
    const engVariant value(data->colors[static_cast<size_t>(colour)]);
    layout->ThrowRequest(REQUEST_COLOR, "color", value);
    layout->ThrowRequest(REQUEST_COLOR, "counter_color", value);
}

void NewProfile::ShowFace() {
    GlobalData* data = Data();
    if (index >= static_cast<int>(data->profiles.size()) || !layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "face",
                         engVariant(PortraitPath(data->GetProfileFace(data->profiles[static_cast<size_t>(index)]))));
}

void NewProfile::OnEvent(LayoutRequest* request) {
    if (!request) return;
    GlobalData* data = Data();
    // Events that come after the placeholder has been removed do nothing.
    if (index >= static_cast<int>(data->profiles.size())) return;
    Profile& profile = data->profiles[static_cast<size_t>(index)];
    if (LayoutRequest::IsClick(*request)) {
        const int colours = static_cast<int>(data->colors.size());
        const int faces = static_cast<int>(data->competitors.size());
        if (LayoutRequest::IsNamed(*request, "ok")) {
            // Checks typedName, which only the name field sets, so OK does nothing before a name
            // has been typed.
            if (typedName.empty()) return;
            data->curProfileId = index;
            // The profile already holds the typed name. It is made unique against every other
            // profile, skipping the placeholder itself, before being written to the file.
            profile.name = UniqueProfileName(profile.name, index);
            ProfileFile::Instance()->WriteNewProfile(profile.name, profile.color, profile.face, 0);
            Close();
        } else if (LayoutRequest::IsNamed(*request, "cancel")) {
            // Removes the placeholder, which relies on it still being the last profile.
            data->profiles.pop_back();
            Close();
        } else if (LayoutRequest::IsNamed(*request, "left_color") && colours > 0) {
            // Stepping wraps around. With 8 colours, left from 0 gives (0 + 8 - 1) % 8 = 7, and
            // right from 7 gives 0. Adding the count first keeps the left operand of %
            // non-negative, and the count check avoids a modulo by zero.
            profile.color = (data->GetProfileColor(profile) + colours - 1) % colours;
            ShowColour();
        } else if (LayoutRequest::IsNamed(*request, "right_color") && colours > 0) {
            profile.color = (data->GetProfileColor(profile) + 1) % colours;
            ShowColour();
        } else if (LayoutRequest::IsNamed(*request, "left_face") && faces > 0) {
            // Faces wrap in the same way as colours.
            profile.face = (data->GetProfileFace(profile) + faces - 1) % faces;
            ShowFace();
        } else if (LayoutRequest::IsNamed(*request, "right_face") && faces > 0) {
            profile.face = (data->GetProfileFace(profile) + 1) % faces;
            ShowFace();
        }
        // Click events end here, so a click is never also handled as a value change.
        return;
    }
    std::wstring text;
    if (request->type == REQUEST_VALUE && LayoutRequest::IsNamed(*request, "name") && request->value.GetWString(text)) {
        typedName = text;
        // The name goes straight into the placeholder; OK makes it unique later.
        profile.name = text;
        if (layout) layout->ThrowRequest(REQUEST_ENABLED, "ok", engVariant(!text.empty()));
    }
}

void NewProfile::Close() {
    // Puts back the screens saved by OpenModal before handing on according to the mode.
    ScreenManager::Instance()->RestoreState(savedScreens);
    StartLayout* menu = StartLayout::Find();
    switch (mode) {
        case kModeCampaign:
            if (menu) {
                menu->StartCampaign();
                menu->ShowWelcome();
            }
            break;
        case kModeCustom:
            if (menu) {
                menu->StartCustomGame();
                menu->ShowWelcome();
            }
            break;
        case kModeMenu:
            if (menu) {
                menu->ShowWelcome();
                menu->ShowMenu();
            }
            break;
        // kModeList, like any unlisted mode, only refreshes the list that opened this screen.
        default: ChooseProfile::Instance()->FillList(); break;
    }
}

// ---- renaming ----

NewProfileName::NewProfileName() {
    active = true;
    mousePassThrough = false;
}

void NewProfileName::Init() {
    frontend::LoadLayout(layout, "new_player_name");
    layout->Update(0.0f);
    LimitNameInput(layout);
    ScreenManager::Instance()->Register("NewPlayerName", this);
}

void NewProfileName::Show(int profileIndex) {
    // No character routing is requested here, unlike in NewProfile.
    OpenModal("NewPlayerName", savedScreens, false);
    index = profileIndex;
    GlobalData* data = Data();
    // An index outside the list gives an empty name, which leaves OK disabled.
    typedName = index >= 0 && index < static_cast<int>(data->profiles.size())
                    ? data->profiles[static_cast<size_t>(index)].name
                    : std::wstring();
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "name", engVariant(typedName));
    layout->ThrowRequest(REQUEST_ENABLED, "ok", engVariant(!typedName.empty()));
    frontend::PressAtCentre(layout, "name");
}

void NewProfileName::Close() {
    ScreenManager::Instance()->RestoreState(savedScreens);
    ChooseProfile::Instance()->FillList();
}

void NewProfileName::OnEvent(LayoutRequest* request) {
    if (!request) return;
    if (LayoutRequest::IsClick(*request)) {
        if (LayoutRequest::IsNamed(*request, "ok")) {
            if (typedName.empty()) return;
            GlobalData* data = Data();
            // An out-of-range index closes the screen without renaming anything.
            if (index >= 0 && index < static_cast<int>(data->profiles.size())) {
                Profile& profile = data->profiles[static_cast<size_t>(index)];
                const std::wstring newName = UniqueProfileName(typedName, index);
                // The file is renamed under the old name first, and only then does the list take
                // the new unique name.
                ProfileFile::Instance()->RenameProfile(profile.name, newName);
                profile.name = newName;
            }
            Close();
        } else if (LayoutRequest::IsNamed(*request, "cancel")) {
            Close();
        }
        return;
    }
    std::wstring text;
    if (request->type == REQUEST_VALUE && LayoutRequest::IsNamed(*request, "name") && request->value.GetWString(text)) {
        typedName = text;
        if (layout) layout->ThrowRequest(REQUEST_ENABLED, "ok", engVariant(!text.empty()));
    }
}

// ---- the list ----

ChooseProfile* ChooseProfile::Instance() {
    // Lives to the end of the run, like the menu that opens it.
    static ChooseProfile* instance = new ChooseProfile();
    return instance;
}

ChooseProfile::ChooseProfile() {
    active = true;
    mousePassThrough = false;
}

ChooseProfile::~ChooseProfile() {
    // The list owns the last delete question and frees it here.
    delete question;
    question = nullptr;
}

void ChooseProfile::Init() {
    frontend::LoadLayout(layout, "change_player");
    layout->Update(0.0f);
    ScreenManager::Instance()->Register("ChooseProfile", this);
    // Init also names the two owned screens, the same way SetUpOnFirstShow does.
    newProfile.SetUpOnFirstShow("NewProfile");
    newProfileName.SetUpOnFirstShow("NewPlayerName");
}

void ChooseProfile::SetUpOnFirstShow() {
    LayoutWrapper::SetUpOnFirstShow("ChooseProfile");
    newProfile.SetUpOnFirstShow("NewProfile");
    newProfileName.SetUpOnFirstShow("NewPlayerName");
}

void ChooseProfile::EnableButtons() {
    if (!layout) return;
    const int count = static_cast<int>(Data()->profiles.size());
    // Delete and rename need at least one profile; a new profile needs a free row.
    layout->ThrowRequest(REQUEST_ENABLED, "delete_player", engVariant(count > 0));
    layout->ThrowRequest(REQUEST_ENABLED, "rename", engVariant(count > 0));
    layout->ThrowRequest(REQUEST_ENABLED, "new_player", engVariant(count < kMaxProfiles));
}

void ChooseProfile::ShowList() {
    ScreenManager* screens = ScreenManager::Instance();
    // Everything else is hidden, leaving the "start" menu under the list; "start" keeps updating
    // while the list holds the input.
    screens->HideAll();
    screens->Show("start", 1, 1, 1, 1, 1);
    screens->Show("ChooseProfile", 1, 1, 1, 1, 1);
    screens->SetFlagExclusive("ChooseProfile", SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive("ChooseProfile", SCREEN_FLAG_KEY, 1);
    screens->SetScreenFlag("start", SCREEN_FLAG_UPDATE, 1);
    // The highlighted row starts at the current profile.
    selected = Data()->curProfileId;
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "profiles", engVariant(selected));
    EnableButtons();
    FillList();
    frontend::FadeRoot(layout, 0, 1);
    // 0 marks the list as showing; OnEvent reacts to the fade's end only when this is 1.
    showState = 0;
}

void ChooseProfile::Hide() {
    frontend::FadeRoot(layout, 1, 0);
    // 1 marks the list as hiding, so the end of the "bg" fade in OnEvent returns the screen to the
    // menu.
    showState = 1;
}

void ChooseProfile::FillList() {
    if (!layout) return;
    GlobalData* data = Data();
    const int count = static_cast<int>(data->profiles.size());
    // Profiles beyond the last row are not shown, and rows past the last profile are hidden by the
    // second loop.
    for (int i = 0; i < count && i < kRows; ++i) {
        layout->ThrowRequest(REQUEST_VALUE, "name" + IntToString(i), engVariant(data->profiles[static_cast<size_t>(i)].name));
        layout->ThrowRequest(REQUEST_VISIBLE, "but" + IntToString(i), engVariant(true));
    }
    // Refilling resets the highlight to the current profile, dropping any selection that was not
    // confirmed.
    selected = data->curProfileId;
    layout->ThrowRequest(REQUEST_VALUE, "profiles", engVariant(selected));
    for (int i = count; i < kRows; ++i) layout->ThrowRequest(REQUEST_VISIBLE, "but" + IntToString(i), engVariant(false));
    EnableButtons();
    // The layout is updated and the hover cleared so that no row keeps a stale hover look after
    // the rows change.
    layout->Update(0.0f);
    frontend::ClearHover(layout);
}

void ChooseProfile::OnEvent(LayoutRequest* request) {
    if (!request) return;
    GlobalData* data = Data();
    if (LayoutRequest::IsClick(*request)) {
        if (LayoutRequest::IsNamed(*request, "new_player")) {
            // The cap is checked here too, not only through the button's enabled state.
            if (static_cast<int>(data->profiles.size()) < kMaxProfiles) newProfile.Show(NewProfile::kModeList);
        } else if (LayoutRequest::IsNamed(*request, "delete_player")) {
            // A new question replaces any earlier one; the dialog reports back to this list
            // through OnMessageResult.
            delete question;
            question = new MessageDialog("message_delete_player", "DeletePlayer");
            question->LayoutWrapper::Show();
            question->Show(this);
        } else if (LayoutRequest::IsNamed(*request, "rename")) {
            // `selected` may be -1; NewProfileName then opens with an empty name and OK disabled.
            newProfileName.Show(selected);
        } else if (LayoutRequest::IsNamed(*request, "choose_player")) {
            // The choice becomes the current profile both in memory and in the profile file.
            data->curProfileId = selected;
            ProfileFile::Instance()->SetCurProfileId();
            StartLayout* menu = StartLayout::Find();
            if (menu) menu->ShowWelcome();
            const Profile* chosen = selected >= 0 && selected < static_cast<int>(data->profiles.size())
                                        ? &data->profiles[static_cast<size_t>(selected)]
                                        : nullptr;
            // The list hides when no row is selected or when the chosen profile's isEmpty is not
            // 1; otherwise it stays open.
            if (!chosen || chosen->isEmpty != 1) Hide();
        }
    }
    // This is not in an else branch, so click events also reach these checks, though only value
    // and animation-end events match them.
    int row = 0;
    if (request->type == REQUEST_VALUE && LayoutRequest::IsNamed(*request, "profiles") &&
        request->value.GetInt(row))
        selected = row;
    // Only the fade-out started by Hide finishes the list; the end of the fade-in comes while
    // showState is 0 and is ignored.
    if (LayoutRequest::IsAnimEnd(*request) && LayoutRequest::IsNamed(*request, "bg") && showState == 1) {
        ScreenManager::Instance()->HideAll();
        ScreenManager::Instance()->Show("start", 1, 1, 1, 1, 1);
        if (StartLayout* menu = StartLayout::Find()) menu->ShowMenu();
    }
}

void ChooseProfile::OnMessageResult(std::string /*messageName*/, std::string answer) {
    // Deletes only on a "yes" answer, with a row selected and profiles present.
    if (answer != "yes" || selected == -1 || Data()->profiles.empty()) return;
    DeleteProfile(selected);
    FillList();
}

void ChooseProfile::DeleteProfile(int profileIndex) {
    GlobalData* data = Data();
    if (data->profiles.empty()) {
        if (layout) layout->ThrowRequest(REQUEST_ENABLED, "delete_player", engVariant(false));
        return;
    }
    // An out-of-range index changes nothing.
    if (profileIndex < 0 || profileIndex >= static_cast<int>(data->profiles.size())) return;
    // The file entry is found by name, so it is deleted before the profile leaves the list.
    ProfileFile::Instance()->DeleteProfile(data->profiles[static_cast<size_t>(profileIndex)].name);
    data->profiles.erase(data->profiles.begin() + profileIndex);
    if (data->profiles.empty()) {
        selected = -1;
        data->curProfileId = -1;
    } else {
        // The highlight moves up one row and stays at 0 at the top; for example, `selected` 2
        // becomes 1. It is derived from `selected`, not from `profileIndex`.
        selected = std::max(selected - 1, 0);
        data->curProfileId = selected;
        if (layout) layout->ThrowRequest(REQUEST_VALUE, "profiles", engVariant(selected));
    }
    // The file names the same current profile as the program.
    ProfileFile::Instance()->SetCurProfileId();
}

/*
 * Loads the start-of-turn banner's layout, grows it in on top or under the tutorial, and plays its
 * hide animation, taking the screen off only when that animation ends. Save and Load keep the
 * hiding flag, the effect switch and the text, and Load replays them into the layout. GetCover
 * reports the screen box the banner takes.
 */
#include "screens/NoteStartTurn.h"

#include "board/GlobalData.h"
#include "layout/Layout.h"
#include "screens/DialogFrame.h"
#include "screens/ScreenTools.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {
// The banner's full scale. Show grows it to this size, and GetCover measures the box at this size.
constexpr float kBannerScale = 0.45f;
}  // namespace

NoteStartTurn::NoteStartTurn() { name = ScreenName::kNoteStartTurn; }

void NoteStartTurn::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("note_start_turn");
    layout->Acquire();
    // It first shows as the opening flight ends, a frame that would otherwise
    // hand the wide banner and the title font to the renderer: done with the city.
    screens::ReadyPictures(layout);
    ScreenManager::Instance()->Register(name, this);
}

void NoteStartTurn::Show() {
    if (!layout) return;
    layout->ClearAnimations();
    // Grows from nothing to full size in 0.6 s. Clearing first keeps an unfinished hide animation
    // from running alongside.
    screens::AnimateValue(layout, nullptr, engLayoutAnimation::kScale, 0.0f, kBannerScale, 0.6f, "SineIn");
    ScreenManager* screens = ScreenManager::Instance();
    const bool tutorial = dialogframe::Trigger(kTriggerTutorial) != 0;
    // The banner never takes the mouse.
    if (tutorial)
        screens->ShowBelow(ScreenName::kTutorial, name, 0, 1, 1, 1, 1);
    else
        screens->Show(name, 0, 1, 1, 1, 1);
    hiding = false;
    layout->ShowObject("base", true);
}

void NoteStartTurn::Hide() {
    if (!layout) return;
    layout->ClearAnimations();
    layout->AddLibraryAnimation("hide_start_note", false, nullptr);
    hiding = true;
}

bool NoteStartTurn::GetCover(float box[4]) const {
    engLayoutObject* base = layout ? layout->FindObject("base") : nullptr;
    if (hiding || !base || !base->IsVisible() || !ScreenManager::Instance()->IsShown(name)) return false;
    // The box is at full scale even while the banner is still growing. Example: centre (500, 300),
    // size 400×200 gives w 180, h 90, x 410, y 255.
    const engPointF centre = base->GetOBB().GetCenter(), size = base->GetSize();
    box[2] = size.x * kBannerScale;
    box[3] = size.y * kBannerScale;
    box[0] = centre.x - box[2] / 2.0f;
    box[1] = centre.y - box[3] / 2.0f;
    return true;
}

void NoteStartTurn::SetText(const std::wstring& value) {
    text = value;
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "text", engVariant(text));
}

void NoteStartTurn::ShowEffect(bool on) {
    effect = on;
    if (layout) layout->ShowObject("effect", on);
}

void NoteStartTurn::OnEvent(LayoutRequest* event) {
    // Only while hiding, and only at the end of an animation on "base", so other animation ends
    // leave the banner up.
    if (hiding && LayoutRequest::IsAnimEnd(*event) && LayoutRequest::IsNamed(*event, "base"))
        ScreenManager::Instance()->Hide(name);
}

void NoteStartTurn::Save(engXmlElement parent) const {
    engXmlElement element = parent.AddChild("NoteStartTurn");
    element.SetInt("flHidding", hiding ? 1 : 0);
    element.SetInt("flShowingEffect", effect ? 1 : 0);
    element.SetWString("text", text);
}

void NoteStartTurn::Load(engXmlElement parent) {
    engXmlElement element = parent.FirstChildNamed("NoteStartTurn");
    int value = 0;
    // A missing attribute leaves the current value as it is.
    if (element.GetInt("flHidding", value)) hiding = value != 0;
    if (element.GetInt("flShowingEffect", value)) effect = value != 0;
    if (const wchar_t* saved = element.GetWString("text")) text = saved;
    SetText(text);
    ShowEffect(effect);
    // Replays the saved state: a saved hiding banner runs its hide animation again and then leaves
    // the screen.
    if (hiding)
        Hide();
    else
        Show();
}

// The names under which the game registers and addresses its screens. The
// strings are what the screens and the saved state use; keep them as they
// stand, odd spellings included.
#pragma once

namespace ScreenName {

inline constexpr const char kWheel[] = "wheel";
inline constexpr const char kUI[] = "UI";                        // heads-up display
inline constexpr const char kStart[] = "start";                  // main menu
inline constexpr const char kGameWorld[] = "GameWorld";
inline constexpr const char kEditor[] = "Editor";                // map editor
inline constexpr const char kEffectDialog[] = "EffectDialog";    // editor
inline constexpr const char kScreenWayDialog[] = "ScreenWayDialog";  // editor
inline constexpr const char kCard[] = "Card";                    // card received
inline constexpr const char kUseCard[] = "UseCard";
inline constexpr const char kNews[] = "News";
inline constexpr const char kMyHint[] = "MyHint";                // unused: hint pop-ups use names of their own
inline constexpr const char kDialogStop[] = "DialogStop";
inline constexpr const char kStandartDialog[] = "StandartDialog";
inline constexpr const char kDialogRivalsStop[] = "DialogRivalsStop";
inline constexpr const char kDialogAutoshop[] = "DialogAutoshop";
inline constexpr const char kTradeDialog[] = "TradeDialog";
inline constexpr const char kDialogHospitalIn[] = "DialogHospitalIn";
inline constexpr const char kDialogPayRent[] = "DialogPayRent";
inline constexpr const char kDialogNoMoney[] = "DialogNoMoney";
inline constexpr const char kDialogBuyPlace[] = "DialogBuyPlace";
inline constexpr const char kCardDialog[] = "CardDialog";
inline constexpr const char kStatisticDialog[] = "StatisticDialog";
inline constexpr const char kShadow[] = "Shadow";                // dimming layer behind dialogs
inline constexpr const char kMissionComplete[] = "MissionComplete";
inline constexpr const char kNewspaper[] = "Newspaper";
inline constexpr const char kTutorial[] = "Tutoial";
inline constexpr const char kWelcomeDialog[] = "WelocmDialog";   // unused
inline constexpr const char kWonGame[] = "WonGame";
inline constexpr const char kChooseProfile[] = "ChooseProfile";
inline constexpr const char kNewProfile[] = "NewProfile";
inline constexpr const char kNewPlayerName[] = "NewPlayerName";
inline constexpr const char kCredits[] = "Credits";
inline constexpr const char kOptions[] = "Options";
inline constexpr const char kOptionsMenu[] = "OptionsMenu";      // in-game menu
inline constexpr const char kChooseLevel[] = "ChooseLevel";
inline constexpr const char kChoosePlayer[] = "ChoosePlayer";
inline constexpr const char kPromptHelp[] = "prompt_help";
inline constexpr const char kPromptWarning[] = "prompt_warning";
inline constexpr const char kNoteStartTurn[] = "NoteStartTurn";
inline constexpr const char kNoteBuyStop[] = "NoteBuyStop";
inline constexpr const char kNoteStartStop[] = "NoteStartStop";
inline constexpr const char kNoteRent[] = "NoteRent";
inline constexpr const char kSaveDialog[] = "SaveDialog";              // editor
inline constexpr const char kStationDialog[] = "StationDialog";        // editor
inline constexpr const char kSetBackgroundImg[] = "SetBackgroundImg";  // editor
inline constexpr const char kDialogTips[] = "g_DialogTips";
inline constexpr const char kHumanCardDialog[] = "g_HumanCardDialog";
// Message boxes, each named by its creator.
inline constexpr const char kCongratulation[] = "Congratulation";  // game world: level won
inline constexpr const char kGameOver[] = "GameOver";              // game world: game lost
inline constexpr const char kExitToMM[] = "ExitToMM";              // in-game menu: back to the main menu
inline constexpr const char kRestartGW[] = "RestartGW";            // in-game menu: restart the level
inline constexpr const char kDeletePlayer[] = "DeletePlayer";      // profile choice
inline constexpr const char kSkipTutorial[] = "SkipTutorial";      // tutorial
inline constexpr const char kDeleteProduct[] = "DeleteProduct";    // trading
inline constexpr const char kNewGame[] = "NewGame";                // level choice
inline constexpr const char kLogo[] = "Logo";
inline constexpr const char kNoModeDialog[] = "NoModeDialog";      // options: display mode not available
inline constexpr const char kBrokenLevel[] = "BrokenLevel";        // game world: the level's route is broken
inline constexpr const char kSaveFailed[] = "SaveFailed";          // application: a save could not be written

inline constexpr const char* kAll[] = {
    kWheel, kUI, kStart, kGameWorld, kEditor, kEffectDialog, kScreenWayDialog, kCard, kUseCard, kNews,
    kMyHint, kDialogStop, kStandartDialog, kDialogRivalsStop, kDialogAutoshop, kTradeDialog,
    kDialogHospitalIn, kDialogPayRent, kDialogNoMoney, kDialogBuyPlace, kCardDialog, kStatisticDialog,
    kShadow, kMissionComplete, kNewspaper, kTutorial, kWelcomeDialog, kWonGame, kChooseProfile,
    kNewProfile, kNewPlayerName, kCredits, kOptions, kOptionsMenu, kChooseLevel, kChoosePlayer,
    kPromptHelp, kPromptWarning, kNoteStartTurn, kNoteBuyStop, kNoteStartStop, kNoteRent, kSaveDialog,
    kStationDialog, kSetBackgroundImg, kDialogTips, kHumanCardDialog, kCongratulation, kGameOver,
    kExitToMM, kRestartGW, kDeletePlayer, kSkipTutorial, kDeleteProduct, kNewGame, kLogo, kNoModeDialog,
};
inline constexpr int kCount = static_cast<int>(sizeof(kAll) / sizeof(kAll[0]));

}  // namespace ScreenName

/*
 * Brings the menu scene to life in a fixed order through one routine; managers that are absent are
 * skipped.
 */
#include "menus/MainMenuInitializer.h"

#include "economy/DailyLoginRewardManager.h"
#include "economy/Loot.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/MusicPlayer.h"
#include "menus/FTUEManager.h"

using namespace engine;

void MainMenuInitializer::Reflect(TypeBuilder<MainMenuInitializer>& t) {
    t.field("m_musicClip", &MainMenuInitializer::m_musicClip).field("m_musicVolume", &MainMenuInitializer::m_musicVolume);
}
ENGINE_REGISTER(MainMenuInitializer);
ENGINE_REGISTER(UI_MainMenu_HUD);

void MainMenuInitializer::Start() { StartRoutine(Initialize()); }

Routine MainMenuInitializer::Initialize() {
    Loot::Flush();
    if (MusicPlayer* music = MusicPlayer::Instance()) music->PlayMusic(m_musicClip.get(), m_musicVolume, kMusicFadeTime);
    if (DailyLoginRewardManager* daily = DailyLoginRewardManager::Instance()) daily->InitializeDate();
    // The delay also gives FTUEManager time to collect its targets, which it does a frame after
    // its start; a poll before that is ignored.
    co_await WaitForSeconds(kOpenedDelay);
    // Announced before the poll, whose FirstPlay rule reads the lifetime count of menu openings.
    GenericGameEvents::OnMainMenuOpened();
    if (FTUEManager* guidance = FTUEManager::Instance()) guidance->PollSequences();
}

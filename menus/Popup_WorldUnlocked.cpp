/*
 * Runs the unlock reveal as a chain of routines: the world first, if there is one, then the level
 * with its new skills and its gear, and finally the continue button. Initialize must come before
 * Open, since it stores the unlock and decides whether the reveal is armed; Open then starts the
 * chain once. The gear is granted inside the level routine, so m_initialized guards the payout as
 * well as the animation. While the popup is open the back button is blocked through a static flag.
 */
#include "menus/Popup_WorldUnlocked.h"

#include <algorithm>
#include <sstream>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "foundation/AudioManager.h"
#include "foundation/MetaData.h"
#include "hero/Skill.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/AndroidBackButton.h"
#include "ui/UIAnimations.h"
#include "ui/UI_SkillDisplay.h"

using namespace engine;

namespace {
using Economy = Analytics::QAN::Manager::EconomyEvents;

void PlaySound(const AudioClipData& sound) {
    if (AudioManager* audio = AudioManager::Instance(); audio && sound.Clip) audio->PlaySFX(sound, false);
}
}  // namespace

void Popup_WorldUnlocked::Reflect(TypeBuilder<Popup_WorldUnlocked>& t) {
    t.field("m_worldRevealContent", &Popup_WorldUnlocked::m_worldRevealContent)
        .field("m_textWorldName", &Popup_WorldUnlocked::m_textWorldName)
        .field("m_worldIcon", &Popup_WorldUnlocked::m_worldIcon)
        .field("m_worldRevealAnimation", &Popup_WorldUnlocked::m_worldRevealAnimation)
        .field("m_sfxWorldUnlocked", &Popup_WorldUnlocked::m_sfxWorldUnlocked)
        .field("m_levelRevealContent", &Popup_WorldUnlocked::m_levelRevealContent)
        .field("m_textLevelName", &Popup_WorldUnlocked::m_textLevelName)
        .field("m_levelIcon", &Popup_WorldUnlocked::m_levelIcon)
        .field("m_levelRevealAnimation", &Popup_WorldUnlocked::m_levelRevealAnimation)
        .field("m_sfxQuestUnlocked", &Popup_WorldUnlocked::m_sfxQuestUnlocked)
        .field("m_skillParent", &Popup_WorldUnlocked::m_skillParent)
        .field("m_skillDisplayTemplate", &Popup_WorldUnlocked::m_skillDisplayTemplate)
        .field("m_itemParent", &Popup_WorldUnlocked::m_itemParent)
        .field("m_itemDisplayTemplate", &Popup_WorldUnlocked::m_itemDisplayTemplate)
        .field("m_buttonContinue", &Popup_WorldUnlocked::m_buttonContinue);
}
ENGINE_REGISTER(Popup_WorldUnlocked);

// Comparing both pointers means that the same level with a different world also counts as a new
// unlock.
void Popup_WorldUnlocked::Initialize(Level* unlockedLevel, ::World* unlockedWorld) {
    // A new unlock is shown (and granted) by this object again, not the previous one's contents.
    if (unlockedLevel != m_unlockedLevel.get() || unlockedWorld != m_unlockedWorld.get()) m_initialized = false;
    m_unlockedLevel = unlockedLevel;
    m_unlockedWorld = unlockedWorld;
    uianim::Show(m_worldRevealContent.get(), false);
    uianim::Show(m_levelRevealContent.get(), false);
}

void Popup_WorldUnlocked::Open() {
    Popup::Open();
    // Must be undone by Close, because the flag is static and outlives this popup.
    AndroidBackButton::m_backButtonAllowed = false;
    // Reopening for the same unlock stops here, which keeps the gear from being granted a second
    // time.
    if (m_initialized) return;
    m_initialized = true;
    StartRoutine(ShowSequence());
}

void Popup_WorldUnlocked::Close() {
    Popup::Close();
    AndroidBackButton::m_backButtonAllowed = true;
}

Routine Popup_WorldUnlocked::ShowSequence() {
    uianim::Show(m_buttonContinue.get(), false);
    // Local copies keep the sequence on the unlock it started with, even if Initialize stores
    // another one during a wait.
    Ref<::World> world = m_unlockedWorld;
    Ref<Level> level = m_unlockedLevel;
    if (world) co_await WorldRevealSequence(world.get());
    if (level) co_await LevelRevealSequence(level.get(), world.get());
    // Needed when there is no level, as LevelRevealSequence, which also shows the button, does not
    // run then.
    uianim::Show(m_buttonContinue.get(), true);
}

// Fills in the icon and name and then holds the caller until the reveal clip has finished. The
// clip must therefore end by itself: a looping one would keep the level reveal from starting.
Routine Popup_WorldUnlocked::WorldRevealSequence(::World* world) {
    PlaySound(m_sfxWorldUnlocked);
    uianim::Show(m_worldRevealContent.get(), true);
    uianim::SetSprite(m_worldIcon.get(), world->Icon);
    if (Text* t = m_textWorldName.get()) t->set_text(world->Name());
    Ref<Animation> animator = m_animator;
    if (animator && m_worldRevealAnimation) uianim::Play(animator.get(), m_worldRevealAnimation.get());
    while (animator && animator->isPlaying()) co_await NextFrame{};
}

// Compares skills by pointer with the world before this one. If that world has A and B and this
// one lists A, C, B, D, E, the result is C and D. With no previous world, the first two assigned
// skills are returned.
std::vector<Skill*> Popup_WorldUnlocked::NewSkills(const ::World* world) {
    std::vector<Skill*> result;
    if (!world) return result;
    const ::World* previous = WorldManager::GetPreviousWorld(world);
    for (const auto& skill : world->Skills) {
        if (!skill) continue;
        const bool known = previous && std::any_of(previous->Skills.begin(), previous->Skills.end(),
                                                   [&](const Ref<Skill>& s) { return s.get() == skill.get(); });
        if (!known) result.push_back(skill.get());
        // Checked after each skill, so the scan ends as soon as the limit is reached.
        if (static_cast<int>(result.size()) == MaxNewSkills) break;
    }
    return result;
}

// Reads the level's gear row as IDs separated by whitespace. An empty row gives an empty list, and
// an ID listed twice gives the item twice.
std::vector<Item*> Popup_WorldUnlocked::GearReward(const Level* level) {
    std::vector<Item*> items;
    if (!level) return items;
    std::istringstream pieces(MetaData::GetString(level->ID(), "GearItems", MetaData::PredefinedGearRewardData));
    std::string id;
    while (pieces >> id)
        if (Item* item = Items::GetItemWithID(id, true)) items.push_back(item);
    return items;
}

Routine Popup_WorldUnlocked::LevelRevealSequence(Level* level, ::World* world) {
    // The raw pointers may not outlive the waits below, so references are kept and asked again
    // after them.
    Ref<Level> levelRef(level);
    Ref<::World> worldRef(world);
    PlaySound(m_sfxQuestUnlocked);
    uianim::Show(m_levelRevealContent.get(), true);
    if (const Quest* quest = level->Quest()) uianim::SetSprite(m_levelIcon.get(), quest->Icon);
    if (Text* t = m_textLevelName.get()) t->set_text(level->Name());
    // Both rows start hidden and are shown only once they have something to hold.
    uianim::Show(m_skillParent.get(), false);
    uianim::Show(m_itemParent.get(), false);
    if (m_animator && m_levelRevealAnimation) uianim::Play(m_animator.get(), m_levelRevealAnimation.get());

    if (worldRef) {
        const std::vector<Skill*> skills = NewSkills(worldRef.get());
        if (!skills.empty()) uianim::Show(m_skillParent.get(), true);
        // The pause applies whenever there is a world, even with no new skills. Two skills make
        // this block last about 1.2 seconds: 1 plus twice 0.1.
        co_await WaitForSeconds(1.f);
        for (Skill* skill : skills) {
            InstantiateSkill(skill);
            co_await WaitForSeconds(0.1f);
        }
    }

    const std::vector<Item*> gear = GearReward(levelRef.get());
    if (!gear.empty()) {
        std::vector<ItemData> grant;
        for (Item* item : gear) grant.emplace_back(item, 1);
        // All gear is granted in one call before the first tile appears, so a reveal interrupted
        // between tiles has already paid out. One unit is given per list entry.
        PlayerInventory::AddItems(grant, Economy::EVENT::receive_as_reward, Economy::MOVEMENT_REASON_NAME::menu_world_unlock);
        uianim::Show(m_itemParent.get(), true);
    }
    // The tiles are spread over several waits, so the items are held as references and any that
    // has gone is skipped.
    std::vector<Ref<Item>> shown(gear.begin(), gear.end());
    for (const Ref<Item>& item : shown) {
        if (!item) continue;
        InstantiateItem(item.get());
        co_await WaitForSeconds(0.1f);
    }
    uianim::Show(m_buttonContinue.get(), true);
}

void Popup_WorldUnlocked::InstantiateSkill(Skill* skill) {
    if (!m_skillDisplayTemplate || !m_skillParent) return;
    GameObject* card = engine::World::Instantiate(m_skillDisplayTemplate.get(), m_skillParent.get());
    card->transform()->set_localScale(Vector3(1.f));
    // The display may sit on a child of the card, so the search covers the children too.
    if (auto* display = card->GetComponentInChildren<UI_SkillDisplay>(true)) display->Initialize(skill, false);
}

void Popup_WorldUnlocked::InstantiateItem(Item* item) {
    if (!m_itemDisplayTemplate || !m_itemParent) return;
    GameObject* tile = engine::World::Instantiate(m_itemDisplayTemplate.get(), m_itemParent.get());
    tile->transform()->set_localScale(Vector3(1.f));
    if (auto* display = tile->GetComponentInChildren<UI_ItemDisplay>(true)) {
        // The quantity of 1 mirrors the single unit granted per entry in LevelRevealSequence;
        // change the two together.
        display->Initialize(ItemData(item, 1), UI_ItemDisplay::QuantityInfo::FromData, false, true, false, true);
        display->SetTapFunction(UI_ItemDisplay::TapFunction::OpenItemCard_DisplayOnly);
    }
}

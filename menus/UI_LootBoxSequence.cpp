/*
 * Plays a loot-box opening as a chain of coroutines. OpenLootBox stores the box and starts
 * Sequence, which awaits a SequenceStep for each prize line in turn and then builds the summary;
 * OnCollect starts CloseSequence, which ends the opening. Taps do no work themselves: OnTap sets
 * m_tapped, and the running step polls it each frame. The steps gather what they reveal in
 * m_receivedItems, from which the summary tiles are made. m_opening stays true from OpenLootBox
 * until the closing clips have finished.
 */
#include "menus/UI_LootBoxSequence.h"

#include <algorithm>

#include "economy/Items.h"
#include "economy/LootBoxVisuals.h"
#include "engine/Log.h"
#include "foundation/MusicPlayer.h"
#include "foundation/ObjectMappings.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_LootBoxSequence::Reflect(TypeBuilder<UI_LootBoxSequence>& t) {
    t.field("m_inputImage", &UI_LootBoxSequence::m_inputImage)
        .field("m_viewAnimator", &UI_LootBoxSequence::m_viewAnimator)
        .field("m_clipViewAppear", &UI_LootBoxSequence::m_clipViewAppear)
        .field("m_clipViewDisappear", &UI_LootBoxSequence::m_clipViewDisappear)
        .field("m_textChance", &UI_LootBoxSequence::m_textChance)
        .field("m_itemAnimator", &UI_LootBoxSequence::m_itemAnimator)
        .field("m_clipItemAppearPrizeTierLow", &UI_LootBoxSequence::m_clipItemAppearPrizeTierLow)
        .field("m_clipItemAppearPrizeTierMedium", &UI_LootBoxSequence::m_clipItemAppearPrizeTierMedium)
        .field("m_clipItemAppearPrizeTierHigh", &UI_LootBoxSequence::m_clipItemAppearPrizeTierHigh)
        .field("m_activeItemDisplay", &UI_LootBoxSequence::m_activeItemDisplay)
        .field("m_textItemName", &UI_LootBoxSequence::m_textItemName)
        .field("m_itemQuantityDisplay", &UI_LootBoxSequence::m_itemQuantityDisplay)
        .field("m_chestParent", &UI_LootBoxSequence::m_chestParent)
        .field("m_summaryAnimator", &UI_LootBoxSequence::m_summaryAnimator)
        .field("m_clipSummaryAppear", &UI_LootBoxSequence::m_clipSummaryAppear)
        .field("m_clipSummaryDisappear", &UI_LootBoxSequence::m_clipSummaryDisappear)
        .field("m_itemDisplayTemplate", &UI_LootBoxSequence::m_itemDisplayTemplate)
        .field("m_summaryParent", &UI_LootBoxSequence::m_summaryParent)
        .field("m_buttonCollect", &UI_LootBoxSequence::m_buttonCollect)
        .field("m_ignoreDestroy", &UI_LootBoxSequence::m_ignoreDestroy)
        .op("OnTap", &UI_LootBoxSequence::OnTap)
        .op("OnCollect", &UI_LootBoxSequence::OnCollect);
}
ENGINE_REGISTER(UI_LootBoxSequence);

// A refused call leaves the running opening and its box untouched. The box, the empty item list
// and the chest template are put in place before StartRoutine, because Sequence reads them from
// the members.
bool UI_LootBoxSequence::OpenLootBox(const LootBoxData& data) {
    if (m_opening) {
        Debug::LogWarning("UI_LootBoxSequence: an opening is already running; " + data.ID + " is not opened again");
        return false;
    }
    m_opening = true;
    StartSequence();
    m_lootBoxData = data;
    m_receivedItems.clear();
    m_tapped = false;
    // Without a mapping the template is null and the opening still runs: Sequence logs a warning
    // and reveals the prize with no chest.
    const ObjectMappings::LootBoxMapping* mapping = ObjectMappings::GetLootBoxMapping(data.ID);
    m_chestTemplate = mapping ? mapping->LootBoxTemplate.get() : nullptr;
    uianim::Show(m_summaryAnimator ? m_summaryAnimator->gameObject() : nullptr, false);
    if (m_viewAnimator) {
        m_viewAnimator->gameObject()->SetActive(true);
        if (m_clipViewAppear) uianim::Play(m_viewAnimator.get(), m_clipViewAppear.get());
    }
    StartRoutine(Sequence());
    return true;
}

// The flag waits until a step reads it. A tap during the short pause before an item appears is
// therefore not lost: it skips that item's clip as soon as the clip is playing.
void UI_LootBoxSequence::OnTap() { m_tapped = true; }

// Moves all three tier clips to normalized time 1, their end, so it need not know which one is
// playing. Clearing m_tapped uses up the tap; otherwise WaitUntilTap would take the same tap and
// leave the item at once. One tap ends the clip, a second goes on.
void UI_LootBoxSequence::OnSkip() {
    if (Animation* a = m_itemAnimator.get()) {
        for (AnimationClip* clip : {m_clipItemAppearPrizeTierLow.get(), m_clipItemAppearPrizeTierMedium.get(),
                                    m_clipItemAppearPrizeTierHigh.get()}) {
            if (!clip) continue;
            if (AnimationState* s = a->GetState(clip->name())) s->set_normalizedTime(1.f);
        }
        a->Stop();
    }
    m_tapped = false;
}

// Gives back the menu swiping that Sequence turned off. This happens as the closing clips start,
// not after them.
void UI_LootBoxSequence::OnCollect() {
    UI_MainMenu_Pages::SetMenuSwipingEnabled(true);
    StartRoutine(CloseSequence());
}

// A missing animator counts as not playing, so the reveal loop in SequenceStep ends instead of
// waiting forever.
bool UI_LootBoxSequence::ItemClipPlaying() const {
    Animation* a = m_itemAnimator.get();
    return a && a->isPlaying();
}

Routine UI_LootBoxSequence::Sequence() {
    UI_MainMenu_Pages::SetMenuSwipingEnabled(false);
    // The current clip is remembered before the ambience replaces it, so that it can be resumed
    // after the last item.
    Ref<MusicPlayer> music(MusicPlayer::Instance());
    Ref<AudioClip> previousClip(music ? music->CurrentClip() : nullptr);
    if (GenericSFX* sounds = GenericSFX::Instance(); music && sounds)
        music->PlayMusic(sounds->LootBoxAmbience.Clip.get(), sounds->LootBoxAmbience.Volume, 0.8f);
    uianim::Show(m_activeItemDisplay ? m_activeItemDisplay->gameObject() : nullptr, false);
    uianim::Show(m_chestParent.get(), true);
    uianim::Show(m_inputImage.get(), false);
    uianim::Show(m_buttonCollect.get(), false);
    if (Transform* parent = m_chestParent.get()) {
        // Clears the chest of an earlier opening. Counting down keeps the remaining indices valid
        // if a child is removed at once.
        for (int i = parent->childCount() - 1; i >= 0; --i) engine::World::Destroy(parent->GetChild(i)->gameObject());
        if (GameObject* tmpl = m_chestTemplate.get()) {
            GameObject* chest = engine::World::Instantiate(tmpl, parent);
            chest->transform()->set_localPosition(Vector3(0.f));
            m_lootBoxVisuals = chest->GetComponentInChildren<LootBoxVisuals>(true);
        } else {
            Debug::LogWarning("UI_LootBoxSequence: no chest for " + m_lootBoxData.ID);
        }
    }
    if (LootBoxVisuals* v = m_lootBoxVisuals.get()) v->Reset();
    co_await WaitForSeconds(0.3f);

    // The input image was hidden during the first pause and comes back as the chest opens.
    uianim::Show(m_inputImage.get(), true);
    if (LootBoxVisuals* v = m_lootBoxVisuals.get()) v->OnOpen();
    co_await WaitForSeconds(0.3f);

    m_lootIndex = 0;
    uianim::Show(m_itemQuantityDisplay ? m_itemQuantityDisplay->gameObject() : nullptr, true);
    // A copy that lives in the coroutine, so the loop's reference to a gear line stays valid
    // across the awaits whatever happens to m_lootBoxData.
    const LootBoxData::PrizeData prize = m_lootBoxData.Prize;
    for (const auto& line : prize.Gear) co_await SequenceStep(line.GearItem.get(), line.Count, line.PrizeTier);
    uianim::Show(m_itemQuantityDisplay ? m_itemQuantityDisplay->gameObject() : nullptr, false);
    // Without the generic items each of these four steps gets a null item and ends at once, so the
    // opening still reaches the summary.
    GenericItems* generic = Items::Generic();
    co_await SequenceStep(generic ? generic->Coin.get() : nullptr, prize.Coins, prize.CoinPrizeTier);
    co_await SequenceStep(generic ? generic->PerkToken.get() : nullptr, prize.PerkTokens, prize.PerkTokenPrizeTier);
    co_await SequenceStep(generic ? generic->DungeonKey.get() : nullptr, prize.Keys, prize.KeysPrizeTier);
    co_await SequenceStep(generic ? generic->Energy.get() : nullptr, prize.Energy, prize.EnergyPrizeTier);

    uianim::Show(m_chestParent.get(), false);
    uianim::Show(m_activeItemDisplay ? m_activeItemDisplay->gameObject() : nullptr, false);
    uianim::Show(m_inputImage.get(), false);
    if (MusicPlayer* m = music.get()) m->PlayMusic(previousClip.get(), 0.75f, 1.f);
    uianim::PlayGenericSFX(&GenericSFX::LootBoxSequenceOpen, false);
    m_lootBoxData.GrantLoot();  // already granted at payment: adds nothing
    CreateSummary();
}

// Reveals one line and returns after the player's tap. An empty line is left out entirely: it
// costs no tap and does not raise m_lootIndex. With 3 copies of one gear, 100 coins and no keys,
// perk tokens or energy, there are two reveals, and the chest shakes only before the second, since
// OnOpen has just run for the first.
Routine UI_LootBoxSequence::SequenceStep(Item* item, int count, LootBoxData::TIER tier) {
    if (count <= 0 || !item) co_return;
    Ref<Item> itemRef(item);
    if (m_lootIndex > 0)
        if (LootBoxVisuals* v = m_lootBoxVisuals.get()) v->OnShake();

    // Lines of the same item are added up for the summary: 2 and then 3 copies are revealed
    // separately but end as one entry of 5.
    auto line = std::find_if(m_receivedItems.begin(), m_receivedItems.end(),
                             [item](const ItemData& d) { return d.Item.get() == item; });
    if (line != m_receivedItems.end()) line->Quantity += count;
    else m_receivedItems.emplace_back(item, count);
    if (UI_ItemDisplay* tile = m_activeItemDisplay.get())
        tile->Initialize(ItemData(item, count), UI_ItemDisplay::QuantityInfo::FromData, true, false, false, false);
    if (Text* t = m_textItemName.get()) t->set_text(item->Name());

    uianim::Show(m_activeItemDisplay ? m_activeItemDisplay->gameObject() : nullptr, false);
    co_await WaitForSeconds(0.2f);
    uianim::Show(m_activeItemDisplay ? m_activeItemDisplay->gameObject() : nullptr, true);

    // The Low clip is the default; the other tiers replace it and add a sound and a chance text.
    AnimationClip* clip = m_clipItemAppearPrizeTierLow.get();
    std::string chance;
    switch (tier) {
        case LootBoxData::TIER::Low: break;
        case LootBoxData::TIER::Medium:
            chance = "22% chance!";
            uianim::PlayGenericSFX(&GenericSFX::LootBoxPrizeMedium, false);
            clip = m_clipItemAppearPrizeTierMedium.get();
            break;
        case LootBoxData::TIER::High:
            chance = "3% chance!";
            uianim::PlayGenericSFX(&GenericSFX::LootBoxPrizeHigh, false);
            clip = m_clipItemAppearPrizeTierHigh.get();
            break;
    }
    // Set even when empty, so a Low line after a High one does not keep "3% chance!" on screen.
    if (Text* t = m_textChance.get()) t->set_text(chance);
    if (m_itemAnimator && clip) uianim::Play(m_itemAnimator.get(), clip);

    const ItemGear* gear = item->GetComponent<ItemGear>();
    // The grant was made at payment, so the present count already includes this prize. With 4
    // copies before and 3 won, the bar starts at 4 and animates to 7. Only items with an ItemGear
    // component get the bar.
    const int owned = m_lootBoxData.OwnedBeforeGrant(item);
    UI_ItemQuantityDisplay* bar = m_itemQuantityDisplay.get();
    uianim::Show(bar ? bar->gameObject() : nullptr, gear != nullptr);
    if (bar && gear) bar->Initialize(gear, owned);

    // Ends when the clip has run out or a tap cuts it short; either way the bar then animates and
    // the step waits for a fresh tap.
    while (ItemClipPlaying()) {
        if (m_tapped) {
            OnSkip();
            break;
        }
        co_await NextFrame{};
    }
    if (bar && gear) bar->Animate(0.25f, owned, owned + count, 0.3f);
    co_await WaitUntilTap();
    ++m_lootIndex;
}

// Clears the flag as it returns, so one tap moves on by one item only. A tap made after the clip
// ended is accepted on the first check.
Routine UI_LootBoxSequence::WaitUntilTap() {
    while (true) {
        if (m_tapped) {
            m_tapped = false;
            co_return;
        }
        co_await NextFrame{};
    }
}

// The collect button is shown before the parent is checked, so the player can still leave the
// summary when no tiles can be built.
void UI_LootBoxSequence::CreateSummary() {
    if (m_summaryAnimator) {
        m_summaryAnimator->gameObject()->SetActive(true);
        if (m_clipSummaryAppear) uianim::Play(m_summaryAnimator.get(), m_clipSummaryAppear.get());
    }
    uianim::Show(m_buttonCollect.get(), true);
    Transform* parent = m_summaryParent.get();
    if (!parent) return;
    // Removes the tiles of an earlier summary but keeps the children listed in m_ignoreDestroy,
    // which belong to the layout.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        const bool keep = std::any_of(m_ignoreDestroy.begin(), m_ignoreDestroy.end(),
                                      [child](const Ref<GameObject>& g) { return g.get() == child; });
        if (!keep) engine::World::Destroy(child);
    }
    if (!m_itemDisplayTemplate) return;
    // One tile per distinct item, in the order of first reveal and with its summed quantity.
    for (const ItemData& line : m_receivedItems) {
        GameObject* tile = engine::World::Instantiate(m_itemDisplayTemplate.get(), parent);
        tile->SetActive(true);
        if (auto* display = tile->GetComponentInChildren<UI_ItemDisplay>(true)) {
            display->Initialize(line, UI_ItemDisplay::QuantityInfo::FromData, true, true, false, true);
            display->SetTapFunction(UI_ItemDisplay::TapFunction::OpenItemCard_DisplayOnly);
        }
    }
}

// Both closing clips run together and the longer one sets the wait; a missing animator does not
// hold it up. m_opening is cleared before EndSequence, so an OpenLootBox call made from there
// would not be refused.
Routine UI_LootBoxSequence::CloseSequence() {
    if (m_viewAnimator && m_clipViewDisappear) uianim::Play(m_viewAnimator.get(), m_clipViewDisappear.get());
    if (m_summaryAnimator && m_clipSummaryDisappear) uianim::Play(m_summaryAnimator.get(), m_clipSummaryDisappear.get());
    while ((m_viewAnimator && m_viewAnimator->isPlaying()) || (m_summaryAnimator && m_summaryAnimator->isPlaying()))
        co_await NextFrame{};
    uianim::Show(m_viewAnimator ? m_viewAnimator->gameObject() : nullptr, false);
    m_opening = false;
    EndSequence();
}

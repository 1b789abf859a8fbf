#pragma once
// The wizard's offer: two weapon mods of the equipped weapon to choose from for
// free, shuffled in; the first tap on a mod reads its description, the second
// chooses it. A respin for one energy draws a pair that shares no mod with the
// pair before it, so it is offered only while at least four mods are available.
#include <utility>
#include <vector>

#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "economy/WeaponMod.h"
#include "ui/Popup.h"

class SFXConfig;

class Button_WeaponMod : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_WeaponMod, engine::MonoBehaviour)
public:
    static constexpr float kShuffleStep = 0.2f;

    engine::Ref<engine::Image> m_icon;
    std::vector<engine::Ref<engine::Image>> m_fakeIcons;
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Animation> m_animatorShuffle;
    engine::Ref<engine::AnimationClip> m_clipShuffle;
    engine::Ref<engine::Animation> m_animatorHighlight;
    engine::Ref<engine::AnimationClip> m_clipHighlight;
    engine::Ref<engine::GameObject> m_contentHighlight;
    engine::Vector3 m_startPos{0.f};
    bool m_canTap = true;
    bool m_isHighlighted = false;

    engine::Event<::WeaponMod*> Selected;
    engine::Event<Button_WeaponMod*> Highlighted;

    ::WeaponMod* WeaponMod() const { return m_weaponMod.get(); }

    void Awake() override;
    void OnEnable() override;
    // Binds the mod and shuffles it in over shuffleLoops x 0.2 s; a new showing starts unhighlighted.
    void Initialize(::WeaponMod* weaponMod, int shuffleLoops);
    engine::Routine ShuffleSequence(int loops);
    void SetHighlighted(bool highlighted);
    void OnPress();

    static void Reflect(engine::TypeBuilder<Button_WeaponMod>& t);

private:
    engine::Ref<::WeaponMod> m_weaponMod;
    engine::RoutineHandle m_shuffle;
};

class Popup_WeaponMod : public Popup {
    ENGINE_TYPE(Popup_WeaponMod, Popup)
public:
    static constexpr int kModsShown = 2;
    // A respin needs a pair disjoint from the shown one.
    static constexpr int kModsForRespin = 2 * kModsShown;

    std::vector<engine::Ref<Button_WeaponMod>> m_modButtons;
    engine::Ref<engine::Animation> m_animatorBubble;
    engine::Ref<engine::AnimationClip> m_clipBubbleAppear;
    engine::Ref<engine::Text> m_textSpeech;
    engine::Ref<engine::GameObject> m_buttonRespin;
    engine::Ref<engine::GameObject> m_energyDisplay;
    engine::Ref<SFXConfig> m_wizardGreetingSFX;
    engine::Ref<SFXConfig> m_weaponModHighlightedSFX;
    engine::Ref<SFXConfig> m_weaponModSelectedSFX;
    std::vector<engine::Ref<::WeaponMod>> m_previousMods;

    // At least one mod of the equipped weapon is available.
    static bool CanOpen();

    void Awake() override;
    void OnDestroy() override;
    void Open() override;
    void Initialize();
    void Respin();
    void OnRespinSuccess();
    void Popup_WeaponMod_Selected(Button_WeaponMod* sender, ::WeaponMod* mod);
    void Popup_WeaponMod_Highlighted(Button_WeaponMod* sender, Button_WeaponMod* button);
    void Close() override;

    static void Reflect(engine::TypeBuilder<Popup_WeaponMod>& t);

private:
    // Respin button and energy display, shown while energy is owned and a respin can find a new pair.
    void ShowRespin();
    std::vector<std::pair<engine::Ref<Button_WeaponMod>, engine::EventToken>> m_selectedTokens;
    std::vector<std::pair<engine::Ref<Button_WeaponMod>, engine::EventToken>> m_highlightedTokens;
};

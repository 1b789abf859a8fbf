#pragma once
// The popups of the debug overlay: the main actions, the item grid, the scene
// list and the skill list, and the scene button of that list.
#include <optional>
#include <string>

#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "ui/Popup.h"

class Popup_Debug : public Popup {
    ENGINE_TYPE(Popup_Debug, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_Debug>& t);
    // Base open; the in-run group only in a run, the menu group only in the menu.
    void Open() override;

    void ToggleDebugLog();
    void ShowSkillSelection();
    void OpenSceneSelection();
    void ClosePopup();
    void HardReset();
    void CompleteQuests();
    void ShowInterstitial();
    void AdSuccess();
    void AdFailed();
    void ShowAdTestSuite() {}
    // Reads the count first: a field without a whole number changes nothing.
    void SetPredeterminedGearIndex();
    void SetLoginRewardIndex();

    // A whole number in the text, or none (logged as an error).
    static std::optional<int> ReadWholeNumber(const engine::Text* field);

private:
    engine::Ref<engine::GameObject> m_contentIngameOnly;
    engine::Ref<engine::GameObject> m_contentMenuOnly;
    engine::Ref<engine::Text> m_textGearIndex;
    engine::Ref<engine::Text> m_textLoginRewardIndex;
};

class Popup_Debug_Items : public Popup {
    ENGINE_TYPE(Popup_Debug_Items, Popup)
public:
    static inline bool ShowSequence = false;
    static void Reflect(engine::TypeBuilder<Popup_Debug_Items>& t);
    void Start() override;
    void GiveCoins();
    void GiveGems();
    void ToggleSequenceMode();

private:
    engine::Ref<engine::GameObject> m_displayTemplate;
    engine::Ref<engine::Transform> m_parent;
    engine::Ref<engine::GameObject> m_sequenceToggle;
};

class Popup_Debug_SceneSelection : public Popup {
    ENGINE_TYPE(Popup_Debug_SceneSelection, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_Debug_SceneSelection>& t);
    // Each world's battle, exploration, miniboss and reward scenes, then its levels' quest scenes; no repeats.
    static std::vector<std::string> SceneNames();
    void Start() override;

private:
    engine::Ref<engine::GameObject> m_buttonTemplate;
    engine::Ref<engine::Transform> m_parent;
};

class Popup_Debug_SkillSelection : public Popup {
    ENGINE_TYPE(Popup_Debug_SkillSelection, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_Debug_SkillSelection>& t);
    // Filled only when a run's skill manager exists.
    void Start() override;

private:
    engine::Ref<engine::GameObject> m_buttonTemplate;
    engine::Ref<engine::Transform> m_parent;
};

class Button_SceneSelect : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_SceneSelect, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_SceneSelect>& t);
    void Initialize(const std::string& scene);
    void OnPress();
    const std::string& Scene() const { return m_scene; }

private:
    std::string m_scene;
    engine::Ref<engine::Text> m_text;
};

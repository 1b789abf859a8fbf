#pragma once
// The level-up skill choice: up to three drawn skills shuffle into place, a
// pick is accepted after 1.8 s of real time, and once a run, from the fifth
// level on, a rewarded ad may redraw them.
#include <vector>

#include "engine/Graphic.h"
#include "ui/Popup.h"

class Button_Skill;
class Skill;

class Popup_LevelUp : public Popup {
    ENGINE_TYPE(Popup_LevelUp, Popup)
public:
    enum class Content { LevelUp = 0, FreeSkill = 1 };
    static constexpr float kSelectDelay = 1.8f;

    static void Reflect(engine::TypeBuilder<Popup_LevelUp>& t);

    void Awake() override;
    void Open() override;
    void Close() override;

    void SetContentType(Content content);
    void Initialize();
    void Refresh();
    void OnAdSuccess();
    void SelectSkill(Skill* skill);

    // Whether the run has any skill left below its maximum count.
    static bool HasSkillsToOffer();

    bool AllowSelect() const { return m_allowSelect; }
    bool Refreshed() const { return m_refreshed; }
    const std::vector<engine::Ref<Button_Skill>>& SkillButtons() const { return m_skillButtons; }

private:
    engine::Routine WaitThenAllowSelect(bool empty);
    void Skip();

    engine::Ref<engine::Text> m_textLevel;
    engine::Ref<engine::GameObject> m_buttonRefresh;
    bool m_refreshed = false;
    std::vector<engine::Ref<Button_Skill>> m_skillButtons;
    bool m_allowSelect = false;
    engine::RoutineHandle m_wait;
};

#pragma once
// The revive offer after the hero's first death in a campaign run: gems or a
// rewarded ad within a five-second countdown, else the run ends. After a
// revive the tap catcher holds time still until the player taps.
#include "engine/Graphic.h"
#include "ui/Popup.h"

class Popup_Continue : public Popup {
    ENGINE_TYPE(Popup_Continue, Popup)
public:
    static constexpr float kCountdown = 5.f;

    static void Reflect(engine::TypeBuilder<Popup_Continue>& t);

    void Open() override;
    void ContinueViaGems();
    void ContinueViaAd();
    void Decline();
    void DoContinue();
    void OnAdCompleted() { DoContinue(); }

    bool Counting() const { return m_sequence.IsRunning(); }

private:
    engine::Routine Countdown();
    void StopCountdown();
    bool StackActing() const;

    engine::Ref<engine::Text> m_textTimer;
    engine::Ref<engine::Image> m_imageTimer;
    engine::Ref<engine::Text> m_textRevivePrice;
    engine::RoutineHandle m_sequence;
};

class UI_TapToContinue : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_TapToContinue, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_TapToContinue>& t);

    void Activate();
    void OnPress();
    bool Shown() const;

private:
    engine::Ref<engine::GameObject> m_content;
};

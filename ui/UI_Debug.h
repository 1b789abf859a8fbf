#pragma once
// The debug overlay: its own popup stack with the debug popups, an on-screen
// log view and the button that opens it. It exists only in debug runs (a debug
// build or the runner's --debug): elsewhere every debug object removes itself
// when it wakes, so nothing of it can reach the services.
#include <string>

#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class PopupManager;
class Popup;
class Popup_Debug;
class Popup_Debug_Items;
class Popup_Debug_SceneSelection;
class Popup_Debug_SkillSelection;
class UI_DebugLogView;

class UI_Debug : public SingletonBehaviour<UI_Debug> {
    ENGINE_TYPE(UI_Debug, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_Debug>& t);

    // A debug build, or a run started with --debug.
    static bool DebugRun();
    static void SetDebugRun(bool enabled);
    // The wake step of every debug object: false (and the object put out and removed) outside debug runs.
    static bool KeepInThisRun(engine::Component* self);

    ::PopupManager* PopupManager() const;
    UI_DebugLogView* LogView() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Resumes the run it paused once the last debug popup is gone, however it was closed.
    void Update() override;

    void OpenDebugPopup();
    void OnDown() { OpenDebugPopup(); }
    void OpenItems();
    void OpenSceneSelection();
    void OpenSkillSelection();
    void ToggleDebugLogView();
    void CloseTopPopup();
    void CloseMainPopup();

private:
    void Open(Popup* popup);
    engine::Ref<::PopupManager> m_popupManager;
    engine::Ref<Popup_Debug> m_popupDebug;
    engine::Ref<Popup_Debug_Items> m_popupItems;
    engine::Ref<Popup_Debug_SceneSelection> m_popupSceneSelection;
    engine::Ref<Popup_Debug_SkillSelection> m_popupSkillSelection;
    engine::Ref<UI_DebugLogView> m_logView;
    engine::EventToken m_logToken = 0;
    bool m_pausedRun = false;
};

// The tail of the application's log: older lines drop off past MaxLines.
class UI_DebugLogView : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_DebugLogView, engine::MonoBehaviour)
public:
    static constexpr size_t MaxLines = 200;
    static void Reflect(engine::TypeBuilder<UI_DebugLogView>& t);
    static const char* TypeName(engine::LogType type);

    void OnMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    engine::GameObject* Content() const { return m_content.get(); }
    const std::string& LogText() const { return m_log; }

private:
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Text> m_textLog;
    std::string m_log;
    size_t m_lines = 0;
};

class Button_OpenDebugMenu : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_OpenDebugMenu, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_OpenDebugMenu>& t);
    void Awake() override;
    void OnPress();
};

/*
 * Runs the debug overlay: it opens debug popups on its own stack, pauses the game meanwhile and
 * mirrors log messages into an on-screen view. Awake first asks KeepInThisRun, and only then
 * claims the singleton and collects its children. OnEnable connects the log to the view, and
 * OnDisable cuts that link. The pause is tracked in m_pausedRun, which OpenDebugPopup sets and
 * either Update or CloseMainPopup clears.
 */
#include "ui/UI_Debug.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"
#include "ui/Popup_Debug.h"

using namespace engine;

namespace {
bool s_debugRun = false;
// The comma expression registers the callback during static initialization; an engine reset then
// clears the flag, so it does not carry over.
const bool kReset = (EngineReset::Register("UI_Debug", [] { s_debugRun = false; }), true);
}  // namespace

bool UI_Debug::DebugRun() { return s_debugRun || Application::isDebugBuild(); }
void UI_Debug::SetDebugRun(bool enabled) { s_debugRun = enabled; }

bool UI_Debug::KeepInThisRun(Component* self) {
    if (DebugRun()) return true;
    // Put out at once, so nothing below it wakes or starts (the debug popups build their lists on start).
    self->gameObject()->SetActive(false);
    engine::World::Destroy(self->gameObject());
    return false;
}

void UI_Debug::Reflect(TypeBuilder<UI_Debug>& t) {
    t.op("OpenDebugPopup", &UI_Debug::OpenDebugPopup)
        .op("OnDown", &UI_Debug::OnDown)
        .op("OpenItems", &UI_Debug::OpenItems)
        .op("OpenSceneSelection", &UI_Debug::OpenSceneSelection)
        .op("OpenSkillSelection", &UI_Debug::OpenSkillSelection)
        .op("ToggleDebugLogView", &UI_Debug::ToggleDebugLogView)
        .op("CloseTopPopup", &UI_Debug::CloseTopPopup)
        .op("CloseMainPopup", &UI_Debug::CloseMainPopup);
}
ENGINE_REGISTER(UI_Debug);

::PopupManager* UI_Debug::PopupManager() const { return m_popupManager.get(); }
UI_DebugLogView* UI_Debug::LogView() const { return m_logView.get(); }

void UI_Debug::Awake() {
    // The order matters: outside debug runs the short circuit keeps this object from ever claiming
    // the singleton.
    if (!KeepInThisRun(this) || !AwakeSingleton()) return;
    m_popupManager = GetComponent<::PopupManager>();
    m_popupDebug = GetComponentInChildren<Popup_Debug>(true);
    m_popupItems = GetComponentInChildren<Popup_Debug_Items>(true);
    m_popupSceneSelection = GetComponentInChildren<Popup_Debug_SceneSelection>(true);
    m_popupSkillSelection = GetComponentInChildren<Popup_Debug_SkillSelection>(true);
    m_logView = GetComponentInChildren<UI_DebugLogView>(true);
}

void UI_Debug::OnEnable() {
    if (Instance() != this) return;
    // The handler captures a Ref to the view and not this, so a message arriving after the view is
    // destroyed is dropped.
    Ref<UI_DebugLogView> view = m_logView;
    m_logToken = Debug::logMessageReceived().Subscribe(
        [view](const std::string& condition, const std::string& stackTrace, LogType type) {
            if (UI_DebugLogView* v = view.get()) v->OnMessageReceived(condition, stackTrace, type);
        });
}

void UI_Debug::OnDisable() {
    Debug::logMessageReceived().Unsubscribe(m_logToken);
    m_logToken = 0;
}

void UI_Debug::Update() {
    const ::PopupManager* m = m_popupManager.get();
    // Acts only on a pause made by OpenDebugPopup, and waits until the popup stack is no longer
    // active.
    if (!m_pausedRun || !m || m->Active()) return;
    m_pausedRun = false;
    if (GameManager::Instance()) GameManager::UnpauseGame();
}

void UI_Debug::Open(Popup* popup) {
    if (::PopupManager* m = m_popupManager.get(); m && popup) m->OpenPopup(popup, false, false);
}

void UI_Debug::OpenDebugPopup() {
    if (GameManager::Instance()) {
        GameManager::PauseGame();
        // Remembers that the pause is ours, so Update lifts it even when the popup is closed by
        // other means.
        m_pausedRun = true;
    }
    Open(m_popupDebug.get());
}

void UI_Debug::OpenItems() { Open(m_popupItems.get()); }
void UI_Debug::OpenSceneSelection() { Open(m_popupSceneSelection.get()); }
void UI_Debug::OpenSkillSelection() { Open(m_popupSkillSelection.get()); }

void UI_Debug::ToggleDebugLogView() {
    UI_DebugLogView* view = m_logView.get();
    GameObject* content = view ? view->Content() : nullptr;
    if (content) content->SetActive(!content->activeInHierarchy());
}

void UI_Debug::CloseTopPopup() {
    if (::PopupManager* m = m_popupManager.get()) m->CloseTopPopup();
}

void UI_Debug::CloseMainPopup() {
    CloseTopPopup();
    if (GameManager::Instance()) {
        // Cleared before resuming here, so that Update does not unpause a second time and lift a
        // later pause made by someone else.
        m_pausedRun = false;
        GameManager::UnpauseGame();
    }
}

void UI_DebugLogView::Reflect(TypeBuilder<UI_DebugLogView>& t) {
    t.field("m_content", &UI_DebugLogView::m_content).field("m_textLog", &UI_DebugLogView::m_textLog);
}
ENGINE_REGISTER(UI_DebugLogView);

const char* UI_DebugLogView::TypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void UI_DebugLogView::OnMessageReceived(const std::string& condition, const std::string&, LogType type) {
    const std::string entry = std::string(TypeName(type)) + ": " + condition + "\n";
    m_log += entry;
    // Counts line breaks, not messages: "a\nb" logged as an error becomes "Error: a\nb\n" and adds
    // 2. m_lines thus stays equal to the number of line breaks in m_log.
    m_lines += static_cast<size_t>(std::count(entry.begin(), entry.end(), '\n'));
    // Drops whole lines from the front: 199 lines plus an entry of 2 makes 201, so one goes. An
    // entry of more than 200 lines loses its own beginning.
    while (m_lines > MaxLines) {
        const size_t end = m_log.find('\n');
        if (end == std::string::npos) break;
        m_log.erase(0, end + 1);
        --m_lines;
    }
    if (Text* text = m_textLog.get()) text->set_text(m_log);
}

void Button_OpenDebugMenu::Reflect(TypeBuilder<Button_OpenDebugMenu>& t) {
    t.op("OnPress", &Button_OpenDebugMenu::OnPress);
}
ENGINE_REGISTER(Button_OpenDebugMenu);

// The result can be ignored because nothing else follows in this wake step.
void Button_OpenDebugMenu::Awake() { UI_Debug::KeepInThisRun(this); }

void Button_OpenDebugMenu::OnPress() {
    if (UI_Debug* d = UI_Debug::Instance()) d->OpenDebugPopup();
}

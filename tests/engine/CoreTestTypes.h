/*
 * Gives the engine core tests two components to observe. Recorder writes its lifecycle callbacks
 * to a journal shared by all recorders, so the order between objects can be compared as one list.
 * Holder offers reflected fields of many kinds and two operations that an event can call.
 */
#pragma once
// Components shared by the engine core tests.
#include <string>
#include <vector>

#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"

namespace coretest {

// Returns a reference to the list itself. Recorder only appends, so a test that compares the whole
// content must clear it first.
std::vector<std::string>& Journal();

// Writes every callback it receives into the journal as "<name>.<callback>".
class Recorder : public engine::MonoBehaviour {
    ENGINE_TYPE(Recorder, engine::MonoBehaviour)
public:
    // Prefix of the journal entries. It is reflected, so authored data can give each recorder its
    // own.
    std::string m_label = "r";
    int m_updates = 0;
    static void Reflect(engine::TypeBuilder<Recorder>& t) { t.field("m_label", &Recorder::m_label).op("Note", &Recorder::Note); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Counted and not journaled, so that running frames does not bury the other entries.
    void Update() override { ++m_updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Journal().push_back(m_label + "." + what); }
};

// Fields of each kind, references inside the tree, and operations for authored events.
class Holder : public engine::MonoBehaviour {
    ENGINE_TYPE(Holder, engine::MonoBehaviour)
public:
    int m_count = 0;
    float m_speed = 1.f;
    bool m_flag = false;
    std::string m_title;
    engine::Vector3 m_offset{0.f};
    engine::Color m_tint = engine::Color::white();
    std::vector<int> m_values;
    engine::Ref<engine::GameObject> m_target;
    engine::Ref<Recorder> m_recorder;
    engine::Ref<engine::GameObject> m_template;
    engine::PersistentEvent m_onFire;
    // This counter and m_lastArg are left out of Reflect: they show what Ping and SetArg did.
    int m_pings = 0;
    int m_lastArg = 0;

    static void Reflect(engine::TypeBuilder<Holder>& t) {
        t.field("m_count", &Holder::m_count)
            .field("m_speed", &Holder::m_speed)
            .field("m_flag", &Holder::m_flag)
            .field("m_title", &Holder::m_title)
            .field("m_offset", &Holder::m_offset)
            .field("m_tint", &Holder::m_tint)
            .field("m_values", &Holder::m_values)
            .field("m_target", &Holder::m_target)
            .field("m_recorder", &Holder::m_recorder)
            .field("m_template", &Holder::m_template)
            .field("m_onFire", &Holder::m_onFire)
            .op("Ping", &Holder::Ping)
            .op("SetArg", &Holder::SetArg);
    }
    void Ping() { ++m_pings; }
    void SetArg(int v) { m_lastArg = v; }
};

}  // namespace coretest

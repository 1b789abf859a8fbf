#pragma once
// Pushes the inventory and the gear to the backend at the big moments of a
// run and when the application is paused or quits. Lives for the process.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class SaveManager : public SingletonBehaviour<SaveManager> {
    ENGINE_TYPE(SaveManager, engine::MonoBehaviour)
public:
    static void Save();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    engine::ScopedSubscription<> m_arenaCompleted, m_gateOpened, m_levelCompleted, m_gameOver;
};

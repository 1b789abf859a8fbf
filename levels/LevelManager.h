#pragma once
// The level builder of the "Game" scene: loads the room scenes of the run,
// keeps their roots as templates and creates the rooms end to start.
#include <string>
#include <vector>

#include "engine/Navigation.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"
#include "foundation/SingletonBehaviour.h"
#include "foundation/SaveLevelInProgress.h"

class LevelCreation;
class LevelRoom;

class LevelManager : public SingletonBehaviour<LevelManager> {
    ENGINE_TYPE(LevelManager, engine::MonoBehaviour)
public:
    engine::Ref<LevelCreation> m_levelCreation;
    std::vector<engine::Ref<LevelRoom>> m_levelRoomTemplates;
    std::vector<engine::Ref<LevelRoom>> m_levelRooms;
    engine::Ref<engine::Transform> m_firstRoomPivotPoint;
    engine::Vector3 m_roomSpawnPosition{0.f};
    engine::Ref<LevelRoom> m_previousRoom;
    std::vector<std::string> m_scenesToLoad;
    std::vector<std::string> m_loadedScenes;
    bool m_allScenesLoaded = false;
    std::vector<engine::Ref<engine::GameObject>> m_garbage;
    engine::Vector3 m_playerStartPos{0.f};
    engine::Ref<engine::GameObject> m_navMeshLinkTemplate;
    std::vector<engine::Ref<engine::NavMeshLink>> m_navMeshLinks;
    static inline int StageIndex = 1;

    // Templates are parked this far along x; copies are made here before placing.
    static constexpr float kTemplateOffsetX = 100.f;
    static inline const engine::Vector3 kParkPosition{0.f, 1000.f, 0.f};
    static inline const engine::Vector3 kCopyPosition{0.f, 1000.f, 1000.f};
    static inline const engine::Vector3 kStartLift{0.f, 3.f, 0.f};

    static void CreateNextRoom();
    static LevelRoom* CreateLevelRoom(LevelRoom* roomTemplate);
    static LevelRoom* GetLevelRoomTemplateByString(const std::string& id);
    static LevelRoom* GetRandomLevelRoomTemplate();
    // The run-resume record when one is loaded, else null.
    static const Save::LevelInProgress::Data* ResumeRecord();
    // True once the build finished.
    bool built() const { return m_built; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<LevelManager>& t);

private:
    engine::Routine GenerateLevel();
    void LoadScenes(const std::vector<std::string>& scenes);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    template <class T>
    T* GetObjectFromLoadedScene(engine::Scene* scene);
    void CheckAllLoaded();
    // A record that names a missing world, level, scene or index is flushed; false then.
    static bool ValidateResumeRecordBeforeLoad();
    bool ResumeRecordResolvesToTemplates() const;
    void CreateLevel();
    void CleanUp();
    void InitializeGame();

    engine::ScopedSubscription<engine::Scene*, engine::LoadSceneMode> m_sceneLoaded;
    bool m_libraryTaken = false;
    int m_failedScenes = 0;
    bool m_built = false;
};

#pragma once
// Helpers for editing rooms: they mark colliders and navigation-mesh volumes
// in the editor and draw nothing while the game runs.
#include "engine/Reflection.h"

class DrawColliderGizmos : public engine::MonoBehaviour {
    ENGINE_TYPE(DrawColliderGizmos, engine::MonoBehaviour)
public:
    static inline bool Enabled = false;
    bool m_drawTriggers = true;

    static void Reflect(engine::TypeBuilder<DrawColliderGizmos>& t);
};

class DrawNavMeshObstacle : public engine::MonoBehaviour {
    ENGINE_TYPE(DrawNavMeshObstacle, engine::MonoBehaviour)
public:
    static inline bool Enabled = false;

    static void Reflect(engine::TypeBuilder<DrawNavMeshObstacle>&) {}
};

class DrawNavMeshModifierVolume : public engine::MonoBehaviour {
    ENGINE_TYPE(DrawNavMeshModifierVolume, engine::MonoBehaviour)
public:
    static inline bool Enabled = false;
    static constexpr const char* kEditorName = "NavMesh Exclude Volume";

    // While the game runs the volume's object is switched off.
    void Start() override;

    static void Reflect(engine::TypeBuilder<DrawNavMeshModifierVolume>&) {}
};

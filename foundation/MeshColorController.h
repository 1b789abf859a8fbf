#pragma once
// Tints every renderer of a hit actor and later restores its colours.
#include <vector>

#include "engine/Rendering.h"

class MeshColorController : public engine::MonoBehaviour {
    ENGINE_TYPE(MeshColorController, engine::MonoBehaviour)
public:
    void Awake() override;
    void SetColor(const engine::Color& color);
    void ResetColor();
    static void Reflect(engine::TypeBuilder<MeshColorController>& t);

private:
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
    std::vector<engine::Color> m_startingColors;
};

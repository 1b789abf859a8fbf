#include "foundation/MeshColorController.h"

namespace {
const char* kHueKeyword = "HUE_LINEAR";
}

void MeshColorController::Reflect(engine::TypeBuilder<MeshColorController>&) {}
ENGINE_REGISTER(MeshColorController);

void MeshColorController::Awake() {
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        m_renderers.emplace_back(r);
        engine::Material* shared = r->sharedMaterial();
        m_startingColors.push_back(shared ? shared->color() : engine::Color::white());
    }
}

void MeshColorController::SetColor(const engine::Color& color) {
    for (auto& r : m_renderers) {
        engine::Material* m = r ? r->material() : nullptr;
        if (!m) continue;
        m->EnableKeyword(kHueKeyword);
        m->set_color(color);
    }
}

void MeshColorController::ResetColor() {
    for (size_t i = 0; i < m_renderers.size(); ++i) {
        engine::Material* m = m_renderers[i] ? m_renderers[i]->material() : nullptr;
        if (!m) continue;
        m->DisableKeyword(kHueKeyword);
        m->set_color(m_startingColors[i]);
    }
}

#pragma once
// A hint standing in the tutorial's world: white text with a black shadow copy
// just below it, fading out with the hero's distance.
#include <string>

#include "engine/Graphic.h"
#include "engine/Reflection.h"

class TutorialText : public engine::MonoBehaviour {
    ENGINE_TYPE(TutorialText, engine::MonoBehaviour)
public:
    static constexpr float ShadowOffset = 0.08f;
    static constexpr float ShadowAlpha = 0.3f;

    std::string m_text;
    engine::Ref<engine::Text> m_textMesh;
    engine::Ref<engine::Text> m_shadowMesh;

    static void Reflect(engine::TypeBuilder<TutorialText>& t);
    // The text's alpha at a distance from the hero: fully visible within 5 units, gone beyond 15.
    static float AlphaAtDistance(float distance);

    void Awake() override;
    void Update() override;
    // The shadow copy "ShadowText" under the text, made when the hint has none.
    void CreateShadow();
};

// A zone that sets the hero's open-world targeting range when the hero enters;
// leaving it keeps the range.
class TutorialTrigger_AdjustPlayerRange : public engine::MonoBehaviour {
    ENGINE_TYPE(TutorialTrigger_AdjustPlayerRange, engine::MonoBehaviour)
public:
    float m_range = 0.f;

    static void Reflect(engine::TypeBuilder<TutorialTrigger_AdjustPlayerRange>& t);
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

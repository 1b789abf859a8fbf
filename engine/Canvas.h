#pragma once
// Canvases, their scaler and canvas groups.
//
// A root canvas in a screen mode sizes its own RectTransform to the screen
// divided by its scale factor and places its Transform: overlay canvases sit
// in screen pixels (world units = pixels); a camera canvas stands
// m_planeDistance in front of its camera, filling the view. World canvases
// keep their authored Transform and size. The layout pass (scaler, canvas
// placement, layout groups, rectangles) runs every frame after LateUpdate and
// on ForceUpdateCanvases().
//
// Registered fields:
//   Canvas:       m_renderMode (0 overlay, 1 camera, 2 world), m_worldCamera (Camera),
//                 m_planeDistance, m_sortingOrder, m_scaleFactor
//   CanvasScaler: m_uiScaleMode (0 constant pixel size, 1 scale with screen size), m_scaleFactor,
//                 m_referenceResolution, m_screenMatchMode (0 match width or height, 1 expand,
//                 2 shrink), m_matchWidthOrHeight
//   CanvasGroup:  (a disabled group counts for nothing) m_alpha, m_interactable, m_blocksRaycasts, m_ignoreParentGroups
#include "engine/GameObject.h"
#include "engine/InstanceRegistry.h"
#include "engine/RectTransform.h"
#include "engine/Reflection.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
    ENGINE_TYPE(Canvas, Behaviour)
public:
    Canvas() { InstanceRegistry<Canvas>::Add(this); }
    ~Canvas() override { InstanceRegistry<Canvas>::Remove(this); }
    static void Reflect(TypeBuilder<Canvas>& t);

    RenderMode renderMode() const { return m_renderMode; }
    void set_renderMode(RenderMode m) { m_renderMode = m; }
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void set_worldCamera(Camera* camera) { m_worldCamera = camera; }
    // The camera events and conversions use: null for overlay canvases (and a camera canvas
    // without a camera, which then behaves as an overlay).
    const Camera* eventCamera() const;
    float planeDistance() const { return m_planeDistance; }
    void set_planeDistance(float d) { m_planeDistance = d; }
    int sortingOrder() const { return m_sortingOrder; }
    void set_sortingOrder(int o) { m_sortingOrder = o; }
    float scaleFactor() const { return m_scaleFactor; }
    void set_scaleFactor(float s);
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Sizes and places a root screen canvas (no effect for world or nested canvases).
    void PlaceOnScreen();
    // The layout pass for every loaded canvas, now.
    static void ForceUpdateCanvases();

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    float m_planeDistance = 100.f;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1.f;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Behaviour {
    ENGINE_TYPE(CanvasScaler, Behaviour)
public:
    static void Reflect(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void set_uiScaleMode(ScaleMode m) { m_uiScaleMode = m; }
    float scaleFactor() const { return m_scaleFactor; }
    void set_scaleFactor(float s) { m_scaleFactor = s; }
    Vector2 referenceResolution() const { return m_referenceResolution; }
    void set_referenceResolution(Vector2 r) { m_referenceResolution = r; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode m) { m_screenMatchMode = m; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void set_matchWidthOrHeight(float m) { m_matchWidthOrHeight = m; }

    // The scale factor for a screen size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Writes the factor into the canvas on the same object.
    void Handle();

private:
    ScaleMode m_uiScaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.f;
    Vector2 m_referenceResolution{800.f, 600.f};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.f;
};

class CanvasGroup : public Behaviour {
    ENGINE_TYPE(CanvasGroup, Behaviour)
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    float alpha() const { return m_alpha; }
    void set_alpha(float a) { m_alpha = Mathf::Clamp01(a); }
    bool interactable() const { return m_interactable; }
    void set_interactable(bool i) { m_interactable = i; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void set_blocksRaycasts(bool b) { m_blocksRaycasts = b; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void set_ignoreParentGroups(bool b) { m_ignoreParentGroups = b; }

    // Combined over the groups on the object and its parents (stopping after a group that
    // ignores its parents): all must allow.
    static bool AllowsRaycasts(const GameObject* g);
    static bool AllowsInteraction(const GameObject* g);
    static float CombinedAlpha(const GameObject* g);

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine

/*
 * Awake hands over the whole game object, not just this component.
 */
#include "framework/DontDestroyOnLoad.h"

#include "engine/Scene.h"

namespace QMX {

void DontDestroyOnLoad::Awake() { engine::SceneManager::DontDestroyOnLoad(gameObject()); }

ENGINE_REGISTER(DontDestroyOnLoad);

}  // namespace QMX

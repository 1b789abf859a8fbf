#pragma once
// Scene-object chores and shuffling.
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"

class MiscUtils {
public:
    // Used only for shuffling; seeded from the program's one seed (stream "MiscUtils").
    static engine::RandomGenerator m_random;

    static void SetObjectsActive(const std::vector<engine::GameObject*>& objects, bool active);
    static void SetObjectActive(engine::GameObject* object, bool active);
    static void DestroyObjects(const std::vector<engine::Transform*>& transforms);
    static void DestroyObjects(const std::vector<engine::GameObject*>& objects);
    // Destroys every active descendant not listed in ignoreObjects (null ignores nothing).
    static void DestroyAllChildren(engine::Transform* parent,
                                   const std::vector<engine::GameObject*>* ignoreObjects = nullptr);
    // Looks from origin towards the hero; identity without a hero.
    static engine::Quaternion GetRotationFacingPlayer(const engine::Vector3& origin);

    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& array) {
        const int count = static_cast<int>(array.size());
        for (int i = 0; count - i >= 2; ++i) {
            const int j = i + m_random.Range(0, count - i);
            std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
        }
        return array;
    }

    static void AppendStringWithLine(std::string& text, const std::string& added) { text += "\n" + added; }
};

#pragma once
// One world: its levels and effects.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "levels/Level.h"

class World : public engine::MonoBehaviour {
public:
    enum class IDENTIFIER { Forest = 0, Winter = 1, Waterworld = 2, City = 3, Grove = 4, Winter2 = 5, Swamp = 6 };

    IDENTIFIER ID = IDENTIFIER::Forest;
    std::vector<Level*> Levels;

    // The object's name: the world's row in the Worlds sheet.
    std::string DataID() const;
    // Worlds sheet "Index" (from 1) and "Name" of the row DataID.
    int Index() const;
    std::string Name() const;

    void OnQuestSceneStart();
};

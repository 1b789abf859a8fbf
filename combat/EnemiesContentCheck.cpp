// Enemy templates as part of the content check: every enemy's id has its
// Enemies row, and every enemy carries the behaviour that lets it take hits.
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"

namespace {
void Check(std::vector<std::string>& errors) {
    MetaData::Initialize();
    const MultiValueTable& table = MetaData::DestroyableData;
    for (const std::string& path : engine::Resources::ListFiles("Templates")) {
        auto* root = engine::Resources::Load<engine::GameObject>(path);
        if (!root) continue;
        for (Enemy* enemy : root->GetComponentsInChildren<Enemy>(true)) {
            const std::string where = path + ": enemy " + enemy->gameObject()->name();
            if (enemy->ID.empty()) errors.push_back(where + " has no ID");
            else if (!table.Rows.contains(enemy->ID))
                errors.push_back(where + " has ID " + enemy->ID + " without a row in the sheet " + table.Sheet);
            if (!enemy->GetComponent<EnemyBehaviour>()) errors.push_back(where + " has no EnemyBehaviour");
        }
    }
}

const bool kRegistered = (engine::ContentCheck::Add("Enemies", Check), true);
}  // namespace

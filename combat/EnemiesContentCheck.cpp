// Enemy and boss templates as part of the content check: every enemy's id has
// its Enemies row with every cell a run reads (hit points, kinds, threat and
// the damage columns its attacks name), and every enemy carries the behaviour
// that lets it take hits.
#include <string>
#include <vector>

#include "combat/Attack.h"
#include "combat/Character.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "engine/ContentCheck.h"
#include "engine/Resources.h"
#include "foundation/CSVParser.h"
#include "foundation/MetaData.h"

namespace {
// A cell the run reads: present, and a positive whole number when it is one.
void CheckCell(const std::string& where, const MultiValueTable& table, const SheetMap<std::string>& row,
               const std::string& id, const std::string& column, bool positiveNumber, std::vector<std::string>& errors) {
    const std::string label = CSVParser::SheetLabel(table.Sheet, table.File);
    auto cell = row.find(column);
    if (cell == row.end()) {
        errors.push_back(where + ": row " + id + " of the " + label +
                         (table.HasColumn(column) ? " is cut short before its column " : " has no column ") + column);
        return;
    }
    int value = 0;
    if (positiveNumber && (!CSVParser::TryParseInt(cell->second, value) || value <= 0))
        errors.push_back(where + ": row " + id + " of the " + label + ", column " + column + ": \"" + cell->second +
                         "\" is not a positive whole number");
}

void Check(std::vector<std::string>& errors) {
    MetaData::Initialize();
    const MultiValueTable& table = MetaData::DestroyableData;
    for (const std::string& path : engine::Resources::ListFiles("Templates")) {
        auto* root = engine::Resources::Load<engine::GameObject>(path);
        if (!root) continue;
        for (Character* character : root->GetComponentsInChildren<Character>(true)) {
            auto* enemy = dynamic_cast<Enemy*>(character);
            if (!enemy && character->Team != ::Team::Enemy) continue;  // the hero reads the Heroes sheet
            const std::string where = path + ": " + (enemy ? "enemy " : "boss ") + character->gameObject()->name();
            if (enemy && !enemy->GetComponent<EnemyBehaviour>()) errors.push_back(where + " has no EnemyBehaviour");
            if (character->ID.empty()) {
                errors.push_back(where + " has no ID");
                continue;
            }
            auto row = table.Rows.find(character->ID);
            if (row == table.Rows.end()) {
                errors.push_back(where + " has ID " + character->ID + " without a row in the " +
                                 CSVParser::SheetLabel(table.Sheet, table.File));
                continue;
            }
            CheckCell(where, table, row->second, character->ID, "HP", true, errors);
            if (enemy)
                for (const char* column : {"AttackType", "MovementType", "ThreatLevel"})
                    CheckCell(where, table, row->second, character->ID, column, false, errors);
            for (const Attack* attack : character->GetComponentsInChildren<Attack>(true)) {
                if (attack->m_dataKeyDamage.empty()) continue;
                CheckCell(where, table, row->second, character->ID, attack->m_dataKeyDamage, true, errors);
                if (!attack->m_dataKeyDamageType.empty())
                    CheckCell(where, table, row->second, character->ID, attack->m_dataKeyDamageType, false, errors);
            }
        }
    }
}

const bool kRegistered = (engine::ContentCheck::Add("Enemies", Check), true);
}  // namespace

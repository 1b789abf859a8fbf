/*
 * Names the three fields of a stat line for authoring and registers the component.
 */
#include "economy/ItemAttribute.h"

void ItemAttribute::Reflect(engine::TypeBuilder<ItemAttribute>& t) {
    t.field("Type", &ItemAttribute::Type)
        .field("BaseValue", &ItemAttribute::BaseValue)
        .field("UpgradeValue", &ItemAttribute::UpgradeValue);
}

ENGINE_REGISTER(ItemAttribute);

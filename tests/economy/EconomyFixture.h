/*
 * Gives economy tests a fresh save store and a live item registry, built by instantiating the
 * items template after the engine's own set-up. Derived fixtures call this SetUp first and this
 * TearDown last, because their own state relies on the registry.
 */
#pragma once
// The authored item registry instantiated in a clean engine with a
// temporary data folder.
#include <string>

#include "economy/Items.h"
#include "engine/Resources.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace testsupport {

class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        auto* tmpl = engine::Resources::Load<engine::GameObject>("Templates/Items");
        ASSERT_NE(tmpl, nullptr);
        registry = engine::World::Instantiate(tmpl);
        items = Items::Instance();
        ASSERT_NE(items, nullptr);
    }
    void TearDown() override {
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }
    Item* item(const std::string& id) { return Items::GetItemWithID(id); }
    // Gives null both for an unknown ID and for an item without that component.
    template <class T>
    T* as(const std::string& id) {
        Item* i = item(id);
        return i ? i->GetComponent<T>() : nullptr;
    }

    TempDataDir data;
    engine::GameObject* registry = nullptr;
    Items* items = nullptr;
};

}  // namespace testsupport

/*
 * Gives each engine object a table slot and generation on construction and takes the slot back for
 * reuse on destruction or an earlier InvalidateReferences.
 */
#include "engine/Object.h"

namespace engine {

namespace {
std::vector<uint32_t>& FreeSlots() {
    // Never freed, so objects destroyed during static teardown can still release their slots.
    static auto& free = *new std::vector<uint32_t>();
    return free;
}
uint64_t g_nextInstanceId = 1;
size_t g_live = 0;
}  // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static auto& slots = *new std::vector<Slot>(1);  // slot 0 is the null slot; never freed
    return slots;
}

uint32_t ObjectTable::Acquire(Object* object, uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    ++g_live;
    return index;
}

void ObjectTable::Release(uint32_t index) {
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return;
    slots[index].object = nullptr;
    // A reference holding slot 5, generation 1 stops matching once this makes it 2, even after the
    // slot is reused.
    ++slots[index].generation;
    // On wrap-around, 0xFFFFFFFF goes to 1, skipping 0.
    if (slots[index].generation == 0) slots[index].generation = 1;
    FreeSlots().push_back(index);
    --g_live;
}

size_t ObjectTable::LiveCount() { return g_live; }

Object::Object() {
    m_slot = ObjectTable::Acquire(this, m_generation);
    m_instanceId = g_nextInstanceId++;
}

Object::~Object() { InvalidateReferences(); }

void Object::InvalidateReferences() {
    // Makes the destructor's call harmless after an explicit one.
    if (m_slot != 0) {
        ObjectTable::Release(m_slot);
        m_slot = 0;
    }
}

}  // namespace engine

#pragma once
// Source of a hit (flag values).
enum class DamageSourceType { System = 2, Generic = 4, Melee = 8, Ranged = 16, Environmental = 32 };

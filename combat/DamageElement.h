#pragma once
// The element of a hit.
enum class DamageElement { Neutral = 0, Fire = 1, Frost = 2, Dark = 3, Poison = 4 };

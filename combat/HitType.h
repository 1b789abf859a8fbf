#pragma once
// Kind of a hit; one value at a time.
enum class HitType { Default = 1, Critical = 2, Headshot = 4, SystemKill = 8 };

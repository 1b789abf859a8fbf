#pragma once
// Side of an actor or a hit; the opposite side is 1 minus the value.
enum class Team { Ally = 0, Enemy = 1 };

inline Team OppositeTeam(Team t) { return static_cast<Team>(1 - static_cast<int>(t)); }

#pragma once
// One campaign level of a world.
class Level {};

#pragma once
// Direction class of a swipe.
enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

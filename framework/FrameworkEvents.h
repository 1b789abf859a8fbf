#pragma once
// Multicast events authored on components, whose listeners get an int or a text.
#include <string>

#include "engine/Event.h"

namespace QMX {

class IntEvent : public engine::Event<int> {};
class StringEvent : public engine::Event<const std::string&> {};

}  // namespace QMX

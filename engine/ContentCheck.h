#pragma once
// Loads every scene, template and data asset under resources/ and resolves
// every reference and authored event; further checks can be added.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ContentCheck {
public:
    // A check appends its findings to errors.
    static void Add(const std::string& name, std::function<void(std::vector<std::string>& errors)> check);
    // Every problem found, each naming its file and field; empty when all is well.
    static std::vector<std::string> Run();
    static int filesChecked();
};

}  // namespace engine

#pragma once
// Title news read at start-up; read marks are save-store bools "NewsRead-" + id.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "framework/backend/PFManager.h"

namespace PlayFab {

struct TitleNewsItem {
    std::string Body;
    std::string NewsId;
    std::string Timestamp;
    std::string Title;
};

class PFNews : public engine::MonoBehaviour {
    ENGINE_TYPE(PFNews, engine::MonoBehaviour)
public:
    static inline std::vector<TitleNewsItem> News;

    LoadHandle Initialize();
    static bool UnreadNewsAvailable();
    static void MarkAllRead();
};

}  // namespace PlayFab

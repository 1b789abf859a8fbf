/*
 * Fills a static news list from one start-up request and tells read items from unread ones by a
 * saved flag per news id. The texts live in memory only, while the flags persist in the save
 * store.
 */
#include "framework/backend/PFNews.h"

#include "engine/Player.h"
#include "foundation/SaveGeneric.h"

namespace PlayFab {

namespace {
const bool kReset = (engine::EngineReset::Register("PFNews", [] { PFNews::News.clear(); }), true);
}

LoadHandle PFNews::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupRequest::Make("/news", engine::Json::object(), [handle](const engine::Json& answer) {
        handle->done = true;
        // Cleared first so that a repeated load replaces the list instead of appending to it.
        News.clear();
        for (const engine::Json& n : answer.value("news", engine::Json::array()))
            News.push_back(TitleNewsItem{n.value("body", ""), n.value("newsId", ""), n.value("timestamp", ""),
                                         n.value("title", "")});
        PFManager::_OnNewsInitialized.Invoke();
    })->Send();
    return handle;
}

// An id without a saved mark counts as unread; an empty list has nothing unread.
bool PFNews::UnreadNewsAvailable() {
    for (const TitleNewsItem& item : News)
        if (!Save::Generic::Get<bool>(Save::Keys::NewsRead + item.NewsId, false)) return true;
    return false;
}

void PFNews::MarkAllRead() {
    for (const TitleNewsItem& item : News) Save::Generic::Set<bool>(Save::Keys::NewsRead + item.NewsId, true);
}

ENGINE_REGISTER(PFNews);

}  // namespace PlayFab

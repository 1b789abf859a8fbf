#pragma once
// The persistent overlay interface.
#include <string>

#include "engine/Object.h"
#include "foundation/SingletonBehaviour.h"

class PopupManager;

class UI_Generic : public SingletonBehaviour<UI_Generic> {
public:
    engine::Ref<::PopupManager> PopupManager;

    static void ShowGenericNotification(const std::string& str);
    static void OnMissingGems(int missingGemQuantity);
    static void OnPermaLevelUp();
};

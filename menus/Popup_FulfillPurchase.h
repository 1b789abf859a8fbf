/*
 * Declares a popup that holds missing items, their total gem price and a callback to run after
 * success; Initialize sets them together, so the price belongs to the list last passed in.
 */
#pragma once
// The missing-items popup priced in gems. Nothing opens it yet.
#include <functional>
#include <vector>

#include "economy/ItemData.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "menus/UI_ItemDisplay.h"
#include "ui/Popup.h"


class Popup_FulfillPurchase : public Popup {
    ENGINE_TYPE(Popup_FulfillPurchase, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_FulfillPurchase>& t);
    void Initialize(const std::vector<ItemData>& missingItemData, std::function<void()> onSuccess);
    void Purchase() {}
    void OnSuccess();

    int GemPrice() const { return m_gemPrice; }
    const std::vector<engine::Ref<UI_ItemDisplay>>& Displays() const { return m_displays; }

private:
    static engine::Routine RunSuccessLater(std::function<void()> action);
    engine::Ref<engine::Text> m_textGemPrice;
    int m_gemPrice = 0;
    engine::Ref<engine::GameObject> m_displayTemplate;
    engine::Ref<engine::Transform> m_displayParent;
    // Tiles made by the last Initialize, kept so that the next call can destroy them.
    std::vector<engine::Ref<UI_ItemDisplay>> m_displays;
    std::vector<ItemData> m_missingItemData;
    // May be empty; it is tested before being called.
    std::function<void()> m_successCallback;
};

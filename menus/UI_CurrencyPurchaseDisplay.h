/*
 * Declares a tile configured by an authored ID and mapping rows; Start turns the ID into the pack
 * data that Purchase and OnPurchaseSuccess later read.
 */
#pragma once
// A currency-pack tile of the store: trades its price for the pack's currencies.
#include <string>
#include <vector>

#include "economy/LootBoxData.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "menus/Button_Purchase.h"

class UI_CurrencyPurchaseDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_CurrencyPurchaseDisplay, engine::MonoBehaviour)
public:
    // Ties an authored item to the display that shows its quantity when the pack contains that
    // item's ID.
    struct Mapping {
        ENGINE_RECORD(UI_CurrencyPurchaseDisplayMapping)
    public:
        // The leading :: picks the global type, since the member shares its name.
        engine::Ref<::Item> Item;
        engine::Ref<UI_PriceDisplay> Display;
        std::string QuantityPrefix;
        static void Reflect(engine::TypeBuilder<Mapping>& t);
    };

    static void Reflect(engine::TypeBuilder<UI_CurrencyPurchaseDisplay>& t);

    std::string ID;

    void Start() override;
    void Purchase();
    void OnPurchaseSuccess();
    const CurrencyPurchaseData& Data() const { return m_purchaseData; }

private:
    // Holds default values until Start loads it from ID.
    CurrencyPurchaseData m_purchaseData;
    engine::Ref<engine::Text> m_textName;
    std::vector<Mapping> m_mappings;
    engine::Ref<Button_Purchase> m_buttonPurchase;
};

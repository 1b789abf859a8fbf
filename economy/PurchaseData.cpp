/*
 * Translates price currencies between sheet codes, enum values and the items that stand for them.
 * A code first becomes a CURRENCY, and that value then leads to an item in the generic item set.
 * The functions keep no state, and failures come back as None or null rather than as exceptions.
 */
#include "economy/PurchaseData.h"

#include "economy/Items.h"
#include "engine/Log.h"

PurchaseData::CURRENCY PurchaseData::CurrencyCodes::GetCurrencyFromCode(std::string_view code) {
    if (code == "RV") return CURRENCY::RewardedVideo;
    if (code == "HC") return CURRENCY::Gem;
    if (code == "CO") return CURRENCY::Coin;
    if (code == "PE") return CURRENCY::PerkToken;
    if (code == "KE") return CURRENCY::Key;
    // Codes are compared exactly, so "hc" ends here as well. Energy has no code and cannot be
    // reached from one.
    engine::Debug::LogError("Couldn't find Purchase Currency for code: " + std::string(code));
    return CURRENCY::None;
}

Item* PurchaseData::CurrencyCodes::GetCurrencyItem(CURRENCY currency) {
    // A rewarded video has no item, so null is the normal answer and no error is logged.
    if (currency == CURRENCY::RewardedVideo) return nullptr;
    // If the generic set is absent, the known currencies return null without an error line, so
    // callers have to test the result.
    GenericItems* generic = Items::Generic();
    switch (currency) {
        case CURRENCY::Gem: return generic ? generic->Gem.get() : nullptr;
        case CURRENCY::Coin: return generic ? generic->Coin.get() : nullptr;
        case CURRENCY::PerkToken: return generic ? generic->PerkToken.get() : nullptr;
        case CURRENCY::Key: return generic ? generic->DungeonKey.get() : nullptr;
        case CURRENCY::Energy: return generic ? generic->Energy.get() : nullptr;
        default: break;
    }
    engine::Debug::LogError(std::string("Couldn't find Item for Currency: ") + ToString(currency));
    return nullptr;
}

const char* PurchaseData::ToString(CURRENCY currency) {
    switch (currency) {
        case CURRENCY::RewardedVideo: return "RewardedVideo";
        case CURRENCY::Gem: return "Gem";
        case CURRENCY::Coin: return "Coin";
        case CURRENCY::PerkToken: return "PerkToken";
        case CURRENCY::Key: return "Key";
        case CURRENCY::Energy: return "Energy";
        case CURRENCY::None: return "None";
    }
    return "None";
}

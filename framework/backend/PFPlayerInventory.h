#pragma once
// The player's virtual-currency balances on the backend, with energy recharge.
//
// Currency changes go through a durable outbox (the save store, key
// "CurrencyOutbox"): each change gets an id the services apply once, is sent in
// order, one at a time, and stays until the backend answered it. A change the
// backend refuses is logged and dropped; one that did not reach it (no answer
// or a server error) is re-sent with the next change, the next inventory read
// or the next start-up, which drains the outbox before it reads the balances.
#include <map>
#include <string>

#include "economy/Item.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "foundation/SaveRecords.h"
#include "framework/backend/PFManager.h"

namespace PlayFab {

struct RechargeRecord {
    int RechargeMax = 0;
    std::string RechargeTime;
    int SecondsToRecharge = 0;
};

class PFPlayerInventory : public engine::MonoBehaviour {
    ENGINE_TYPE(PFPlayerInventory, engine::MonoBehaviour)
public:
    static constexpr const char* OutboxSaveKey = Save::Keys::CurrencyOutbox;
    static inline std::map<std::string, RechargeRecord> RechargeTimes;
    static inline engine::Event<> _OnInventoryRefreshed;

    LoadHandle Initialize();
    static void UpdateInventory();
    static void AddVirtualCurrency(VIRTUALCURRENCY currency, int amount);
    static void SubtractVirtualCurrency(VIRTUALCURRENCY currency, int amount);
    static std::string GetCurrencyCode(VIRTUALCURRENCY currency);
    static void ResetPlayerCurrencies();

    // Changes waiting in the outbox (for tests).
    static int PendingChanges();
    static void ResetForTests();

private:
    static void OnGetInventorySuccess(const engine::Json& answer, bool startup);
    static void Enqueue(const std::string& code, int amount, bool add);
    // Sends the outbox in order; then calls done(true), or done(false) when a
    // change did not reach the backend.
    static void Drain(std::function<void(bool)> done);
    static void StartupAttempt(LoadHandle handle);
};

}  // namespace PlayFab

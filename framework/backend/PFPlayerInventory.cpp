/*
 * Queues currency changes in the save store, delivers them one by one and copies the backend's
 * balances into the local item counts. Enqueue saves a change and calls Drain, which lets a single
 * chain of SendNext calls run; each answer triggers the next step until the outbox is empty or the
 * backend cannot be reached. FinishDrain then tells the callers that were waiting how it ended.
 * Both inventory reads are such callers, so they ask for balances after the queued changes have
 * been tried.
 */
#include "framework/backend/PFPlayerInventory.h"

#include <random>
#include <vector>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "foundation/SaveGeneric.h"
#include "menus/UI_InitScene.h"

namespace PlayFab {

namespace {
using platform::backend::BackendClient;
using platform::backend::BackendError;

struct OutboxState {
    bool sending = false;
    std::vector<std::function<void(bool)>> waiting;  // drains asked for while one runs
};
OutboxState& Outbox() {
    static OutboxState s;
    return s;
}

// Parsing runs without exceptions: text that is empty or not valid JSON gives a discarded value,
// which is no array, and so counts as an empty outbox.
engine::Json LoadOutbox() {
    const std::string text = Save::Generic::Get<std::string>(PFPlayerInventory::OutboxSaveKey, "");
    engine::Json list = engine::Json::parse(text, nullptr, false);
    return list.is_array() ? list : engine::Json::array();
}
void StoreOutbox(const engine::Json& list) { Save::Generic::Set<std::string>(PFPlayerInventory::OutboxSaveKey, list.dump()); }

// The id is 24 random hex digits, or 96 bits. It is made once, when the change is queued, and
// saved with it, so a re-send carries the same id.
std::string NewChangeId() {
    static std::mt19937_64 gen{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string id(24, '0');
    for (char& c : id) c = digits[gen() % 16];
    return id;
}

// The flag is cleared and the callbacks are moved out before they run, because a callback may call
// Drain again; that would otherwise add to the list being walked or be taken for part of the
// finished drain.
void FinishDrain(bool delivered) {
    OutboxState& s = Outbox();
    s.sending = false;
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& w : waiting) w(delivered);
}

// Runs only while sending is set. The outbox is read again at each step, so changes queued during
// a send are delivered in the same run. The front entry stays saved until its answer arrives; if
// the game closes in between, it is still there to be sent again.
void SendNext() {
    engine::Json list = LoadOutbox();
    if (list.empty()) {
        FinishDrain(true);
        return;
    }
    const engine::Json change = list.front();
    const std::string route = change.value("add", true) ? "/currency/add" : "/currency/subtract";
    engine::Json body{{"code", change.value("code", "")},
                      {"amount", change.value("amount", 0)},
                      {"changeId", change.value("changeId", "")}};
    // The outbox is reloaded since it may have grown while the request was out, and the front goes
    // only if its id is that of the answered change.
    auto dropFront = [id = change.value("changeId", "")] {
        engine::Json now = LoadOutbox();
        if (!now.empty() && now.front().value("changeId", "") == id) now.erase(now.begin());
        StoreOutbox(now);
    };
    BackendClient::Call(
        route, body,
        [dropFront](const engine::Json& answer) {
            engine::Debug::Log(answer.value("code", "") + " balance changed by " +
                               std::to_string(answer.value("change", 0)));
            dropFront();
            SendNext();
        },
        [dropFront](const BackendError& error) {
            PFManager::OnPlayFabError(error);
            // Stopping here keeps this change and those behind it in their order for a later
            // drain.
            if (error.transportFailure()) {
                FinishDrain(false);
                return;
            }
            dropFront();  // refused by the backend: re-sending would be refused again
            SendNext();
        });
}

const bool kReset = (engine::EngineReset::Register("PFPlayerInventory", [] { PFPlayerInventory::ResetForTests(); }), true);
}  // namespace

// The codes must match the keys that OnGetInventorySuccess looks up in the balances. A currency
// without a code is logged and gives an empty string.
std::string PFPlayerInventory::GetCurrencyCode(VIRTUALCURRENCY currency) {
    switch (currency) {
        case VIRTUALCURRENCY::Gem: return "HC";
        case VIRTUALCURRENCY::Coin: return "CO";
        case VIRTUALCURRENCY::Energy: return "EN";
        case VIRTUALCURRENCY::PerkToken: engine::Debug::Log("Couldn't find CurrencyCode for PerkToken"); break;
        case VIRTUALCURRENCY::DungeonKey: engine::Debug::Log("Couldn't find CurrencyCode for DungeonKey"); break;
        default: engine::Debug::Log("Couldn't find CurrencyCode for " + std::to_string(static_cast<int>(currency)));
    }
    return "";
}

// The callback is queued before the check, so a call made during a running drain is told that
// drain's result. With an empty outbox the callback runs before Drain returns.
void PFPlayerInventory::Drain(std::function<void(bool)> done) {
    OutboxState& s = Outbox();
    if (done) s.waiting.push_back(std::move(done));
    if (s.sending) return;
    s.sending = true;
    SendNext();
}

// Saved before it is sent, so the change outlasts a failed call or a restart.
void PFPlayerInventory::Enqueue(const std::string& code, int amount, bool add) {
    engine::Json list = LoadOutbox();
    list.push_back(engine::Json{{"changeId", NewChangeId()}, {"code", code}, {"amount", amount}, {"add", add}});
    StoreOutbox(list);
    Drain(nullptr);
}

void PFPlayerInventory::AddVirtualCurrency(VIRTUALCURRENCY currency, int amount) {
    Enqueue(GetCurrencyCode(currency), amount, true);
}

// The direction lies in the flag, not the sign: 30 goes out as 30 on the subtract route.
void PFPlayerInventory::SubtractVirtualCurrency(VIRTUALCURRENCY currency, int amount) {
    Enqueue(GetCurrencyCode(currency), amount, false);
}

int PFPlayerInventory::PendingChanges() { return static_cast<int>(LoadOutbox().size()); }

LoadHandle PFPlayerInventory::Initialize() {
    auto handle = std::make_shared<LoadCompletion>();
    StartupAttempt(handle);
    return handle;
}

// The outbox first, so the balances read include every change made before.
void PFPlayerInventory::StartupAttempt(LoadHandle handle) {
    // A retry repeats the whole attempt, drain included, because the outbox may still hold
    // undelivered changes. The same handle is passed along, so the start-up keeps waiting on it
    // across attempts.
    auto retry = [handle] { UI_InitScene::OnConnectionFailed([handle] { StartupAttempt(handle); }); };
    Drain([handle, retry](bool delivered) {
        if (!delivered) {
            retry();
            return;
        }
        BackendClient::Call(
            "/inventory", engine::Json::object(),
            [handle](const engine::Json& answer) {
                handle->done = true;
                OnGetInventorySuccess(answer, true);
            },
            [retry](const BackendError& error) {
                PFManager::OnPlayFabError(error);
                retry();
            });
    });
}

// The read follows the drain whatever its result, and a failed read is only logged, without the
// popup used at start-up.
void PFPlayerInventory::UpdateInventory() {
    Drain([](bool) {
        BackendClient::Call(
            "/inventory", engine::Json::object(),
            [](const engine::Json& answer) { OnGetInventorySuccess(answer, false); }, PFManager::OnPlayFabError);
    });
}

// Only whole-number balances that are present change a count. With {"CO": 120, "HC": "5"} coins
// become 120, while gems, sent as text, and energy, absent, keep their local counts.
void PFPlayerInventory::OnGetInventorySuccess(const engine::Json& answer, bool startup) {
    const engine::Json balances = answer.value("virtualCurrency", engine::Json::object());
    if (GenericItems* generic = Items::Generic()) {
        const std::pair<const Item*, const char*> items[] = {
            {generic->Coin.get(), "CO"}, {generic->Gem.get(), "HC"}, {generic->Energy.get(), "EN"}};
        for (auto& [item, code] : items) {
            auto it = balances.find(code);
            if (item && it != balances.end() && it->is_number_integer())
                PlayerInventory::SetItemCount(item, it->get<int>());
        }
    }
    // The table is rebuilt from the answer, so a code no longer listed disappears.
    RechargeTimes.clear();
    const engine::Json recharge = answer.value("rechargeTimes", engine::Json::object());
    for (auto& [code, r] : recharge.items())
        RechargeTimes[code] = RechargeRecord{r.value("rechargeMax", 0), r.value("rechargeTime", ""),
                                             r.value("secondsToRecharge", 0)};
    // The start-up event and the log are for the first read; the refresh event below follows both
    // kinds, after counts and recharge times are up to date.
    if (startup) {
        PFManager::_OnInventoryInitialized.Invoke();
        std::string text = "Get Inventory success:\n";
        for (auto& [code, amount] : balances.items())
            text += "Virtual Currency: " + code + " Amount: " + amount.dump() + "\n";
        engine::Debug::Log(text);
    }
    _OnInventoryRefreshed.Invoke();
}

// Works through queued changes alone and does not set the local counts, which follow with a later
// inventory read. With 120 coins both here and on the backend, -120 and then +1000 leave 1000.
void PFPlayerInventory::ResetPlayerCurrencies() {
    GenericItems* generic = Items::Generic();
    if (!generic) return;
    SubtractVirtualCurrency(VIRTUALCURRENCY::Coin, PlayerInventory::GetItemCount(generic->Coin.get()));
    SubtractVirtualCurrency(VIRTUALCURRENCY::Gem, PlayerInventory::GetItemCount(generic->Gem.get()));
    SubtractVirtualCurrency(VIRTUALCURRENCY::Energy, PlayerInventory::GetItemCount(generic->Energy.get()));
    AddVirtualCurrency(VIRTUALCURRENCY::Coin, 1000);
    AddVirtualCurrency(VIRTUALCURRENCY::Gem, 50);
    AddVirtualCurrency(VIRTUALCURRENCY::Energy, 5);
}

// Resets the state in memory; the saved outbox text is not touched, and waiting callbacks are
// dropped without being called.
void PFPlayerInventory::ResetForTests() {
    RechargeTimes.clear();
    _OnInventoryRefreshed.Clear();
    Outbox() = OutboxState{};
}

ENGINE_REGISTER(PFPlayerInventory);

}  // namespace PlayFab

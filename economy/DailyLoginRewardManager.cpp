/*
 * Works out which login reward can be claimed, builds its week and grants it. InitializeDate turns
 * the stored claim time and claimed days into DayIndex; CalendarUpdate then fills Rewards from the
 * sheet and points TodaysReward into it; OnClaimReward hands the reward out and stores what the
 * next InitializeDate reads. Without a secure time the first step stops, and OnServerTimeSecure
 * resumes it later. The date state is static, while Rewards and TodaysReward belong to the
 * manager.
 */
#include "economy/DailyLoginRewardManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "engine/Player.h"
#include "engine/Log.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveManager.h"
#include "framework/Notifications.h"
#include "framework/QTimeServer.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Generic.h"

using namespace engine;

namespace {
using Economy = Analytics::QAN::Manager::EconomyEvents;
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 86400) is -1, not 0, so a local
// time before 1970 falls in the day it belongs to.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Registered during static initialisation; the bool exists only to run the call.
const bool kReset = (EngineReset::Register("DailyLoginRewardManager", [] { DailyLoginRewardManager::ResetState(); }), true);
}  // namespace

void DailyLoginRewardManager::Reflect(TypeBuilder<DailyLoginRewardManager>& t) {
    t.field("m_alternativeReward", &DailyLoginRewardManager::m_alternativeReward);
}
ENGINE_REGISTER(DailyLoginRewardManager);
ENGINE_REGISTER(OfflineIncome);

void DailyLoginRewardManager::ResetState() {
    RewardBecameActive.Clear();
    IsRewardsInitialized = false;
    IsDateInitialized = false;
    DayIndex = 0;
    OverrideDayIndex = INT32_MIN;
    TimeSpanToNextRewardTime = std::chrono::seconds(0);
    m_claimedIndices.clear();
    s_buttonActive = true;
    s_clocks = {};
}

void DailyLoginRewardManager::SetClocksForTests(Clocks clocks) { s_clocks = std::move(clocks); }

void DailyLoginRewardManager::Awake() {
    if (!AwakePersistent()) return;
    IsRewardsInitialized = false;
    IsDateInitialized = false;
    // The handler holds a Ref and checks it, so an event arriving after the manager is gone does
    // nothing.
    Ref<DailyLoginRewardManager> self(this);
    m_secureToken = QMX::QTimeServer::OnServerTimeSecure.Subscribe([self](bool secure) {
        if (DailyLoginRewardManager* m = self.get()) m->OnServerTimeSecure(secure);
    });
}

void DailyLoginRewardManager::OnDestroy() {
    if (Instance() == this) QMX::QTimeServer::OnServerTimeSecure.Unsubscribe(m_secureToken);
    SingletonBehaviour::OnDestroy();
}

int64_t DailyLoginRewardManager::GetSecureServerTimestamp(bool& isSecure) {
    if (s_clocks.Trusted) return s_clocks.Trusted(isSecure);
    return QMX::QTimeServer::GetSecureTime(isSecure);
}

int64_t DailyLoginRewardManager::DeviceLocalTimestamp() {
    if (s_clocks.DeviceLocal) return s_clocks.DeviceLocal();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + static_cast<int64_t>(local.tm_gmtoff);
}

// Looks for day 14 alone, as days are normally claimed in order; earlier gaps left by an override
// are not counted.
bool DailyLoginRewardManager::UnclaimedRewardsExist() { return !Contains(m_claimedIndices, TotalRewardCount); }

bool DailyLoginRewardManager::InitializeDate() {
    bool secure = false;
    const int64_t now = GetSecureServerTimestamp(secure);
    if (!secure) {
        // Dated later, from OnServerTimeSecure.
        m_waitingForSecureTime = true;
        return false;
    }
    m_waitingForSecureTime = false;
    IsDateInitialized = true;

    m_claimedIndices = Save::Generic::Get<std::vector<int>>(ClaimedIndicesKey, {});
    // The last entry is taken as the latest claim, so OnClaimReward must keep appending at the
    // end.
    int last = m_claimedIndices.empty() ? 0 : m_claimedIndices.back();
    int64_t claim = Save::Generic::Get<int64_t>(ClaimTimeKey, 0);

    int offsetHours = 0;
    if (Save::Generic::HasKey(TimeOffsetHoursKey)) {
        offsetHours = Save::Generic::Get<int>(TimeOffsetHoursKey, 0);
    } else {
        // Whole hours only: a zone 5.5 hours ahead gives 6, one 4.5 hours ahead gives 4. The
        // result is stored once and reused, so later travel or clock changes do not move the
        // unlock hour.
        const double hours = static_cast<double>(DeviceLocalTimestamp() - now) / static_cast<double>(kHour);
        offsetHours = static_cast<int>(std::nearbyint(hours));  // the default rounding mode: halves to even
        Save::Generic::Set<int>(TimeOffsetHoursKey, offsetHours);
        Save::Generic::Set<int64_t>(ClaimTimeKey, now);
        // The first run counts down to the first 04:00 after it, not from 1970.
        claim = now;
        last = -1;
    }

    // Finds the first 04:00 after the claim. Claimed at 03:00 local, the next unlock is 04:00 the
    // same day; claimed at 10:00, it is 04:00 the next day. A claim at exactly 04:00 also moves on
    // a day.
    const int64_t claimLocal = claim + offsetHours * kHour;
    const int64_t claimDay = FloorDiv(claimLocal, kDay) * kDay;
    int64_t nextUnlock = claimDay + LocalUnlockHour * kHour;
    if (claimLocal >= nextUnlock) nextUnlock += kDay;
    const int64_t nowLocal = now + offsetHours * kHour;
    TimeSpanToNextRewardTime = std::chrono::seconds(nextUnlock - nowLocal);

    // A negative span means the unlock has passed, so the day after the last claim opens; a span
    // of exactly 0 is still locked. Missed days are not skipped: a last claim of day 3 followed by
    // a week away gives day 4. On the first run last is -1 and max lifts it to 0, a day no row
    // matches.
    int index = TimeSpanToNextRewardTime.count() < 0 ? last + 1 : std::max(last, 0);
    SetDayIndex(index);
    return true;
}

engine::Routine DailyLoginRewardManager::InitializeCalendar() {
    DailyLoginRewardManager* manager = Instance();
    if (!manager) {
        Debug::LogWarning("DailyLoginRewardManager: no manager in the scene; the calendar is not shown");
        co_return;
    }
    if (!manager->InitializeDate()) co_return;
    Ref<DailyLoginRewardManager> self(manager);
    co_await manager->CalendarUpdate();
    (void)self;
}

void DailyLoginRewardManager::OnServerTimeSecure(bool secure) {
    // Acts only when an earlier InitializeDate was refused; that call clears the flag once it
    // succeeds, so later events do not date the calendar again.
    if (!secure || !m_waitingForSecureTime) return;
    if (InitializeDate()) UpdateCalendar();
}

void DailyLoginRewardManager::UpdateCalendar() { StartRoutine(CalendarUpdate()); }

engine::Routine DailyLoginRewardManager::CalendarUpdate() {
    co_await NextFrame{};
    // Must come first: it replaces the vector that TodaysReward points into. With the last day
    // claimed it leaves Rewards empty, and no reward becomes current.
    ParseRewards();
    if (!Rewards.empty()) SetCurrentReward();
}

void DailyLoginRewardManager::SetDayIndex(int index) { DayIndex = OverrideDayIndex >= 0 ? OverrideDayIndex : index; }

void DailyLoginRewardManager::SetOverrideDayIndex(int index) {
    OverrideDayIndex = index;
    SetDayIndex(DayIndex);
    UpdateCalendar();
}

void DailyLoginRewardManager::ParseRewards() {
    TodaysReward = nullptr;
    Rewards.clear();
    if (!UnclaimedRewardsExist()) return;
    // First day of the shown week. Dividing by 7.1 keeps day 7 in week one: 7 / 7.1 truncates to
    // 0, giving 1, while 8 / 7.1 truncates to 1, giving 8. Day 14 still gives 8, and day 0 gives
    // 1.
    const int first = static_cast<int>(static_cast<float>(DayIndex) / 7.1f) * 7 + 1;
    const MultiValueTable& sheet = MetaData::DailyRewardData;
    for (int d = first; d <= first + 6; ++d) {
        const std::string row = std::to_string(d);
        const std::string cell = Trim(MetaData::GetString(row, "Reward", sheet));
        const size_t colon = cell.find(':');
        Item* item = Items::GetItemWithID(Trim(cell.substr(0, colon)));
        // Stays 0 unless all the text after the colon is a number: "20" passes, "20x" or a cell
        // without a colon does not. That is logged, and the row still joins the week.
        int quantity = 0;
        if (colon != std::string::npos) {
            const std::string number = Trim(cell.substr(colon + 1));
            const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), quantity);
            if (ec != std::errc() || ptr != number.data() + number.size()) quantity = 0;
        }
        if (quantity <= 0) Debug::LogError("DailyLoginRewardManager: day " + row + " has no readable reward: " + cell);

        Reward reward;
        // The alternative replaces the row's own reward only if the player already has that item.
        if (MetaData::GetString(row, "UseAlternative", sheet) == "true" && item && PlayerInventory::GetItemCount(item) > 0) {
            reward.Sprite = Sprite::Load("DailyReward_GoldenChest");
            if (!reward.Sprite) reward.Sprite = Sprite::Create("DailyReward_GoldenChest");
            reward.Description = "A Golden Chest, full of amazing loot!";
            // The authored reference is the template's item: use the registry's own copy.
            Item* alternative = m_alternativeReward.Item.get();
            Item* live = alternative ? Items::GetItemWithID(alternative->ID(), true) : nullptr;
            reward.ItemData = ::ItemData(live ? live : alternative, m_alternativeReward.Quantity);
        } else {
            const std::string sprite = MetaData::GetString(row, "Sprite", sheet);
            reward.Sprite = Sprite::Load(sprite);
            if (!reward.Sprite && !sprite.empty()) reward.Sprite = Sprite::Create(sprite);
            reward.Description = MetaData::GetString(row, "Description", sheet);
            reward.ItemData = ::ItemData(item, quantity);
        }
        reward.DayIndex = d;
        reward.Claimed = Contains(m_claimedIndices, d);
        Rewards.push_back(reward);
    }
    IsRewardsInitialized = true;
}

void DailyLoginRewardManager::SetCurrentReward() {
    TodaysReward = GetRewardByIndex(DayIndex);
    if (TodaysReward && !TodaysReward->Claimed) RewardBecameActive.Invoke();
}

const DailyLoginRewardManager::Reward* DailyLoginRewardManager::GetRewardByIndex(int index) const {
    for (const Reward& r : Rewards)
        if (r.DayIndex == index) return &r;
    return nullptr;
}

void DailyLoginRewardManager::OnClaimReward() {
    if (!TodaysReward) {
        Debug::LogWarning("DailyLoginRewardManager: no reward to claim today");
        return;
    }
    // A copy, so the steps below do not depend on TodaysReward, whose target goes away when
    // ParseRewards runs.
    const Reward reward = *TodaysReward;
    // Claimed was filled in by ParseRewards and is not updated by a claim; the index list catches
    // a second claim before the next parse.
    if (reward.Claimed || Contains(m_claimedIndices, reward.DayIndex)) {
        Debug::LogWarning("DailyLoginRewardManager: day " + std::to_string(reward.DayIndex) + " is already claimed");
        return;
    }
    bool secure = false;
    const int64_t now = GetSecureServerTimestamp(secure);
    // Checked before anything is granted, since the claim time stored below decides the next
    // unlock.
    if (!secure) {
        Debug::LogWarning("DailyLoginRewardManager: the trusted time is not secure; the claim waits");
        return;
    }

    PlayerInventory::AddItems(reward.ItemData, Economy::EVENT::receive_as_reward,
                              Economy::MOVEMENT_REASON_NAME::menu_daily_reward, true);
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnItemReceived(reward.ItemData);
    uianim::PlayGenericSFX(&GenericSFX::DailyRewardClaim, false);

    m_claimedIndices.push_back(reward.DayIndex);
    Save::Generic::Set<int64_t>(ClaimTimeKey, now);
    Save::Generic::Set<std::vector<int>>(ClaimedIndicesKey, m_claimedIndices);
    SaveManager::Save();

    // Day 14 has no successor, so it schedules no reminder and no consent prompt.
    if (reward.DayIndex + 1 <= TotalRewardCount) {
        Notifications::ScheduleDailyRewardNotification();
        StartRoutine(PromptConsentLater());
    }
}

engine::Routine DailyLoginRewardManager::PromptConsentLater() {
    co_await WaitForSeconds(2.f);
    Notifications::PromptConsent(false);
}

void DailyLoginRewardManager::SetButtonActive(bool active) { s_buttonActive = active; }

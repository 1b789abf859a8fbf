/*
 * Routes the play press through TryPurchase, passing Started and NotEnoughEnergy as the callbacks
 * for its two outcomes.
 */
#include "menus/Button_Play.h"

#include "economy/PurchasingManager.h"
#include "foundation/Initializer.h"
#include "menus/UI_MainMenu.h"
#include "ui/UIAnimations.h"

void Button_Play::Reflect(engine::TypeBuilder<Button_Play>& t) { t.op("OnPress", &Button_Play::OnPress); }
ENGINE_REGISTER(Button_Play);

namespace {
void Started() {
    UI_MainMenu::StartGame();
    uianim::PlayGenericSFX(&GenericSFX::ButtonPlay, true);
}
void NotEnoughEnergy() {
    if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->OpenEnergyRefillPopup();
}
}  // namespace

void Button_Play::OnPress() {
    // This path calls Started directly and must return, or the purchase below would be tried as
    // well and could start the game twice.
    if (!Initializer::ValidInitialization) {
        Started();
        return;
    }
    PurchasingManager::TryPurchase(ItemData(PurchaseData::CURRENCY::Energy, 1),
                                   PurchasingManager::MOVEMENT_REASON_NAME::menu_enter_game, Started, NotEnoughEnergy);
}

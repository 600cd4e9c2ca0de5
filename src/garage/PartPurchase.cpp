/*
 * Sells the part currently selected in the tuning controller. OnBtnBuyPart checks the lock, the
 * price and the balance in that order, and only then charges the player and calls PlayerBuyPart; a
 * refusal changes neither money nor parts. The label texts come from the format fields.
 */
#include "garage/PartPurchase.h"

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

void PartPurchase::Reflect(engine::TypeBuilder<PartPurchase>& t) {
    t.Field("tuning", &PartPurchase::tuning)
        .Field("gui", &PartPurchase::gui)
        .Field("money", &PartPurchase::money)
        .Field("moneyFormat", &PartPurchase::moneyFormat)
        .Field("notEnoughFormat", &PartPurchase::notEnoughFormat)
        .Field("boughtFormat", &PartPurchase::boughtFormat)
        .Field("shortColor", &PartPurchase::shortColor)
        .Field("paidColor", &PartPurchase::paidColor);
}

void PartPurchase::Awake() {
    RegisterMessage("OnBtnBuyPart", [this](const std::any&) { OnBtnBuyPart(); });
}

void PartPurchase::Start() {
    // Shown at once and again a frame later. The routine's lambda takes `self` as a parameter
    // because a capture would be gone with the temporary lambda once the routine resumes.
    ShowMoney();
    // Once the money component has read the store too.
    StartRoutine([](PartPurchase* self) -> engine::Routine {
        co_await engine::NextFrame{};
        self->ShowMoney();
    }(this));
}

void PartPurchase::ShowMoney() {
    if (gui && money) gui->ShowMoney(engine::Format(moneyFormat, money->GetMoney()));
}

bool PartPurchase::OnBtnBuyPart() {
    TuningController* t = tuning.get();
    PlayerMoney* m = money.get();
    if (!t || !m) return false;
    // Only a locked part is for sale: the button of an installed one does nothing.
    CommonPart* part = t->CurrentPart();
    if (!part || !t->CurrentPartLocked()) return false;
    const int price = t->GetCurrentPartPrice();
    if (price < 0) {
        engine::Log::Error("Tuning: part '" + part->DisplayName() + "' has a negative price; not sold");
        return false;
    }
    if (m->GetMoney() < price) {
        if (gui) {
            // The shortfall is what gets shown: a price of 500 with 320 in hand reports 180.
            gui->ShowMessage(engine::Format(notEnoughFormat, static_cast<int64_t>(price) - m->GetMoney()));
            if (gui->message) gui->message->color = shortColor;
            gui->ShowMoney(engine::Format(moneyFormat, m->GetMoney()), shortColor);
        }
        return false;
    }
    // PlayerBuyPart marks the part unlocked, so a second press stops at the lock test above and is
    // not charged again.
    m->AddMoney(-price, true);
    t->PlayerBuyPart();
    if (gui) {
        gui->ShowMoney(engine::Format(moneyFormat, m->GetMoney()), paidColor);
        gui->ShowMessage(engine::Format(boughtFormat, part->DisplayName()));
        if (gui->message) gui->message->color = paidColor;
    }
    return true;
}

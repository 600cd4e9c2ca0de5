#pragma once
// The garage's BUY button for a tuning part: takes the selected locked part's price from the
// player's money (stored with its digest) and has the tuning controller record the purchase, or
// says that the money does not reach. Also keeps the money label up to date.

#include <string>

#include "garage/GarageGUIController.h"
#include "garage/TuningController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "profile/PlayerMoney.h"

class PartPurchase : public engine::Behaviour {
  public:
    engine::Ref<TuningController> tuning;
    engine::Ref<GarageGUIController> gui;
    engine::Ref<PlayerMoney> money;
    std::string moneyFormat = "{0}";
    std::string notEnoughFormat = "NOT ENOUGH MONEY: {0} MORE NEEDED";
    std::string boughtFormat = "BOUGHT: {0}";
    engine::Color shortColor{1.f, 0.3f, 0.25f, 1.f};
    engine::Color paidColor{0.45f, 1.f, 0.45f, 1.f};

    void Awake() override;
    void Start() override;
    // True when the part was bought.
    bool OnBtnBuyPart();
    void ShowMoney();

    static void Reflect(engine::TypeBuilder<PartPurchase>& t);
};

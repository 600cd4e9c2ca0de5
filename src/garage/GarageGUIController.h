#pragma once
// The garage's labels and buttons for prices, purchase state and money messages. The tuning panel
// uses the part group (price with BUY, or the installed label); the car group (select, price,
// buy, lock) serves a car that has to be bought first.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class GarageGUIController : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> selectBtn, selectLbl, priceLbl, buyBtn, lockIcon;
    engine::Ref<engine::GameObject> dialogBuying, dialogBuyingPart, dialogNoMoney, dialogFreeCoins, dialogShowVideo,
        dialogTimeRemain, dialogNoConnection, dialogNoVideo;
    engine::Ref<engine::GameObject> partPriceLbl, partBuyBtn, partInstalledLbl;
    // Optional: the name of the selected part.
    engine::Ref<engine::ui::Text> partNameLbl;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Text> moneyTxt;
    std::string prefacePrice = "price : ";

    void CarLocked(bool locked);
    void SetPrice(int price);
    void CarSelected(bool selected);
    void ShowDialogNoVideo();
    void ShowDialogFreeCoins();
    void ShowMoney(const std::string& text);
    void ShowMoney(const std::string& text, const engine::Color& color);
    void DisabledAll();
    void ShowPartPrice(const std::string& price);
    void ShowInstalled();
    // Hides the part group (no part selected, or the car offers no tuning).
    void HidePart();
    void ShowPartName(const std::string& name);
    void ShowMessage(const std::string& msg);

    static void Reflect(engine::TypeBuilder<GarageGUIController>& t);

  private:
    engine::Routine ChangeColor(engine::Color color);
    engine::RoutineId changeColor_{};
    bool tinting_ = false;
    engine::Color tintBefore_{1.f, 1.f, 1.f, 1.f};
};

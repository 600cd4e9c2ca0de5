/*
 * Switches the garage's price, purchase and money widgets on and off and fills in their texts. The
 * car group and the part group are each driven by calls that set several widgets at once, so a
 * later call overrides what an earlier one showed. Widgets are reached through null-checked
 * references, so a scene may leave some unassigned. The money label can also flash in a colour,
 * which a routine undoes after a second using state shared with ShowMoney.
 */
#include "garage/GarageGUIController.h"

namespace {

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Writes to the first text component found on the object or below it; without one, nothing
// changes.
void SetText(engine::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponentInChildren<engine::ui::Text>(true)) t->text = text;
}

}  // namespace

void GarageGUIController::Reflect(engine::TypeBuilder<GarageGUIController>& t) {
    t.Field("selectBtn", &GarageGUIController::selectBtn)
        .Field("selectLbl", &GarageGUIController::selectLbl)
        .Field("priceLbl", &GarageGUIController::priceLbl)
        .Field("buyBtn", &GarageGUIController::buyBtn)
        .Field("lockIcon", &GarageGUIController::lockIcon)
        .Field("dialogBuying", &GarageGUIController::dialogBuying)
        .Field("dialogBuyingPart", &GarageGUIController::dialogBuyingPart)
        .Field("dialogNoMoney", &GarageGUIController::dialogNoMoney)
        .Field("dialogFreeCoins", &GarageGUIController::dialogFreeCoins)
        .Field("dialogShowVideo", &GarageGUIController::dialogShowVideo)
        .Field("dialogTimeRemain", &GarageGUIController::dialogTimeRemain)
        .Field("dialogNoConnection", &GarageGUIController::dialogNoConnection)
        .Field("dialogNoVideo", &GarageGUIController::dialogNoVideo)
        .Field("partPriceLbl", &GarageGUIController::partPriceLbl)
        .Field("partBuyBtn", &GarageGUIController::partBuyBtn)
        .Field("partInstalledLbl", &GarageGUIController::partInstalledLbl)
        .Field("partNameLbl", &GarageGUIController::partNameLbl)
        .Field("message", &GarageGUIController::message)
        .Field("moneyTxt", &GarageGUIController::moneyTxt)
        .Field("prefacePrice", &GarageGUIController::prefacePrice);
}

// The selected label is hidden in both cases, so CarSelected(true) has to come after this call for
// a chosen car.
void GarageGUIController::CarLocked(bool locked) {
    Show(selectBtn.get(), !locked);
    Show(selectLbl.get(), false);
    Show(priceLbl.get(), locked);
    Show(buyBtn.get(), locked);
    Show(lockIcon.get(), locked);
}

// With the default prefix, a price of 500 reads "price : 500".
void GarageGUIController::SetPrice(int price) { SetText(priceLbl.get(), prefacePrice + std::to_string(price)); }

void GarageGUIController::CarSelected(bool selected) {
    Show(selectBtn.get(), !selected);
    Show(selectLbl.get(), selected);
}

void GarageGUIController::ShowDialogNoVideo() { Show(dialogNoVideo.get(), true); }
void GarageGUIController::ShowDialogFreeCoins() { Show(dialogFreeCoins.get(), true); }

void GarageGUIController::ShowMoney(const std::string& text) {
    if (moneyTxt) moneyTxt->text = text;
}

void GarageGUIController::ShowMoney(const std::string& text, const engine::Color& color) {
    ShowMoney(text);
    if (!moneyTxt) return;
    // A flash still running ends first, so the tint it remembered comes back.
    if (tinting_) {
        // The old routine is stopped before the colour is put back; otherwise its delayed restore
        // would cut the new flash short. Without the restore, ChangeColor would remember the flash
        // colour as the normal one and leave the label tinted.
        StopRoutine(changeColor_);
        moneyTxt->color = tintBefore_;
        tinting_ = false;
    }
    changeColor_ = StartRoutine(ChangeColor(color));
}

engine::Routine GarageGUIController::ChangeColor(engine::Color color) {
    if (!moneyTxt) co_return;
    tintBefore_ = moneyTxt->color;
    tinting_ = true;
    moneyTxt->color = color;
    co_await engine::WaitForSeconds{1.f};
    // The label is checked again because it may have gone during the wait. The flag is cleared
    // either way, so the next flash doesn't restore an outdated tint.
    if (moneyTxt) moneyTxt->color = tintBefore_;
    tinting_ = false;
}

void GarageGUIController::DisabledAll() {
    for (engine::GameObject* go : {selectBtn.get(), selectLbl.get(), priceLbl.get(), buyBtn.get(), lockIcon.get()})
        Show(go, false);
}

// Clears the message line too, so a message meant to stay beside the price must be set after this
// call. The part name is left alone.
void GarageGUIController::ShowPartPrice(const std::string& price) {
    Show(partPriceLbl.get(), true);
    SetText(partPriceLbl.get(), prefacePrice + price);
    Show(partBuyBtn.get(), true);
    Show(partInstalledLbl.get(), false);
    ShowMessage("");
}

void GarageGUIController::ShowInstalled() {
    Show(partPriceLbl.get(), false);
    Show(partBuyBtn.get(), false);
    Show(partInstalledLbl.get(), true);
    ShowMessage("");
}

// Unlike the two calls above, this clears the part name and leaves the message as it is.
void GarageGUIController::HidePart() {
    Show(partPriceLbl.get(), false);
    Show(partBuyBtn.get(), false);
    Show(partInstalledLbl.get(), false);
    if (partNameLbl) partNameLbl->text.clear();
}

void GarageGUIController::ShowPartName(const std::string& name) {
    if (partNameLbl) partNameLbl->text = name;
}

void GarageGUIController::ShowMessage(const std::string& msg) {
    if (message) message->text = msg;
}

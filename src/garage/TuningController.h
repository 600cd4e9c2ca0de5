#pragma once
// Fits optional body parts to a car, one installed part per category, and stores the choice per
// car under "InstalledParts" + car index: one decimal digit per category in category order
// ("000000000" when nothing is stored).
//
// Garage mode (`isGarage`): drives the category and part buttons, previews any part on the shown
// car, shows the price of a locked part or the installed label of an unlocked one through the
// scene's GarageGUIController, and records purchases. A locked part is only previewed: leaving its
// category, switching cars or leaving the garage puts the installed part back. Choosing an
// unlocked part or buying one stores the configuration at once.
//
// Game mode: fits the stored parts to the player's car, bought or not. The car spawning paths
// call FitStoredParts as they create the car; a scene-placed controller instead looks for the
// car tagged "Player" shortly after it starts.
//
// A stored configuration that is not nine digits is logged and the car gets its stock parts; a
// digit beyond its category's parts is logged and that category gets its stock part.
//
// Parts hear about it by the messages "OnBtnPart" (bool: selected) and "PaintPart".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "garage/CarPartCategory.h"
#include "garage/GarageGUIController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

class TuningController : public engine::Behaviour {
  public:
    static inline const std::string INSTALLED_PARTS_PREF = "InstalledParts";
    static inline const std::string CAR_COLOR_PREF = "CarColor";
    static inline const std::string SELECTED_CAR_INDEX_PREF = "SelectedCarIndex";
    static inline const std::string STOCK_CONFIG = "000000000";

    engine::Ref<engine::Transform> categoriesPanel;
    engine::Ref<engine::Transform> partsPanel;
    engine::Ref<engine::Transform> colorPanel;
    // Optional: more of the panel (its heading, say) shown and hidden with the two panels.
    std::vector<engine::Ref<engine::GameObject>> panelExtras;
    bool isGarage = false;
    engine::Color colorNormal{1.f, 1.f, 1.f, 1.f};
    engine::Color colorSelectedLocked{1.f, 0.5f, 0.25f, 1.f};
    engine::Color colorSelectedUnlocked{0.25f, 0.5f, 1.f, 1.f};

    // State.
    std::vector<engine::Ref<CarPartCategory>> usedCarPartCategories;
    std::vector<engine::Ref<engine::Transform>> partsCell, categoriesCell;
    int32_t prevCategoryIndex = 0, curCategoryIndex = -1;
    int32_t prevPartIndex = 0, curPartIndex = -1;
    engine::Ref<engine::Transform> currentCar;
    bool changedCategory = false;
    std::string installedPartsStr;
    std::vector<int32_t> installedPartsInt;
    int32_t carColorInt = 0;
    int32_t carIndex = 0;
    bool initComplete = false;
    int32_t currentPartPrice = 0;
    engine::Ref<GarageGUIController> garageGuiCtrl;

    // Fits `car`'s stored parts (game mode) as the car is spawned: the one call of every path
    // that makes the player's car; a second call on the same car changes nothing. False when the
    // car has no tuning.
    static bool FitStoredParts(engine::GameObject& car);
    // Fits the parts of a configuration that came from elsewhere (another player's car online);
    // nothing is read from or written to the store. A configuration that does not fit is logged
    // and the car keeps its stock parts.
    static bool FitParts(engine::GameObject& car, const std::string& config);
    // The stored configuration of car `carIndex` ("000000000", the stock car, when there is none).
    static std::string StoredConfig(int carIndex);

    void Awake() override;
    void Start() override;

    void SetCurrentCarGarage(engine::Transform* car);
    void SetCurrentCarGame();
    void OnBtnCategory(int num);
    void OnBtnPart(int num);
    void OnBtnColor(int num);
    void PlayerBuyPart();
    int GetCurrentPartPrice() const { return currentPartPrice; }
    // The selected part of the current category is locked (its price is what BUY would take).
    bool CurrentPartLocked() const;
    CommonPart* CurrentPart() const;
    void SaveConfigByExit();

    CarPartCategory* FindCategoryByIndex(int index) const;
    void LoadConfig();
    void SaveConfig();

    static void Reflect(engine::TypeBuilder<TuningController>& t);

  private:
    // The panels' buttons and the scene's GarageGUIController, once the scene has set the panels.
    void InitGarage();
    void FillCategoriesCell();
    void FillPartsCell();
    void HidePartsCell();
    void ShowPanels(bool shown);
    void Tint(engine::Transform* button, const engine::Color& c) const;
    void SetLockIcon(engine::Transform* button, bool shown) const;
    bool LoadFor(engine::Transform& car, engine::Transform& tuningRoot);
    static bool Fit(engine::GameObject& car, const std::string* config);
    // Set when the parts come from outside the store (FitParts).
    std::optional<std::string> givenConfig_;
    bool garageReady_ = false;
};

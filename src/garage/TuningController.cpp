/*
 * Fits tuning parts to a car and runs the garage's part menus. A car comes in through
 * SetCurrentCarGarage in the garage, or through Fit or SetCurrentCarGame when driving; all end in
 * LoadConfig, which replays a string of digits through OnBtnCategory and OnBtnPart, the same path
 * the buttons take. `installedPartsInt` holds the working choice per category and SaveConfig
 * writes it back as digits. `initComplete` is false during the replay, which holds back saving and
 * icon drawing until the car is set up.
 */
#include "garage/TuningController.h"

#include <algorithm>

#include "garage/CarLocked.h"
#include "garage/PartIcon.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerInfo.h"

namespace {

engine::Transform* TuningChild(engine::Transform& car) {
    for (engine::Transform* child : car.children())
        if (child->gameObject().CompareTag("Tuning")) return child;
    return nullptr;
}

// Nine decimal digits, one per category.
bool FitsCatalogue(const std::string& s) {
    return s.size() == static_cast<size_t>(kCarPartCategoryCount) &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void TuningController::Reflect(engine::TypeBuilder<TuningController>& t) {
    t.Field("categoriesPanel", &TuningController::categoriesPanel)
        .Field("partsPanel", &TuningController::partsPanel)
        .Field("colorPanel", &TuningController::colorPanel)
        .Field("panelExtras", &TuningController::panelExtras)
        .Field("isGarage", &TuningController::isGarage)
        .Field("colorNormal", &TuningController::colorNormal)
        .Field("colorSelectedLocked", &TuningController::colorSelectedLocked)
        .Field("colorSelectedUnlocked", &TuningController::colorSelectedUnlocked);
}

// The pointer form of any_cast gives null unless the argument is exactly an int, so a message with
// another argument type is dropped without throwing.
void TuningController::Awake() {
    RegisterMessage("OnBtnCategory", [this](const std::any& a) {
        if (const int* n = std::any_cast<int>(&a)) OnBtnCategory(*n);
    });
    RegisterMessage("OnBtnPart", [this](const std::any& a) {
        if (const int* n = std::any_cast<int>(&a)) OnBtnPart(*n);
    });
    RegisterMessage("OnBtnColor", [this](const std::any& a) {
        if (const int* n = std::any_cast<int>(&a)) OnBtnColor(*n);
    });
    RegisterMessage("PlayerBuyPart", [this](const std::any&) { PlayerBuyPart(); });
    RegisterMessage("SaveConfigByExit", [this](const std::any&) { SaveConfigByExit(); });
}

// Both Start and SetCurrentCarGarage call this, and whichever comes first does the work. Cells are
// taken in child order, so the order of a panel's children decides which part or category number
// each cell stands for.
void TuningController::InitGarage() {
    if (garageReady_ || !isGarage) return;
    garageReady_ = true;
    categoriesCell.clear();
    partsCell.clear();
    if (categoriesPanel)
        for (engine::Transform* c : categoriesPanel->children()) categoriesCell.emplace_back(c);
    if (partsPanel)
        for (engine::Transform* c : partsPanel->children()) partsCell.emplace_back(c);
    HidePartsCell();
    if (!garageGuiCtrl) garageGuiCtrl = engine().FindObjectOfType<GarageGUIController>(true);
}

// `initComplete` is tested again after the wait because FitStoredParts or FitParts may have fitted
// this car in the meantime.
void TuningController::Start() {
    InitGarage();
    if (isGarage || initComplete) return;
    // The player's car is made during the scene's first frame.
    StartRoutine([](TuningController* self) -> engine::Routine {
        co_await engine::WaitForSeconds{self->engine().time().deltaTime};
        if (!self->initComplete) self->SetCurrentCarGame();
    }(this));
}

bool TuningController::FitStoredParts(engine::GameObject& car) { return Fit(car, nullptr); }

bool TuningController::FitParts(engine::GameObject& car, const std::string& config) { return Fit(car, &config); }

// Returns false only when the car has no tuning root. On a car already fitted it returns true and
// ignores `config`, so a second call cannot change the parts.
bool TuningController::Fit(engine::GameObject& car, const std::string* config) {
    engine::Transform* root = TuningChild(car.transform());
    if (!root) return false;
    TuningController* fitter = car.GetComponent<TuningController>();
    // Once per car: the ride height moves the body relative to where it is.
    if (fitter && fitter->initComplete) return true;
    if (!fitter) fitter = car.AddComponent<TuningController>();
    // Both settings must be made before LoadFor: `isGarage` keeps the replay away from the menus,
    // and LoadConfig prefers `givenConfig_` to the stored string.
    fitter->isGarage = false;
    if (config) fitter->givenConfig_ = *config;
    return fitter->LoadFor(car.transform(), *root);
}

std::string TuningController::StoredConfig(int carIndex) {
    const std::string key = INSTALLED_PARTS_PREF + std::to_string(carIndex);
    const std::string s = engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key) : STOCK_CONFIG;
    return FitsCatalogue(s) ? s : STOCK_CONFIG;
}

void TuningController::SetCurrentCarGame() {
    engine::GameObject* player = engine().FindWithTag("Player");
    // The tag sits on the car's colliders; the car is the object above them with the tuning.
    for (engine::Transform* t = player ? &player->transform() : nullptr; t; t = t->parent())
        if (engine::Transform* root = TuningChild(*t)) {
            LoadFor(*t, *root);
            return;
        }
}

bool TuningController::LoadFor(engine::Transform& car, engine::Transform& tuningRoot) {
    // The selection is reset to -1, so the first category replayed always counts as a change.
    // Without a CarLocked component `carIndex` keeps its earlier value.
    currentCar = &car;
    usedCarPartCategories.clear();
    for (CarPartCategory* c : tuningRoot.gameObject().GetComponentsInChildren<CarPartCategory>(true))
        usedCarPartCategories.emplace_back(c);
    // The car's own index: the store's "SelectedCarIndex" has no writer in this game and could name
    // another car than the one spawned.
    if (auto* locked = car.gameObject().GetComponent<CarLocked>()) carIndex = locked->carIndex;
    prevCategoryIndex = 0;
    curCategoryIndex = -1;
    prevPartIndex = 0;
    curPartIndex = -1;
    changedCategory = false;
    initComplete = false;
    LoadConfig();
    return true;
}

// Saving comes first because it still needs the old car's categories, selection and index.
// Clearing `initComplete` right after makes SaveConfig do nothing until another car is loaded.
// With no car, no tuning root, no CarLocked component or a locked car, the panels are hidden and
// nothing is loaded.
void TuningController::SetCurrentCarGarage(engine::Transform* car) {
    InitGarage();
    // The car being left keeps what is installed, never a part it only previewed.
    if (initComplete) SaveConfigByExit();
    usedCarPartCategories.clear();
    currentCar = car;
    initComplete = false;
    // A fresh car starts with nothing selected, so its first category is really applied.
    prevCategoryIndex = 0;
    curCategoryIndex = -1;
    prevPartIndex = 0;
    curPartIndex = -1;
    changedCategory = false;
    HidePartsCell();
    if (garageGuiCtrl) garageGuiCtrl->HidePart();
    if (!car) {
        ShowPanels(false);
        return;
    }
    auto* locked = car->gameObject().GetComponent<CarLocked>();
    engine::Transform* root = TuningChild(*car);
    if (!root || !locked || locked->carLocked) {
        ShowPanels(false);
        return;
    }
    ShowPanels(true);
    for (CarPartCategory* c : root->gameObject().GetComponentsInChildren<CarPartCategory>(true))
        usedCarPartCategories.emplace_back(c);
    carIndex = locked->carIndex;
    // SaveConfig writes colour and parts together, so the stored colour has to be read here, or
    // the first save would give this car the previous one's. An index outside the list gives
    // colour 0.
    const std::vector<int32_t> colours = PlayerInfo::CarColorIndexes();
    carColorInt = carIndex >= 0 && carIndex < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(carIndex)] : 0;
    LoadConfig();
}

void TuningController::ShowPanels(bool shown) {
    for (engine::Transform* panel : {categoriesPanel.get(), partsPanel.get(), colorPanel.get()})
        if (panel) panel->gameObject().SetActive(shown);
    for (auto& extra : panelExtras)
        if (extra) extra->SetActive(shown);
}

CarPartCategory* TuningController::FindCategoryByIndex(int index) const {
    for (const auto& c : usedCarPartCategories)
        if (c && static_cast<int>(c->carPartCategoryName) == index) return c.get();
    return nullptr;
}

// A given string wins over the stored one, and the stock string stands in when there is neither or
// when the text does not fit. For a string starting "02", category 0 gets part 0 and category 1
// gets part 2; a category the car lacks keeps its digit in `installedPartsInt` without any part
// being fitted.
void TuningController::LoadConfig() {
    const std::string key = INSTALLED_PARTS_PREF + std::to_string(carIndex);
    std::string s = givenConfig_ ? *givenConfig_ : engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key) : STOCK_CONFIG;
    if (!FitsCatalogue(s)) {
        engine::Log::Warning(std::string("Tuning: the ") + (givenConfig_ ? "given" : "stored") + " parts '" + s +
                             "' of car " + std::to_string(carIndex) +
                             " are not one digit per category; the car gets its stock parts");
        s = STOCK_CONFIG;
    }
    installedPartsStr = s;
    installedPartsInt.assign(s.size(), 0);
    for (size_t k = 0; k < s.size(); ++k) {
        installedPartsInt[k] = s[k] - '0';
        // Digit k belongs to category k, whichever categories the car has (a car without sills
        // still gets its wheels).
        if (FindCategoryByIndex(static_cast<int>(k))) {
            OnBtnCategory(static_cast<int>(k));
            OnBtnPart(installedPartsInt[k]);
        }
    }
    // Set before the last OnBtnCategory call, so that when this call switches category in the
    // garage, the icons are drawn and the category's cell is highlighted.
    initComplete = true;
    OnBtnCategory(0);
}

void TuningController::SaveConfig() {
    // Parts given from outside (someone else's car) are never written over the player's own.
    if (!initComplete || givenConfig_) return;
    // One character per category, the reverse of LoadConfig: {0, 2, 1} becomes "021". The clamp
    // keeps each entry to a single digit, so the string's length still matches the number of
    // categories.
    std::string s;
    for (size_t k = 0; k < installedPartsStr.size() && k < installedPartsInt.size(); ++k)
        s += static_cast<char>('0' + std::clamp(installedPartsInt[k], 0, 9));
    installedPartsStr = s;
    const bool stored = engine::Prefs::SetMany({{INSTALLED_PARTS_PREF + std::to_string(carIndex), s},
                                                {CAR_COLOR_PREF + std::to_string(carIndex), carColorInt}});
    if (!stored) engine::Log::Warning("Tuning: the parts of car " + std::to_string(carIndex) + " were not stored");
}

// Puts the installed part's number back over a locked part that is only being previewed, then
// saves. Use this and not SaveConfig when the player may be in the middle of a preview.
void TuningController::SaveConfigByExit() {
    if (CarPartCategory* p = FindCategoryByIndex(curCategoryIndex))
        if (CommonPart* installed = p->Part(p->installedPartIndex);
            installed && curCategoryIndex >= 0 && curCategoryIndex < static_cast<int>(installedPartsInt.size()))
            installedPartsInt[static_cast<size_t>(curCategoryIndex)] = installed->carPartIndex;
    SaveConfig();
}

// Pressing the current category again does nothing. In the garage the category being left is put
// back to its installed part: with part 1 installed and locked part 3 previewed, part 1 is told
// true, the others false, and the working entry becomes 1.
void TuningController::OnBtnCategory(int num) {
    prevCategoryIndex = curCategoryIndex;
    curCategoryIndex = num;
    if (num == prevCategoryIndex) return;
    if (isGarage) {
        HidePartsCell();
        // The category being left shows its installed part again.
        if (CarPartCategory* p = FindCategoryByIndex(prevCategoryIndex)) {
            for (const auto& part : p->parts) {
                if (!part) continue;
                const bool installed = part->carPartIndex == p->installedPartIndex;
                if (!part->gameObject().SendMessage("OnBtnPart", installed, engine::SendMessageOptions::RequireReceiver))
                    engine::Log::Error("Tuning: part '" + part->gameObject().name() + "' does not answer OnBtnPart");
            }
            if (prevCategoryIndex >= 0 && prevCategoryIndex < static_cast<int>(installedPartsInt.size()))
                installedPartsInt[static_cast<size_t>(prevCategoryIndex)] = p->installedPartIndex;
        }
        CarPartCategory* q = FindCategoryByIndex(curCategoryIndex);
        if (q) {
            FillPartsCell();
            // A new category always shows its part and its price or installed label, even when
            // the part has the number of the one selected before.
            changedCategory = true;
            OnBtnPart(q->installedPartIndex);
        } else if (garageGuiCtrl) {
            garageGuiCtrl->HidePart();
        }
        FillCategoriesCell();
    }
    // Left set on return, so the next OnBtnPart runs even if the number is the one already
    // current. LoadConfig needs this when two categories in a row hold the same digit.
    changedCategory = true;
}

// Cell k shows the part at position k, and parts beyond the last cell get none. OnBtnCategory
// hides all cells first, so those left over from a longer category stay hidden.
void TuningController::FillPartsCell() {
    CarPartCategory* q = FindCategoryByIndex(curCategoryIndex);
    if (!q) return;
    const std::string carName = currentCar ? currentCar->gameObject().name() : std::string();
    for (size_t k = 0; k < q->parts.size() && k < partsCell.size(); ++k) {
        CommonPart* part = q->parts[k].get();
        engine::Transform* cell = partsCell[k].get();
        if (!part || !cell) continue;
        cell->gameObject().SetActive(true);
        // Pictures are drawn for the category the player sees, not for every category the
        // loading passes through.
        if (!part->carPartIcon && initComplete) part->carPartIcon = PartIcon::For(*part, carName);
        engine::Transform* iconChild = cell->Find("Icon");
        auto* img = iconChild ? iconChild->gameObject().GetComponent<engine::ui::Image>()
                              : cell->gameObject().GetComponent<engine::ui::Image>();
        if (img && part->carPartIcon) img->sprite = part->carPartIcon;
        SetLockIcon(cell, !part->unlocked);
        Tint(cell, part->unlocked && part->selected ? colorSelectedUnlocked : colorNormal);
    }
}

void TuningController::FillCategoriesCell() {
    for (const auto& c : usedCarPartCategories) {
        if (!c) continue;
        // The cell is picked by category number, not by position in the car's list, so a car that
        // lacks category 3 still has category 4 in cell 4.
        const int n = static_cast<int>(c->carPartCategoryName);
        if (n < 0 || n >= static_cast<int>(categoriesCell.size())) continue;
        engine::Transform* cell = categoriesCell[static_cast<size_t>(n)].get();
        Tint(cell, colorNormal);
        if (auto* label = cell ? cell->gameObject().GetComponentInChildren<engine::ui::Text>(true) : nullptr;
            label && !c->title.empty())
            label->text = c->title;
    }
    if (initComplete && curCategoryIndex >= 0 && curCategoryIndex < static_cast<int>(categoriesCell.size()))
        Tint(categoriesCell[static_cast<size_t>(curCategoryIndex)].get(), colorSelectedUnlocked);
}

void TuningController::HidePartsCell() {
    for (auto& cell : partsCell)
        if (cell) cell->gameObject().SetActive(false);
}

void TuningController::Tint(engine::Transform* button, const engine::Color& c) const {
    if (!button) return;
    if (auto* img = button->gameObject().GetComponent<engine::ui::Image>()) img->color = c;
}

// The lock picture is found by position: it must be the button's first child.
void TuningController::SetLockIcon(engine::Transform* button, bool shown) const {
    if (button && button->childCount() > 0) button->GetChild(0)->gameObject().SetActive(shown);
}

// Tells each part of the current category whether it is the chosen one, which swaps the parts on
// the car, and in the garage also updates cells and labels. The range test uses the size of the
// list while the match uses `carPartIndex`, so a category's parts must be numbered from 0 without
// gaps.
void TuningController::OnBtnPart(int num) {
    prevPartIndex = curPartIndex;
    curPartIndex = num;
    if (num == prevPartIndex && !changedCategory) return;
    CarPartCategory* p = FindCategoryByIndex(curCategoryIndex);
    if (p && (curPartIndex < 0 || curPartIndex >= static_cast<int>(p->parts.size()))) {
        engine::Log::Warning("Tuning: category " + std::to_string(curCategoryIndex) + " of car " + std::to_string(carIndex) +
                             " has no part " + std::to_string(num) + "; fitting its stock part");
        // The stock part is what gets installed and stored, not the number that did not fit.
        curPartIndex = 0;
        num = 0;
    }
    // This takes the number of a locked part too, so during a preview the entry is not yet what
    // the player owns. Leaving the category, SaveConfigByExit and PlayerBuyPart each replace it
    // with the installed part before it can be saved.
    if (initComplete && curCategoryIndex >= 0 && curCategoryIndex < static_cast<int>(installedPartsInt.size()))
        installedPartsInt[static_cast<size_t>(curCategoryIndex)] = num;
    if (p) {
        bool installedNow = false;
        for (size_t k = 0; k < p->parts.size(); ++k) {
            CommonPart* part = p->parts[k].get();
            if (!part) continue;
            engine::Transform* cell = k < partsCell.size() ? partsCell[k].get() : nullptr;
            const bool chosen = part->carPartIndex == curPartIndex;
            if (!part->gameObject().SendMessage("OnBtnPart", chosen, engine::SendMessageOptions::RequireReceiver))
                engine::Log::Error("Tuning: part '" + part->gameObject().name() + "' does not answer OnBtnPart");
            if (!isGarage) continue;
            if (!chosen) {
                Tint(cell, colorNormal);
                continue;
            }
            if (garageGuiCtrl) garageGuiCtrl->ShowPartName(part->DisplayName());
            if (part->unlocked) {
                if (garageGuiCtrl) garageGuiCtrl->ShowInstalled();
                // Compared before the assignment below, so pressing the part already installed
                // causes no new save. A locked part never gets here and leaves
                // `installedPartIndex` alone.
                installedNow = p->installedPartIndex != num;
                p->installedPartIndex = num;
                Tint(cell, colorSelectedUnlocked);
            } else {
                currentPartPrice = part->price;
                if (garageGuiCtrl) garageGuiCtrl->ShowPartPrice(std::to_string(part->price));
                Tint(cell, colorSelectedLocked);
            }
        }
        // An unlocked part chosen in the garage is kept at once.
        if (isGarage && initComplete && installedNow) SaveConfig();
    }
    changedCategory = false;
}

void TuningController::OnBtnColor(int num) {
    for (const auto& c : usedCarPartCategories) {
        if (!c) continue;
        for (const auto& part : c->parts)
            if (part) part->gameObject().SendMessage("PaintPart");
    }
    // Only remembered here; it reaches the store with the next SaveConfig.
    carColorInt = num;
}

CommonPart* TuningController::CurrentPart() const {
    CarPartCategory* p = FindCategoryByIndex(curCategoryIndex);
    if (!p) return nullptr;
    for (const auto& part : p->parts)
        if (part && part->carPartIndex == curPartIndex) return part.get();
    return nullptr;
}

bool TuningController::CurrentPartLocked() const {
    const CommonPart* part = CurrentPart();
    return part && !part->unlocked;
}

// Takes no money: PartPurchase::OnBtnBuyPart charges the price before calling this. The working
// entry is read back from the category after UnlockedPart has run, so the saved digit agrees with
// the category's own record.
void TuningController::PlayerBuyPart() {
    CarPartCategory* p = FindCategoryByIndex(curCategoryIndex);
    if (!p) return;
    p->UnlockedPart(curPartIndex);
    for (size_t k = 0; k < p->parts.size(); ++k) {
        CommonPart* part = p->parts[k].get();
        if (!part || part->carPartIndex != curPartIndex) continue;
        part->unlocked = true;
        engine::Transform* cell = k < partsCell.size() ? partsCell[k].get() : nullptr;
        SetLockIcon(cell, false);
        Tint(cell, colorSelectedUnlocked);
        if (garageGuiCtrl) garageGuiCtrl->ShowInstalled();
    }
    if (curCategoryIndex >= 0 && curCategoryIndex < static_cast<int>(installedPartsInt.size()))
        installedPartsInt[static_cast<size_t>(curCategoryIndex)] = p->installedPartIndex;
    // A bought part is fitted for good, also when the game is closed in the garage.
    SaveConfig();
}

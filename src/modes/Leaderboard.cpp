/*
 * Ranks the cars and writes the result to the race screen. SetCars fills the list and gives each
 * car a holder for its rank. UpdateUI counts a timer down, lets RecalculatePositions write the
 * ranks into the holders when it has run out, and reads the shown car's rank back from its holder.
 * The texts are written at each call while `showLoaderboard` is set, so rank and gap can be a
 * little older than the rest.
 */
#include "modes/Leaderboard.h"

#include <algorithm>
#include <cmath>

#include "modes/GameController.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/TextFormat.h"

void Leaderboard::Reflect(engine::TypeBuilder<Leaderboard>& t) {
    t.Field("showLoaderboard", &Leaderboard::showLoaderboard)
        .Field("updateTime", &Leaderboard::updateTime)
        .Field("wrongWayDelay", &Leaderboard::wrongWayDelay)
        .Field("positionText", &Leaderboard::positionText)
        .Field("wrongWayIndicator", &Leaderboard::wrongWayIndicator)
        .Field("gapTimeText", &Leaderboard::gapTimeText)
        .Field("positiveGapColor", &Leaderboard::positiveGapColor)
        .Field("negativeGapColor", &Leaderboard::negativeGapColor)
        .Field("lapsText", &Leaderboard::lapsText)
        .Field("lapsFormat", &Leaderboard::lapsFormat);
}

void Leaderboard::Awake() {
    gameController_ = gameObject().GetComponent<GameController>();
    timer_ = updateTime;
    if (wrongWayIndicator) wrongWayIndicator->SetActive(false);
}

int Leaderboard::TotalLaps() const {
    return gameController_ ? gameController_->laps : 1;
}

// Each call replaces the former list. A car that already has a holder keeps it, so a second call
// adds no duplicate.
void Leaderboard::SetCars(const std::vector<engine::GameObject*>& cars) {
    cars_.clear();
    for (engine::GameObject* car : cars) {
        if (!car) continue;
        cars_.emplace_back(car->GetComponent<SmartAICarController>());
        if (!car->GetComponent<PositionHolder>()) car->AddComponent<PositionHolder>();
    }
}

void Leaderboard::RecalculatePositions() {
    std::map<float, SmartAICarController*> carDistances;
    std::vector<float> totalDistances;
    SmartAICarController* player = nullptr;
    PositionHolder* playerHolder = nullptr;
    for (const auto& ref : cars_) {
        SmartAICarController* c = ref.get();
        if (!c) continue;
        if (c->controlledByUser) {
            player = c;
            playerHolder = c->gameObject().GetComponent<PositionHolder>();
        }
        // Zero is the value before anything has been measured. Such cars stay unranked, and
        // several of them at zero do not count as a tie, which would end the round below.
        if (c->totalDistancePassed != 0.f) {
            // Two cars on exactly the same distance: this round is left out, everything stays.
            if (carDistances.count(c->totalDistancePassed)) return;
            carDistances[c->totalDistancePassed] = c;
            totalDistances.push_back(c->totalDistancePassed);
        }
    }
    std::sort(totalDistances.begin(), totalDistances.end());
    // Distances run upwards while the counter runs down: for 120, 300 and 450 the positions given
    // are 3, 2 and 1.
    int counter = static_cast<int>(totalDistances.size());
    for (float d : totalDistances) {
        SmartAICarController* car = carDistances[d];
        auto* holder = car->gameObject().GetComponent<PositionHolder>();
        const int position = counter--;
        if (holder) holder->Position = position;
        if (car == player || !playerHolder || !player) continue;
        if (std::abs(playerHolder->Position - position) != 1) continue;
        // Positive when the player is ahead. With the player at 500 and a neighbour at 480 driving
        // at 10, the gap is 20 / 10 = 2 seconds.
        const float gap = player->totalDistancePassed - car->totalDistancePassed;
        // The gap is the distance over the speed of whoever is behind; a standing car keeps the last gap.
        const float speed = gap >= 0 ? car->speed : player->speed;
        if (std::abs(speed) > 1e-3f) gapTime_ = gap / std::abs(speed);
    }
}

void Leaderboard::UpdateUI(engine::GameObject* car) {
    const float dt = engine().time().deltaTime;
    if (timer_ >= 0) {
        timer_ -= dt;
    } else {
        timer_ = updateTime;
        RecalculatePositions();
    }
    if (!showLoaderboard || !car) return;
    if (positionText)
        if (auto* holder = car->GetComponent<PositionHolder>())
            positionText->SetText(engine::Format("{0} / {1}", holder->Position, static_cast<int>(cars_.size())));
    if (auto* ai = car->GetComponent<SmartAICarController>()) {
        // Being short of the best distance is enough to add time, even while driving forwards
        // again. The warning goes out only when the best distance is reached once more.
        if (ai->maxDistancePassed > ai->totalDistancePassed) {
            if (wrongWayTimer_ > wrongWayDelay && wrongWayIndicator) wrongWayIndicator->SetActive(true);
            wrongWayTimer_ += dt;
        } else {
            wrongWayTimer_ = 0;
            if (wrongWayIndicator) wrongWayIndicator->SetActive(false);
        }
        if (lapsText) {
            // The lap being driven, never past the last one.
            const int lap = std::min(ai->lapsCompleted + 1, TotalLaps());
            lapsText->SetText(engine::Format(lapsFormat, lap, TotalLaps()));
        }
    }
    if (gapTimeText) {
        gapTimeText->color = gapTime_ >= 0 ? positiveGapColor : negativeGapColor;
        // A negative number brings its own minus sign, so only the plus has to be added.
        gapTimeText->SetText((gapTime_ >= 0 ? "+" : "") + engine::Format("{0:0.00} sec", gapTime_));
    }
}

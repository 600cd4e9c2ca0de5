#pragma once
// Asks for an interstitial when its scene starts (the ads manager decides whether one shows).

#include "platform/core/Component.h"

class AdsRunAtStart : public engine::Behaviour {
  public:
    void Start() override;
};

#pragma once
// The start-up fader that starts from `colorWhite1` (opaque black by default) instead of
// `colorWhite`; `colorBlack1` is kept for the scenes that set it.

#include "app/ScreenFader.h"

class ScreenFader1 : public ScreenFader {
  public:
    Color32 colorWhite1{0, 0, 0, 255};
    Color32 colorBlack1{255, 255, 255, 255};

    static void Reflect(engine::TypeBuilder<ScreenFader1>& t) {
        t.Field("colorWhite1", &ScreenFader1::colorWhite1).Field("colorBlack1", &ScreenFader1::colorBlack1);
    }

  protected:
    Color32 StartColor() const override { return colorWhite1; }
};

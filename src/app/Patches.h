#pragma once
// Records the running build's version code under "VersionCode" when it starts, keeping the one the
// previous start stored in `oldVersionCode` (0 on a first start). Nothing migrates on the codes yet.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Patches : public engine::Behaviour {
  public:
    int32_t newVersionCode = 0;
    int32_t oldVersionCode = 0;

    static void Reflect(engine::TypeBuilder<Patches>& t) {
        t.Field("newVersionCode", &Patches::newVersionCode).Field("oldVersionCode", &Patches::oldVersionCode);
    }

    void Start() override;
};

/*
 * Holds the data of the slide show and the JSON form of its screens. Each TVHolder pairs the
 * picture of one screen with the canvas group beside it, and the FieldTraits specialisation lets a
 * list of such pairs be read, written and copied like a built-in field type. The component keeps
 * its current stage and picture as members.
 */
#pragma once
// A slide show on screens in the level: each picture fades in, holds, fades out, and a random
// different one follows.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

enum class TVStage : int32_t { FADE_IN = 0, HOLD = 1, FADE_OUT = 2 };

struct TVHolder {
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::CanvasGroup> group;
};

template <>
struct engine::FieldTraits<TVHolder> {
    static Json ToJson(const TVHolder& h) {
        return Json{{"image", FieldTraits<Ref<ui::Image>>::ToJson(h.image)},
                    {"group", FieldTraits<Ref<ui::CanvasGroup>>::ToJson(h.group)}};
    }
    // Reads into a local and assigns it only at the end, so a reference that fails to parse leaves
    // `h` untouched. A missing key is no failure: that reference just stays unset.
    static bool FromJson(const Json& j, TVHolder& h, const ObjectMap& map) {
        if (!j.is_object()) return false;
        TVHolder out;
        if (auto it = j.find("image");
            it != j.end() && !FieldTraits<Ref<ui::Image>>::FromJson(*it, out.image, map))
            return false;
        if (auto it = j.find("group");
            it != j.end() && !FieldTraits<Ref<ui::CanvasGroup>>::FromJson(*it, out.group, map))
            return false;
        h = out;
        return true;
    }
    // Goes through the Ref traits with the map instead of assigning the struct, so both references
    // are copied by the rules for object references.
    static void Copy(const TVHolder& s, TVHolder& d, const ObjectMap& map) {
        FieldTraits<Ref<ui::Image>>::Copy(s.image, d.image, map);
        FieldTraits<Ref<ui::CanvasGroup>>::Copy(s.group, d.group, map);
    }
};

class TVImageChanger : public engine::Behaviour {
  public:
    std::vector<TVHolder> televisors;
    std::vector<std::shared_ptr<engine::ui::Sprite>> sprites;
    float fadeSeconds = 0.5f;
    float holdSeconds = 1.f;
    int32_t spriteNumber = 0;
    std::shared_ptr<engine::ui::Sprite> targetSprite;
    TVStage stage = TVStage::FADE_IN;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TVImageChanger>& t);

  private:
    void Step();
    engine::Routine Stages();
    void PickNext();
};

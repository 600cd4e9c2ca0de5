#pragma once
// Text in the world (number plates, name tags): builds a mesh of glyph quads in the object's x/y
// plane, readable from -z, into the object's MeshFilter, and gives its MeshRenderer a "Text"
// material with the font atlas. One em is characterSize × fontSize / 10 world units (less when the
// text is wider than maxWidth).

#include <string>

#include "platform/core/Component.h"
#include "platform/render/EnumField.h"

namespace engine::render {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
  public:
    std::string text;
    int fontSize = 13;
    float characterSize = 1.f;
    float lineSpacing = 1.f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color{1.f};
    // World units; a wider text is scaled down to this width (0: no limit), so a long number still
    // fits its plate.
    float maxWidth = 0.f;

    void Awake() override;
    void LateUpdate() override;
    // Rebuilds the mesh now (done automatically when a setting changed).
    void Rebuild();
    static void Reflect(TypeBuilder<TextMesh>& t);

  private:
    std::string builtText_;
    int builtSize_ = -1;
    float builtChar_ = -1, builtSpacing_ = -1, builtMaxWidth_ = -1;
    TextAnchor builtAnchor_{};
    TextAlignment builtAlign_{};
    Color builtColor_{-1.f};
};

const EnumNames<TextAnchor, 9>& TextAnchorNames();
const EnumNames<TextAlignment, 3>& TextAlignmentNames();

}  // namespace engine::render

BOULEVARD_ENUM_FIELD(engine::render::TextAnchor, engine::render::TextAnchorNames)
BOULEVARD_ENUM_FIELD(engine::render::TextAlignment, engine::render::TextAlignmentNames)

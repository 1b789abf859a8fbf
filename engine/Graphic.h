#pragma once
// Drawable interface elements: the graphic base (colour, raycast target),
// images with sprites and fill, rich text with links, and the rectangular mask.
//
// Registered fields:
//   Sprite (data asset):  m_size (pixels)
//   Graphic:              m_color, m_raycastTarget
//   Image:                m_sprite, m_type (0 simple, 1 sliced, 2 tiled, 3 filled), m_fillMethod
//                         (0 horizontal, 1 vertical, 2 radial 90, 3 radial 180, 4 radial 360),
//                         m_fillAmount, m_fillOrigin, m_fillClockwise
//   Text:                 m_text, m_fontSize, m_richText, m_font, m_enableWordWrapping
//   RectMask2D:           (none; enabled flag)
//
// Text layout for hit tests is a fixed metric: each character advances
// 0.6 x its size, lines are 1.2 x the font size apart, starting at the top
// left of the rectangle; word wrapping breaks at spaces.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;

class Sprite : public ScriptableObject {
    ENGINE_TYPE(Sprite, ScriptableObject)
public:
    static void Reflect(TypeBuilder<Sprite>& t);
    Vector2 size() const { return m_size; }
    // A sprite made at run time, owned by the engine until the next reset.
    static Sprite* Create(const std::string& name, Vector2 size = {0, 0});
    // The resource "Sprites/<name>"; null (no error) when absent.
    static Sprite* Load(const std::string& name);

private:
    Vector2 m_size{0.f};
};

class Graphic : public MonoBehaviour {
    ENGINE_TYPE(Graphic, MonoBehaviour)
public:
    static void Reflect(TypeBuilder<Graphic>& t);

    Color color() const { return m_color; }
    virtual void set_color(const Color& c) { m_color = c; }
    bool raycastTarget() const { return m_raycastTarget; }
    void set_raycastTarget(bool r) { m_raycastTarget = r; }
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    Canvas* canvas() const;
    // Hit test of a screen point through the canvas's event camera.
    virtual bool Raycast(Vector2 screenPoint) const;

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
    ENGINE_TYPE(Image, Graphic)
public:
    static void Reflect(TypeBuilder<Image>& t);

    Sprite* sprite() const { return m_sprite.get(); }
    void set_sprite(Sprite* s) { m_sprite = s; }
    // Sets the sprite "Sprites/<name>"; a missing one logs an error and clears the sprite.
    bool SetSpriteByName(const std::string& name);
    ImageType type() const { return m_type; }
    void set_type(ImageType t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void set_fillMethod(FillMethod m) { m_fillMethod = m; }
    float fillAmount() const { return m_fillAmount; }
    void set_fillAmount(float a);  // clamped to 0..1
    int fillOrigin() const { return m_fillOrigin; }
    void set_fillOrigin(int o) { m_fillOrigin = o; }
    bool fillClockwise() const { return m_fillClockwise; }
    void set_fillClockwise(bool c) { m_fillClockwise = c; }

private:
    Ref<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.f;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
};

// The result of reading rich-text tags.
struct TextLink {
    std::string id;
    std::string text;            // the link's visible characters (UTF-8)
    int firstCharacterIndex = 0;  // in characters of the parsed text
    int characterCount = 0;
};

struct TextCharacter {
    char32_t code = 0;
    Color color;
    float size = 0;
    int link = -1;
    bool bold = false, italic = false, underline = false, strikethrough = false;
};

struct ParsedText {
    std::string text;  // without tags (UTF-8)
    std::vector<TextCharacter> characters;
    std::vector<TextLink> links;
};

// Tags read: <color=#RRGGBB[AA]|name>, <link=id>, <b>, <i>, <u>, <s>, <size=N>, each closed by
// its </...> tag. An unknown or malformed tag is shown as it is written.
ParsedText ParseRichText(const std::string& text, const Color& baseColor, float baseSize);

class Text : public Graphic {
    ENGINE_TYPE(Text, Graphic)
public:
    static void Reflect(TypeBuilder<Text>& t);

    const std::string& text() const { return m_text; }
    void set_text(std::string t) { m_text = std::move(t); }
    float fontSize() const { return m_fontSize; }
    void set_fontSize(float s) { m_fontSize = s; }
    bool richText() const { return m_richText; }
    void set_richText(bool r) { m_richText = r; }
    const std::string& font() const { return m_font; }
    void set_font(std::string f) { m_font = std::move(f); }
    bool enableWordWrapping() const { return m_enableWordWrapping; }
    void set_enableWordWrapping(bool w) { m_enableWordWrapping = w; }

    ParsedText Parse() const;
    // The text without tags.
    std::string GetParsedText() const { return Parse().text; }
    // Character boxes in the rectangle's local space, by character index of the parsed text.
    std::vector<Rect> CharacterRects() const;
    // Index of the link under a screen point (null camera: overlay), or -1.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* cam) const;

private:
    std::string m_text;
    float m_fontSize = 36.f;
    bool m_richText = true;
    std::string m_font;
    bool m_enableWordWrapping = true;
};

// Clips raycasts (and drawing) of the elements below it to its rectangle.
class RectMask2D : public Behaviour {
    ENGINE_TYPE(RectMask2D, Behaviour)
public:
    // True when no enabled mask above g excludes the screen point.
    static bool PassesMasks(const GameObject* g, Vector2 screenPoint, const Camera* cam);
};

}  // namespace engine

/*
 * Implements the drawable interface elements: sprite lookup, screen-point hit tests, rich-text
 * parsing, and text layout for link picking. Text::Parse turns the source string into a list of
 * styled characters, CharacterRects lays out that list box for box, and FindIntersectingLink
 * matches a point against the boxes, so a character index means the same thing in all three.
 * Graphic::Raycast takes the event camera from the canvas and uses it for both the element's own
 * rectangle and the masks around it. Sprites made at run time live in one shared list that the
 * engine reset empties.
 */
#include "engine/Graphic.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"

namespace engine {

ENGINE_REGISTER(Sprite);
ENGINE_REGISTER(Graphic);
ENGINE_REGISTER(Image);
ENGINE_REGISTER(Text);
ENGINE_REGISTER(RectMask2D);

namespace {
// The list is allocated once and never destroyed, so it stays usable during static destruction at
// exit. It holds unique_ptr so that a Sprite keeps its address when the vector grows.
std::vector<std::unique_ptr<Sprite>>& RuntimeSprites() {
    static auto& v = *new std::vector<std::unique_ptr<Sprite>>();
    return v;
}
// Initialising this constant performs the registration. The reset destroys every sprite made by
// Sprite::Create, so raw pointers obtained from it must not be kept past a reset.
const bool g_hooked = [] {
    EngineReset::Register("Sprites", [] { RuntimeSprites().clear(); });
    return true;
}();
}  // namespace

void Sprite::Reflect(TypeBuilder<Sprite>& t) { t.field("m_size", &Sprite::m_size); }

// Names are not checked for duplicates: a second sprite with the same name is stored too, but Load
// keeps returning the first one.
Sprite* Sprite::Create(const std::string& name, Vector2 size) {
    auto s = std::make_unique<Sprite>();
    s->set_name(name);
    s->m_size = size;
    RuntimeSprites().push_back(std::move(s));
    return RuntimeSprites().back().get();
}

// Run-time sprites are searched first, so one of them hides a resource file of the same name.
Sprite* Sprite::Load(const std::string& name) {
    if (name.empty()) return nullptr;
    for (auto& s : RuntimeSprites())
        if (s->name() == name) return s.get();
    // The file is looked up before loading so that an absent sprite ends here with a plain null.
    if (!Resources::ResolveFile("Sprites/" + name + ".json")) return nullptr;
    Sprite* s = Resources::Load<Sprite>("Sprites/" + name);
    // An asset that carries no name takes the one it was requested by.
    if (s && s->name().empty()) s->set_name(name);
    return s;
}

// ---------------------------------------------------------------- graphic

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.field("m_color", &Graphic::m_color).field("m_raycastTarget", &Graphic::m_raycastTarget);
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(true); }

// An element without a RectTransform, or with no canvas found through its parents, can't be hit.
// The point must lie inside the element and inside the masks that apply to it.
bool Graphic::Raycast(Vector2 sp) const {
    RectTransform* r = rectTransform();
    Canvas* c = canvas();
    if (!r || !c) return false;
    const Camera* cam = c->eventCamera();
    return RectTransformUtility::RectangleContainsScreenPoint(r, sp, cam) && RectMask2D::PassesMasks(gameObject(), sp, cam);
}

// ---------------------------------------------------------------- image

void Image::Reflect(TypeBuilder<Image>& t) {
    t.field("m_sprite", &Image::m_sprite)
        .field("m_type", &Image::m_type)
        .field("m_fillMethod", &Image::m_fillMethod)
        .field("m_fillAmount", &Image::m_fillAmount)
        .field("m_fillOrigin", &Image::m_fillOrigin)
        .field("m_fillClockwise", &Image::m_fillClockwise);
}

// The finite check comes before the clamp because NaN fails ordinary comparisons. Both infinities
// also become 0, so positive infinity does not give a full image.
void Image::set_fillAmount(float a) { m_fillAmount = std::isfinite(a) ? Mathf::Clamp01(a) : 0.f; }

// An empty name takes the failure path as well, because Load returns null for it.
bool Image::SetSpriteByName(const std::string& name) {
    Sprite* s = Sprite::Load(name);
    if (!s) Debug::LogError("Image: no sprite named \"" + name + "\"");
    m_sprite = s;
    return s != nullptr;
}

// ---------------------------------------------------------------- rich text

namespace {
// Decodes one UTF-8 character at i (an invalid byte reads as itself).
char32_t NextChar(const std::string& s, size_t& i) {
    // n is the number of continuation bytes promised by the lead byte: 0xE2 >> 4 is 14, so n is 2.
    // A stray continuation byte or an impossible lead byte gives -1.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // ASCII, invalid bytes and sequences cut off by the end of the string all consume one byte.
    // Each path through this function advances i, which the callers' loops rely on to finish.
    if (n <= 0 || i + static_cast<size_t>(n) >= s.size()) {
        ++i;
        return c;
    }
    char32_t cp = n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= n; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // On a broken sequence only the lead byte is consumed, so the bytes after it are decoded
        // afresh and a valid character among them is not lost.
        if ((cc >> 6) != 2) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n + 1;
    return cp;
}

// Inverse of NextChar for valid characters: U+20AC falls in the three-byte range and becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Accepts 3, 4, 6 or 8 hex digits and writes out only on success. Short forms double each digit,
// so #f80 becomes ff8800, or 255, 136, 0 before scaling.
bool ParseHexColor(const std::string& v, Color& out) {
    if (v.size() < 2 || v[0] != '#') return false;
    std::string h = v.substr(1);
    if (h.size() == 3 || h.size() == 4) {
        std::string e;
        for (char c : h) e += std::string(2, c);
        h = e;
    }
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 255, so a colour given without alpha digits is opaque.
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < h.size() / 2; ++k) {
        auto r = std::from_chars(h.data() + 2 * k, h.data() + 2 * k + 2, vals[k], 16);
        // The end pointer is checked too, because from_chars succeeds on a pair such as "1g" after
        // reading just the first digit.
        if (r.ec != std::errc() || r.ptr != h.data() + 2 * k + 2) return false;
    }
    out = Color(vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f);
    return true;
}

bool ParseColorValue(const std::string& v, Color& out) {
    if (ParseHexColor(v, out)) return true;
    static const std::pair<const char*, Color> names[] = {
        {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},       {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},     {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    std::string lower;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [n, c] : names)
        if (lower == n) {
            out = c;
            return true;
        }
    return false;
}

// Strips one pair of matching quotes. The length check keeps a lone quote from counting as both
// its opening and its closing one.
std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}
}  // namespace

ParsedText ParseRichText(const std::string& s, const Color& baseColor, float baseSize) {
    ParsedText out;
    // Each stack begins with a base entry that is never popped, so back() is valid throughout.
    // Separate stacks and counters per tag kind let tags overlap without being strictly nested.
    std::vector<Color> colors{baseColor};
    std::vector<float> sizes{baseSize};
    std::vector<int> links{-1};
    int bold = 0, italic = 0, underline = 0, strike = 0;

    auto emit = [&](char32_t c) {
        TextCharacter tc;
        tc.code = c;
        tc.color = colors.back();
        tc.size = sizes.back();
        tc.link = links.back();
        tc.bold = bold > 0;
        tc.italic = italic > 0;
        tc.underline = underline > 0;
        tc.strikethrough = strike > 0;
        // This must run before the character is appended, while the list size still equals its
        // index. With nested links the innermost one takes the character, so an outer link's count
        // can cover characters that are not contiguous.
        if (tc.link >= 0) {
            auto& l = out.links[tc.link];
            if (l.characterCount == 0) l.firstCharacterIndex = static_cast<int>(out.characters.size());
            ++l.characterCount;
            AppendUtf8(l.text, c);
        }
        out.characters.push_back(tc);
        AppendUtf8(out.text, c);
    };

    // Reads a tag at i; true (and i past it) when it is a known, well-formed tag.
    auto tag = [&](size_t& i) -> bool {
        // The tag runs to the next '>'. For "<color=red>" at i = 0, close is 10 and the body is
        // "color=red".
        const size_t close = s.find('>', i);
        if (close == std::string::npos) return false;
        std::string body = s.substr(i + 1, close - i - 1);
        if (body.empty()) return false;
        const bool end = body[0] == '/';
        if (end) body = body.substr(1);
        std::string name = body, value;
        if (auto eq = body.find('='); eq != std::string::npos) {
            name = body.substr(0, eq);
            value = Unquote(body.substr(eq + 1));
        }
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A closing tag with nothing open is consumed without effect, because the base entry
        // stays.
        auto pop = [](auto& stack) {
            if (stack.size() > 1) stack.pop_back();
        };
        if (name == "color") {
            if (end) pop(colors);
            else {
                Color c;
                // Rejecting happens before any state changes, so the tag can still be shown as
                // text.
                if (!ParseColorValue(value, c)) return false;
                colors.push_back(c);
            }
        } else if (name == "size") {
            if (end) pop(sizes);
            else {
                float v = 0;
                auto r = std::from_chars(value.data(), value.data() + value.size(), v);
                if (r.ec != std::errc() || v <= 0) return false;
                sizes.push_back(v);
            }
        } else if (name == "link") {
            if (end) pop(links);
            else {
                // The index stored here is provisional. emit sets it again at the first character,
                // and a link with no characters keeps it with a count of 0.
                out.links.push_back(TextLink{value, "", static_cast<int>(out.characters.size()), 0});
                links.push_back(static_cast<int>(out.links.size()) - 1);
            }
        } else if (name == "b" || name == "i" || name == "u" || name == "s") {
            if (!value.empty()) return false;
            int& counter = name == "b" ? bold : name == "i" ? italic : name == "u" ? underline : strike;
            // Counting lets the same tag nest: in <b><b>x</b>y</b> the y is still bold. The floor
            // at zero keeps a stray closing tag from cancelling a later opening one.
            counter = end ? std::max(0, counter - 1) : counter + 1;
        } else {
            return false;
        }
        // i moves only on success; after a false return it still points at the '<'.
        i = close + 1;
        return true;
    };

    size_t i = 0;
    while (i < s.size()) {
        // A rejected '<' is emitted alone and scanning resumes right after it. In "1 < 2 <b>x</b>"
        // the first '<' takes " 2 <b" as its body and fails, yet the real <b> is still recognised.
        if (s[i] == '<' && tag(i)) continue;
        emit(NextChar(s, i));
    }
    return out;
}

// ---------------------------------------------------------------- text

void Text::Reflect(TypeBuilder<Text>& t) {
    t.field("m_text", &Text::m_text)
        .field("m_fontSize", &Text::m_fontSize)
        .field("m_richText", &Text::m_richText)
        .field("m_font", &Text::m_font)
        .field("m_enableWordWrapping", &Text::m_enableWordWrapping);
}

// Without rich text, tags stay visible as ordinary characters and no links are produced, so link
// picking returns -1.
ParsedText Text::Parse() const {
    if (m_richText) return ParseRichText(m_text, color(), m_fontSize);
    ParsedText p;
    p.text = m_text;
    for (size_t i = 0; i < m_text.size();) {
        TextCharacter tc;
        tc.code = NextChar(m_text, i);
        tc.color = color();
        tc.size = m_fontSize;
        p.characters.push_back(tc);
    }
    return p;
}

std::vector<Rect> Text::CharacterRects() const {
    const ParsedText p = Parse();
    std::vector<Rect> out(p.characters.size());
    RectTransform* rt = rectTransform();
    const Rect area = rt ? rt->rect() : Rect{};
    // Line height follows the component's font size, whereas the advance follows each character's
    // own size. A <size=20> character is therefore 12 wide but doesn't make its line taller.
    const float lineHeight = 1.2f * m_fontSize;
    const auto advance = [](const TextCharacter& c) { return 0.6f * c.size; };
    float x = 0;
    int line = 0;
    const size_t n = p.characters.size();
    for (size_t i = 0; i < n; ++i) {
        const TextCharacter& c = p.characters[i];
        if (c.code == U'\n') {
            // A newline gets a zero-width box at the end of its line so that box indices stay in
            // step with the characters.
            out[i] = Rect{area.x + x, area.y + area.height - (line + 1) * lineHeight, 0, lineHeight};
            x = 0;
            ++line;
            continue;
        }
        // At the start of a word, wrap when the word does not fit the rest of the line.
        if (m_enableWordWrapping && x > 0 && c.code != U' ' && (i == 0 || p.characters[i - 1].code == U' ')) {
            // The word is measured up to the next space or newline. At x = 72 in a width of 100,
            // five characters of advance 6 would reach 102, so the word moves down. Requiring x >
            // 0 keeps an overlong word from leaving an empty line before it; it runs past the
            // right edge instead.
            float word = 0;
            for (size_t k = i; k < n && p.characters[k].code != U' ' && p.characters[k].code != U'\n'; ++k)
                word += advance(p.characters[k]);
            // The small tolerance keeps rounding error from wrapping a word that fits exactly.
            if (x + word > area.width + 1e-3f) {
                x = 0;
                ++line;
            }
        }
        const float w = advance(c);
        out[i] = Rect{area.x + x, area.y + area.height - (line + 1) * lineHeight, w, lineHeight};
        x += w;
    }
    return out;
}

int Text::FindIntersectingLink(Vector2 sp, const Camera* cam) const {
    RectTransform* rt = rectTransform();
    if (!rt) return -1;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) return -1;
    const ParsedText p = Parse();
    if (p.links.empty()) return -1;
    // CharacterRects parses the text again; its boxes match p by index because nothing changes the
    // text in between.
    const auto rects = CharacterRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        // Edges are inclusive, so a point on the border between two linked characters belongs to
        // the earlier one.
        if (p.characters[i].link >= 0 && local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
            local.y <= r.y + r.height)
            return p.characters[i].link;
    }
    return -1;
}

// ---------------------------------------------------------------- mask

bool RectMask2D::PassesMasks(const GameObject* g, Vector2 sp, const Camera* cam) {
    // The walk starts at g itself, so a mask on the element's own object clips it too. One failing
    // mask is enough to reject the point, while a mask without a RectTransform excludes nothing.
    for (; g; g = g->parentObject())
        for (auto* m : g->GetComponents<RectMask2D>())
            if (m->enabled())
                if (auto* r = g->GetComponent<RectTransform>(); r && !RectTransformUtility::RectangleContainsScreenPoint(r, sp, cam))
                    return false;
    return true;
}

}  // namespace engine

/*
 * Draws a whole number as a row of images, one for each decimal place with the lowest first. The
 * digit and minus sprites are made from the display face on first use and shared through the
 * atlas. OnCreate copies the reference image until there are enough places. SetNumber then picks a
 * sprite for each place, sets them out from right to left and shifts the whole object from its
 * base position.
 */
#include "framework/ui/SpriteText.h"

#include <cmath>
#include <string>

#include "framework/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"

namespace Orvix::UI {
namespace {

// One glyph of the display face as a white sprite whose alpha is the glyph's coverage, in a box
// as wide as its advance and as tall as the face, so every digit sits on the same baseline.
const Platform::Sprite* MakeGlyphSprite(const std::string& name, uint32_t codepoint) {
    Platform::SpriteAtlas& atlas = Platform::SpriteAtlas::Shared();
    // The name is the key, so a glyph already in the atlas is not drawn again.
    if (const Platform::Sprite* existing = atlas.Find(name)) return existing;
    Platform::FontLibrary& fonts = Platform::FontLibrary::Shared();
    const int px = DigitSprites::PIXELS;
    const Platform::GlyphInfo* glyph = fonts.Glyph(Platform::FontStyle::Display, px, codepoint, true);
    const Platform::FontMetrics metrics = fonts.Metrics(Platform::FontStyle::Display, px);
    if (!glyph || metrics.ascent + metrics.descent <= 0) {
        // No face to draw with: a plain block keeps the layout working and shows where digits go.
        Log::Warning("Sprite digits: no display face, digits drawn as blocks");
        const int w = px / 2, h = px;
        std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 255);
        return atlas.Add(name, w, h, rgba.data());
    }
    const int w = std::max(1, static_cast<int>(std::ceil(glyph->advance)));
    const int h = metrics.ascent + metrics.descent;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
    // White everywhere, even where alpha is 0: the image's colour can then tint the digit, and
    // filtering at the edges mixes in no black.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    const std::vector<uint8_t>& glyphs = fonts.AtlasPixels();
    const int side = fonts.AtlasSize();
    // Texture coordinates are fractions of the atlas side: 0.25 of 512 is texel 128. Rounding
    // matters because a product just under a whole number would otherwise be cut to the texel
    // before.
    const int ax = static_cast<int>(std::lround(glyph->u0 * static_cast<float>(side)));
    const int ay = static_cast<int>(std::lround(glyph->v0 * static_cast<float>(side)));
    // Both atlases store rows bottom first; the glyph's top edge is `top` above the baseline.
    const int baselineFromBottom = metrics.descent;
    for (int row = 0; row < glyph->height; ++row) {          // row 0: the bitmap's bottom row
        // With descent 10, top 40 and height 42, row 0 lands at y = 8, two rows below the baseline
        // at 10. Rows and columns outside the box are skipped, so no write leaves the buffer.
        const int y = baselineFromBottom + glyph->top - glyph->height + row;
        if (y < 0 || y >= h) continue;
        for (int col = 0; col < glyph->width; ++col) {
            const int x = glyph->left + col;
            if (x < 0 || x >= w) continue;
            const uint8_t coverage = glyphs[static_cast<size_t>(ay + row) * side + ax + col];
            rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = coverage;
        }
    }
    return atlas.Add(name, w, h, rgba.data());
}

}  // namespace

const std::vector<const Platform::Sprite*>& DigitSprites::Digits() {
    static std::vector<const Platform::Sprite*> s_digits;
    if (s_digits.empty()) {
        // Pushed in order, so a digit's value is its index; SetNumber relies on this.
        for (int d = 0; d < 10; ++d) s_digits.push_back(MakeGlyphSprite("digit_" + std::to_string(d), '0' + d));
    }
    return s_digits;
}

const Platform::Sprite* DigitSprites::Minus() {
    static const Platform::Sprite* s_minus = MakeGlyphSprite("digit_minus", '-');
    return s_minus;
}

void SpriteText::OnCreate() {
    Behaviour::OnCreate();
    // A rectangle is placed by the canvas's layout, which has not run yet for a new object.
    if (auto* rect = GetObject().GetComponent<Platform::RectTransform>()) rect->LayoutNow();
    // Kept as the fixed origin for SetNumber's shift, so that repeated calls do not make the
    // number drift.
    m_basePosition = GetTransform().LocalPosition();
    // Sprites set beforehand are used only if there are at least ten, since they are indexed by
    // digit.
    if (m_refSprites.size() < 10) m_refSprites = DigitSprites::Digits();
    if (!m_minusSprite) m_minusSprite = DigitSprites::Minus();
    m_renderers.clear();
    Platform::Image* ref = m_refRenderer.Get();
    if (!ref) {
        Log::Error("SpriteText: no reference digit image");
        return;
    }
    m_renderers.emplace_back(ref);
    Platform::Transform* parent = ref->GetTransform().Parent();
    Platform::RectTransform& refRect = ref->Rect();
    // The reference image is place 0, so a maximum of 5 makes four copies.
    for (int n = 1; n < m_maxPlace; ++n) {
        Platform::Object* copy = Platform::Object::Create("place_" + std::to_string(n), parent);
        auto* image = copy->AddComponent<Platform::Image>();
        image->SetSprite(ref->GetSprite());
        image->SetType(ref->Type());
        image->SetPreserveAspect(ref->PreserveAspect());
        image->SetRaycastTarget(ref->RaycastTarget());
        Platform::RectTransform& rect = image->Rect();
        rect.SetAnchors(refRect.AnchorMin(), refRect.AnchorMax());
        rect.SetPivot(refRect.Pivot());
        rect.SetSizeDelta(refRect.SizeDelta());
        copy->GetTransform().SetLocalScale(ref->GetTransform().LocalScale());
        m_renderers.emplace_back(image);
    }
    UpdateRenderOrder(0);
    // The copies have not been given a colour yet; this passes on the reference's.
    SetColor(ref->GetColor());
    m_shown.reserve(static_cast<size_t>(m_maxPlace));
}

void SpriteText::SetColor(const Platform::Color& color) {
    m_color = color;
    for (const auto& ref : m_renderers) {
        if (Platform::Image* image = ref.Get()) image->SetColor(color);
    }
}

int SpriteText::GetPlaceCount(int64_t number) {
    // Negated as unsigned because the lowest int64_t has no positive counterpart in 64 signed
    // bits. Zero counts as no places and 120 as three.
    uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    int count = 0;
    for (; magnitude != 0; magnitude /= 10) ++count;
    return count;
}

void SpriteText::UpdateRenderOrder(int baseOrder) {
    Platform::Image* first = m_renderers.empty() ? nullptr : m_renderers[0].Get();
    if (!first) return;
    int index = first->GetTransform().SiblingIndex();
    for (size_t i = 1; i < m_renderers.size(); ++i) {
        // If the first place has sibling index 2, the next ones get 3, 4 and so on.
        if (Platform::Image* image = m_renderers[i].Get()) image->GetTransform().SetSiblingIndex(++index);
    }
}

void SpriteText::SetNumber(int64_t number) {
    const int places = static_cast<int>(m_renderers.size());
    m_shown.clear();
    // Zero leaves the list empty, so the loop below switches every place off.
    if (number != 0 && places > 0 && m_refSprites.size() >= 10) {
        const bool negative = number < 0;
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
        // A negative number keeps a place for its sign: the lowest digits show, then the minus.
        const int digitPlaces = negative && places > 1 ? places - 1 : places;
        // The remainder takes the lowest digit first: 305 gives 5, 0, 3. With four places, -1234
        // gives 4, 3, 2 and the minus, read as -234. With a single place the digit is kept and the
        // minus left out.
        for (; magnitude != 0 && static_cast<int>(m_shown.size()) < digitPlaces; magnitude /= 10) {
            m_shown.push_back(m_refSprites[magnitude % 10]);
        }
        if (negative && static_cast<int>(m_shown.size()) < places) m_shown.push_back(m_minusSprite);
    }
    m_count = static_cast<int>(m_shown.size());

    float x = 0.f, total = 0.f;
    for (int i = 0; i < places; ++i) {
        Platform::Image* image = m_renderers[static_cast<size_t>(i)].Get();
        if (!image) continue;
        if (i >= m_count) {
            image->GetObject().SetActive(false);
            continue;
        }
        const Platform::Sprite* sprite = m_shown[static_cast<size_t>(i)];
        image->GetObject().SetActive(true);
        image->SetSprite(sprite);
        // Half of the sprite's width plus 10. A place sits half of q past the running x, and x
        // then moves on by a full q: for sprites 30 wide at one unit per texel, q is 20 and the
        // places sit at -10, -40 and -70, with a total of 60.
        const float q = ((sprite ? static_cast<float>(sprite->width) : 0.f) + 10.f) * 0.5f;
        x -= q * 0.5f * m_unitsPerTexel;
        image->GetTransform().SetLocalPosition(Platform::Vector3(x, 0.f, 0.f));
        total += q * m_unitsPerTexel;
        x -= q * m_unitsPerTexel;
    }
    if (m_count == 0) return;
    Platform::Transform& t = GetTransform();
    const float scale = t.LocalScale().y;
    // The total is in the places' own units, so it is scaled to fit this object's local position.
    // Three such places shift by 30 times the scale; an even count adds half the average q, so two
    // places shift by 20 + 10.
    Platform::Vector3 position = m_basePosition + Platform::Vector3(0.5f * total, 0.f, 0.f) * scale;
    if (m_count % 2 == 0) position += Platform::Vector3(total * 0.5f / static_cast<float>(m_count), 0.f, 0.f) * scale;
    t.SetLocalPosition(position);
}

const Platform::Sprite* SpriteText::ShownSprite(int place) const {
    // Checked against m_count, so places that are switched off give null, whereas Place also
    // reaches those.
    return place >= 0 && place < m_count ? m_shown[static_cast<size_t>(place)] : nullptr;
}

Platform::Image* SpriteText::Place(int place) const {
    return place >= 0 && place < static_cast<int>(m_renderers.size()) ? m_renderers[static_cast<size_t>(place)].Get() : nullptr;
}

}  // namespace Orvix::UI

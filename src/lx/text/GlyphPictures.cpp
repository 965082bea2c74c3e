#include "lx/text/GlyphPictures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "lx/pixels/PixelRows.h"
#include "lx/pixels/SoftwareContext.h"

namespace lx
{
    namespace
    {
        // A glyph as the renderer fills it: its face at the device's size, its colour and where it
        // starts within a device pixel, in 256ths.
        struct Key
        {
            const juce::Typeface* typeface;
            float height, horizontalScale;
            int glyph;
            juce::uint32 colour;
            int phase;

            bool operator== (const Key& other) const noexcept
            {
                return typeface == other.typeface && height == other.height && horizontalScale == other.horizontalScale
                    && glyph == other.glyph && colour == other.colour && phase == other.phase;
            }
        };

        struct KeyHash
        {
            size_t operator() (const Key& k) const noexcept
            {
                size_t h = std::hash<const void*>() (k.typeface);

                for (const auto v : { (size_t) std::bit_cast<juce::uint32> (k.height), (size_t) std::bit_cast<juce::uint32> (k.horizontalScale),
                                      (size_t) k.glyph, (size_t) k.colour, (size_t) k.phase })
                    h = h * 1000003u ^ v;

                return h;
            }
        };

        // The picture of a glyph and where its first pixel lies from the glyph's pixel, the one
        // its origin falls in; its size and pixels kept beside it, so that blending it reads no
        // more than this (the image's memory stays where it is while the image lives).
        struct Picture
        {
            juce::Image image;
            juce::Point<int> offset;
            juce::Rectangle<int> bounds;
            const juce::uint8* pixels = nullptr;
            int lineStride = 0;
        };

        // Pictures of the glyphs drawn lately, on the message thread, in a table found with one
        // read: a paint meets them cold, where a map's lookup walks nodes spread over the heap.
        // Each key has four places side by side; a new picture takes the one used least lately.
        // Live readouts alone keep a couple of thousand pictures in use (every digit at every
        // place within a pixel its centred text lands on): with two places a key, keys sharing
        // them kept pushing each other out, and one glyph drawn in sixteen was made again.
        struct PictureCache
        {
            struct Slot
            {
                Key key {};
                Picture picture;
                juce::uint32 lastUse = 0;
                bool used = false;
            };

            static constexpr size_t sets = 2048, ways = 4;
            std::vector<Slot> slots = std::vector<Slot> (ways * sets);
            juce::uint32 uses = 0;
        };

        PictureCache& pictureCache()
        {
            static PictureCache cache;
            return cache;
        }

        // The places a key may be kept in.
        PictureCache::Slot* setOf (const Key& key)
        {
            return &pictureCache().slots[PictureCache::ways * (KeyHash() (key) % PictureCache::sets)];
        }

        const Picture& pictureOf (PictureCache::Slot* set, const Key& key, const juce::Font& deviceFont, juce::Colour colour)
        {
            auto& cache = pictureCache();
            auto* const end = set + PictureCache::ways;
            const auto use = ++cache.uses;

            for (auto* s = set; s != end; ++s)
            {
                if (s->used && s->key == key)
                {
                    s->lastUse = use;
                    return s->picture;
                }
            }

            // An unused place counts as used longest ago.
            auto& slot = *std::min_element (set, end, [] (const auto& a, const auto& b)
                                            { return (a.used ? a.lastUse + 1ull : 0ull) < (b.used ? b.lastUse + 1ull : 0ull); });
            slot = { key, {}, use, true };
            auto& picture = slot.picture;
            auto typeface = deviceFont.getTypefacePtr();
            const auto height = deviceFont.getHeight();

            // The renderer's own edge table for the glyph gives the pixels its fill may touch.
            const std::unique_ptr<juce::EdgeTable> shape (typeface->getEdgeTableForGlyph (key.glyph,
                                                          juce::AffineTransform::scale (height * deviceFont.getHorizontalScale(), height), height));

            if (shape != nullptr && ! shape->getMaximumBounds().isEmpty())
            {
                const auto bounds = shape->getMaximumBounds();
                picture.offset = bounds.getPosition();
                picture.image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());

                {
                    juce::Graphics painter (picture.image);
                    painter.setColour (colour);
                    painter.setFont (deviceFont);
                    painter.getInternalContext().drawGlyph (key.glyph, juce::AffineTransform::translation ((float) (key.phase - 256 * bounds.getX()) / 256.0f,
                                                                                                           (float) -bounds.getY()));
                }

                const juce::Image::BitmapData data (picture.image, juce::Image::BitmapData::readOnly);
                picture.bounds = picture.image.getBounds();
                picture.pixels = data.data;
                picture.lineStride = data.lineStride;
            }

            return picture;
        }

        // The typeface's glyph for a character, as a line laid out in it holds: glyph arrangements
        // keep theirs to themselves.
        int glyphNumberOf (const juce::Font& font, juce::juce_wchar character)
        {
            // The last character met in each slot, found with one read as the pictures are.
            struct Entry
            {
                const juce::Typeface* typeface = nullptr;
                juce::juce_wchar character = 0;
                int number = -1;
            };

            static std::array<Entry, 512> numbers {};
            const auto* typeface = font.getTypefacePtr().get();
            auto& entry = numbers[(std::hash<const void*>() (typeface) * 31u ^ (size_t) character) % numbers.size()];

            if (entry.typeface == typeface && entry.character == character && typeface != nullptr)
                return entry.number;

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
            entry = { typeface, character, glyphs.isEmpty() ? -1 : glyphs.getFirst() };
            return entry.number;
        }

        void blend (const juce::Image::BitmapData& target, const Picture& picture, juce::Rectangle<int> area, juce::Point<int> at)
        {
            const auto* first = picture.pixels + (area.getY() - at.y) * picture.lineStride + (area.getX() - at.x) * (int) sizeof (juce::PixelARGB);

            for (int y = 0; y < area.getHeight(); ++y)
                blendRow (reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (area.getX(), area.getY() + y)),
                          reinterpret_cast<const juce::PixelARGB*> (first + y * picture.lineStride), area.getWidth());
        }
    }

    void drawGlyphs (juce::Graphics& g, juce::GlyphArrangement& glyphs, const juce::Font& font)
    {
        const auto* state = softwareRendererState (g);
        const auto target = directPixels (g);
        const bool pictures = state != nullptr && target.has_value() && ! state->transform.isRotated
                               && state->fillType.isColour() && target->image.getFormat() == juce::Image::ARGB
                               && ! font.isUnderlined();

        if (! pictures)
        {
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                if (const auto& glyph = glyphs.getGlyph (i); ! glyph.isWhitespace())
                    glyph.draw (g);

            return;
        }

        // The face and size the renderer draws in (SoftwareRendererSavedState::drawGlyph), the same
        // for every glyph of the line.
        const auto& transform = state->transform;
        auto deviceFont = font;

        if (! transform.isOnlyTranslated)
        {
            deviceFont.setHeight (font.getHeight() * transform.complexTransform.mat11);
            const auto xScale = transform.complexTransform.mat00 / transform.complexTransform.mat11;

            if (std::abs (xScale - 1.0f) > 0.01f)
                deviceFont.setHorizontalScale (xScale);
        }

        const auto typeface = deviceFont.getTypefacePtr();
        const bool hinted = typeface->isHinted();
        const auto em = deviceFont.getHeight();
        const auto colour = state->fillType.colour;

        // A line is drawn in runs of glyphs: each run's places in the picture table are asked for
        // first, so that their memory, seldom still in the cache from the last frame, comes in
        // together rather than one glyph's wait after another's. A glyph without a picture is
        // drawn by the renderer in its turn, keeping the order of blends where glyphs overlap.
        struct Planned
        {
            int index;
            PictureCache::Slot* set;       // nullptr: the renderer draws it
            Key key;
            juce::Point<int> at;            // the pixel the glyph's origin falls in
        };

        constexpr int run = 16;
        std::array<Planned, run> plans;
        std::optional<juce::Image::BitmapData> pixels;

        for (int first = 0; first < glyphs.getNumGlyphs(); first += run)
        {
            size_t count = 0;

            for (int i = first; i < juce::jmin (first + run, glyphs.getNumGlyphs()); ++i)
            {
                const auto& glyph = glyphs.getGlyph (i);

                if (glyph.isWhitespace())
                    continue;

                // Where the renderer puts the glyph (CachedGlyphEdgeTable::draw, EdgeTable::translate).
                juce::Point<float> position (glyph.getLeft(), glyph.getBaselineY());
                position = transform.isOnlyTranslated ? position + transform.offset.toFloat() : transform.transformed (position);

                if (hinted)
                    position.x = std::floor (position.x + 0.5f);

                if (position.x < 0.0f)
                {
                    plans[count++] = { i, nullptr, {}, {} };
                    continue;
                }

                // A glyph whose em square, widened by a whole em on every side, misses the clip paints
                // nothing there: it is passed by before its picture is looked up.
                if (! target->clip.intersects (juce::Rectangle<float> (position.x - em, position.y - 2.0f * em,
                                                                     em * (3.0f + deviceFont.getHorizontalScale()), 4.0f * em)
                                                 .getSmallestIntegerContainer()))
                    continue;

                const auto number = glyphNumberOf (font, glyph.getCharacter());

                if (number < 0)
                {
                    plans[count++] = { i, nullptr, {}, {} };
                    continue;
                }

                const auto x256 = (int) (position.x * 256.0f);
                const Key key { typeface.get(), deviceFont.getHeight(), deviceFont.getHorizontalScale(), number,
                                colour.getARGB(), x256 & 255 };
                auto* const set = setOf (key);
                prefetchBytes (set, sizeof (PictureCache::Slot) * PictureCache::ways);
                plans[count++] = { i, set, key, { x256 >> 8, juce::roundToInt (position.y) } };
            }

            for (size_t p = 0; p < count; ++p)
            {
                const auto& plan = plans[p];
                const auto& glyph = glyphs.getGlyph (plan.index);

                if (plan.set == nullptr)
                {
                    glyph.draw (g);
                    continue;
                }

                const auto& picture = pictureOf (plan.set, plan.key, deviceFont, colour);

                if (picture.pixels == nullptr)
                    continue;

                const auto at = picture.offset + plan.at;
                const auto area = picture.bounds + at;

                if (! target->clip.intersects (area))
                    continue;

                if (! target->clip.containsRectangle (area) || ! target->image.getBounds().contains (area))
                {
                    glyph.draw (g);
                    continue;
                }

                if (! pixels.has_value())
                    pixels.emplace (target->image, juce::Image::BitmapData::readWrite);

                blend (*pixels, picture, area, at);
            }
        }
    }
}

#include "lx/GlyphPictures.h"

#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "lx/PixelRows.h"
#include "lx/SoftwareContext.h"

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

        constexpr size_t mostPictures = 2048;

        // Pictures of the glyphs drawn lately, on the message thread; forgotten all at once when
        // there are many. A paint meets them cold, and a map's lookup walks nodes spread over the
        // heap: in front of it, the last picture met in each of a few hundred slots, found with
        // one read.
        struct PictureCache
        {
            struct Recent
            {
                Key key {};
                const Picture* picture = nullptr;
            };

            std::unordered_map<Key, Picture, KeyHash> owned;
            std::array<Recent, 512> recent {};
        };

        PictureCache& pictures()
        {
            static PictureCache cache;
            return cache;
        }

        const Picture& pictureOf (const Key& key, const juce::Font& deviceFont, juce::Colour colour)
        {
            auto& cache = pictures();
            auto& slot = cache.recent[KeyHash() (key) % cache.recent.size()];

            if (slot.picture != nullptr && slot.key == key)
                return *slot.picture;

            if (const auto found = cache.owned.find (key); found != cache.owned.end())
            {
                slot = { key, &found->second };
                return found->second;
            }

            if (cache.owned.size() >= mostPictures)
            {
                cache.owned.clear();
                cache.recent.fill ({});
            }

            Picture picture;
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

            const auto& made = cache.owned.emplace (key, std::move (picture)).first->second;
            slot = { key, &made };
            return made;
        }

        // The typeface's glyph for a character, as a line laid out in it holds: glyph arrangements
        // keep theirs to themselves.
        int glyphNumberOf (const juce::Font& font, juce::juce_wchar character)
        {
            struct CharacterKey
            {
                const juce::Typeface* typeface;
                juce::juce_wchar character;
                bool operator== (const CharacterKey& other) const noexcept { return typeface == other.typeface && character == other.character; }
            };

            struct CharacterHash
            {
                size_t operator() (const CharacterKey& k) const noexcept { return std::hash<const void*>() (k.typeface) * 31u ^ (size_t) k.character; }
            };

            static std::unordered_map<CharacterKey, int, CharacterHash> numbers;
            const CharacterKey key { font.getTypefacePtr().get(), character };

            if (const auto found = numbers.find (key); found != numbers.end())
                return found->second;

            if (numbers.size() >= mostPictures)
                numbers.clear();

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
            return numbers.emplace (key, glyphs.isEmpty() ? -1 : glyphs.getFirst()).first->second;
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
                               && state->fillType.isColour() && target->image.getFormat() == juce::Image::ARGB;

        std::optional<juce::Image::BitmapData> pixels;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const auto& glyph = glyphs.getGlyph (i);

            if (glyph.isWhitespace())
                continue;

            if (! pictures || font.isUnderlined())
            {
                glyph.draw (g);
                continue;
            }

            // Where the renderer puts the glyph, and in which face (SoftwareRendererSavedState::drawGlyph,
            // CachedGlyphEdgeTable::draw, EdgeTable::translate).
            const auto& transform = state->transform;
            juce::Point<float> position (glyph.getLeft(), glyph.getBaselineY());
            auto deviceFont = font;

            if (transform.isOnlyTranslated)
            {
                position += transform.offset.toFloat();
            }
            else
            {
                position = transform.transformed (position);
                deviceFont.setHeight (font.getHeight() * transform.complexTransform.mat11);
                const auto xScale = transform.complexTransform.mat00 / transform.complexTransform.mat11;

                if (std::abs (xScale - 1.0f) > 0.01f)
                    deviceFont.setHorizontalScale (xScale);
            }

            auto typeface = deviceFont.getTypefacePtr();

            if (typeface->isHinted())
                position.x = std::floor (position.x + 0.5f);

            if (position.x < 0.0f)
            {
                glyph.draw (g);
                continue;
            }

            // A glyph whose em square, widened by a whole em on every side, misses the clip paints
            // nothing there: it is passed by before its picture is looked up.
            const auto em = deviceFont.getHeight();

            if (! target->clip.intersects (juce::Rectangle<float> (position.x - em, position.y - 2.0f * em,
                                                                 em * (3.0f + deviceFont.getHorizontalScale()), 4.0f * em)
                                             .getSmallestIntegerContainer()))
                continue;

            const auto number = glyphNumberOf (font, glyph.getCharacter());

            if (number < 0)
            {
                glyph.draw (g);
                continue;
            }

            const auto x256 = (int) (position.x * 256.0f);
            const Key key { typeface.get(), deviceFont.getHeight(), deviceFont.getHorizontalScale(), number,
                            state->fillType.colour.getARGB(), x256 & 255 };
            const auto& picture = pictureOf (key, deviceFont, state->fillType.colour);

            if (picture.pixels == nullptr)
                continue;

            const auto at = picture.offset + juce::Point<int> (x256 >> 8, juce::roundToInt (position.y));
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

#pragma once

#include <algorithm>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lx/text/FontFallback.h"

namespace quorveltest
{
    // The software renderer, noting every glyph drawn through it with the font it was drawn in.
    class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        struct Glyph
        {
            juce::Font font;
            int number;
            float x;        // where it starts along the line, in the context's units
        };

        explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            glyphs.push_back ({ getFont(), glyphNumber, transform.getTranslationX() });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }

        std::vector<Glyph> glyphs;
    };

    struct RecordedPicture
    {
        juce::Image image;
        std::vector<GlyphRecorder::Glyph> glyphs;
    };

    // The component and its children drawn as renderComponent draws them, with every glyph noted.
    inline RecordedPicture recordComponent (juce::Component& component, float scale = 1.0f,
                                            juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
        GlyphRecorder recorder (image);

        {
            juce::Graphics g (recorder);
            g.fillAll (background);
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, false);
        }

        return { image, std::move (recorder.glyphs) };
    }

    // The characters the glyphs show from left to right, each told among the candidates by the
    // glyph number its font's face gives it ('?' for a glyph none of them has).
    inline juce::String charactersLeftToRight (std::vector<GlyphRecorder::Glyph> glyphs, const juce::String& candidates)
    {
        std::stable_sort (glyphs.begin(), glyphs.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });
        juce::String shown;

        for (const auto& glyph : glyphs)
        {
            auto shownCharacter = (juce::juce_wchar) '?';

            if (auto face = glyph.font.getTypefacePtr())
            {
                for (auto p = candidates.getCharPointer(); ! p.isEmpty();)
                {
                    const auto c = p.getAndAdvance();
                    juce::Array<int> numbers;
                    juce::Array<float> offsets;
                    face->getGlyphPositions (juce::String::charToString (c), numbers, offsets);

                    if (numbers.size() == 1 && numbers.getFirst() == glyph.number)
                    {
                        shownCharacter = c;
                        break;
                    }
                }
            }

            shown += juce::String::charToString (shownCharacter);
        }

        return shown;
    }

    // The glyphs drawn as their face's missing glyph (the box a face draws for a character it lacks).
    inline std::vector<GlyphRecorder::Glyph> missingGlyphs (const std::vector<GlyphRecorder::Glyph>& glyphs)
    {
        std::vector<GlyphRecorder::Glyph> missing;

        for (const auto& glyph : glyphs)
            if (auto face = glyph.font.getTypefacePtr(); face == nullptr || lx::isMissingGlyph (*face, glyph.number))
                missing.push_back (glyph);

        return missing;
    }
}

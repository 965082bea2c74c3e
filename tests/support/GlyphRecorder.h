#pragma once

#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lx/FontFallback.h"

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
        };

        explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            glyphs.push_back ({ getFont(), glyphNumber });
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

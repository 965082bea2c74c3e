#include <gtest/gtest.h>
#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/text/GlyphPictures.h"
#include "support/Pictures.h"

namespace
{
    juce::Image canvas()
    {
        juce::Image image (juce::Image::ARGB, 240, 40, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15171b), 0.0f, 0.0f, juce::Colour (0xff3a2f28), 240.0f, 40.0f, false));
        g.fillAll();
        return image;
    }

    // A line laid out as a readout lays it out, drawn by the arrangement itself or from pictures.
    juce::Image draw (const juce::String& text, const juce::Font& font, juce::Colour colour, const juce::AffineTransform& transform,
                      juce::Rectangle<int> clip, bool fromPictures)
    {
        auto image = canvas();
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        g.addTransform (transform);
        g.setFont (font);
        g.setColour (colour);

        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 120.0f, true);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 3.3f, 0.0f, 120.0f, 18.0f, juce::Justification::centredLeft);

        if (fromPictures)
            lx::drawGlyphs (g, glyphs, font);
        else
            glyphs.draw (g);

        return image;
    }
}

// Faces and sizes the readouts use, light colours (whose levels the renderer raises) and dark and
// translucent ones, at whole and fractional places and scales, a line cut short with an ellipsis,
// and clips that cut through glyphs: the renderer's own bytes, drawn twice to use the pictures made.
TEST (GlyphPictures, DrawTheBytesTheRendererDraws)
{
    const juce::Font fonts[] = { lx::makeFont (lx::archivoRegularTypeface(), 11.5f, 0), lx::makeFont (lx::archivoRegularTypeface(), 12.5f, 0),
                                 lx::monoFont (11.5f), lx::monoFont (10.0f, true) };
    const juce::Colour colours[] = { juce::Colour (0xfff3e7d8), juce::Colour (0xff8f8a80), juce::Colour (0x80e6a56e) };
    const juce::AffineTransform transforms[] = { {}, juce::AffineTransform::translation (2.0f, 3.0f), juce::AffineTransform::translation (0.3f, 0.7f),
                                                 juce::AffineTransform::scale (1.25f), juce::AffineTransform::scale (1.5f).translated (0.5f, 0.25f),
                                                 juce::AffineTransform::scale (2.0f) };
    const juce::String texts[] = { "0.42 / 5.44", "Path Rate  2.00 Hz", juce::String (juce::CharPointer_UTF8 ("  \xe2\x86\x92  ")),
                                   "Grains 1024 of 1024 in four layers" };
    const juce::Rectangle<int> clips[] = { { 0, 0, 240, 40 }, { 17, 0, 40, 40 }, { 0, 4, 240, 9 } };

    for (const auto& font : fonts)
        for (const auto colour : colours)
            for (const auto& transform : transforms)
                for (const auto& text : texts)
                    for (const auto& clip : clips)
                        for (int round = 0; round < 2; ++round)
                        {
                            const auto expected = draw (text, font, colour, transform, clip, false);
                            const auto drawn = draw (text, font, colour, transform, clip, true);
                            ASSERT_EQ (quorveltest::difference (drawn, expected).pixels, 0)
                                << text << " in " << font.getHeight() << " " << colour.toString() << " through "
                                << transform.mat00 << " " << transform.mat02 << " clipped to " << clip.toString();
                        }
}

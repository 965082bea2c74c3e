/*
 * Tests pin the theme helpers: layer colours that cycle through six and title-casing of captions.
 * They also cover which embedded face each font helper picks and the null-typeface fallback. The
 * rest check line thickness measured in physical pixels and the rounding of alpha bytes.
 */
#include <gtest/gtest.h>
#include "lx/look/Theme.h"
#include "resources/EmbeddedResources.h"

namespace
{
    TEST (Theme, LayerColoursWrapAroundSix)
    {
        EXPECT_EQ (lx::layerColour (0).getARGB(), 0xffa596d6u);
        EXPECT_EQ (lx::layerColour (3).getARGB(), 0xffeaa964u);
        // Negative indices wrap like a non-negative remainder: -1 and -7 both land on index 5.
        EXPECT_EQ (lx::layerColour (6), lx::layerColour (0));
        EXPECT_EQ (lx::layerColour (-1).getARGB(), 0xffd2c08au);
        EXPECT_EQ (lx::layerColour (-7).getARGB(), 0xffd2c08au);
        EXPECT_EQ (lx::darkPalette().text.getARGB(), 0xffefe5d8u);
    }

    struct TitleCaseCase { const char* caption; const char* shown; };

    class TitleCase : public ::testing::TestWithParam<TitleCaseCase> {};

    TEST_P (TitleCase, FollowsTheCaptionRule)
    {
        EXPECT_EQ (lx::titleCaseLabel (GetParam().caption), juce::String (GetParam().shown));
    }

    // The expected outputs show each all-capital word lowered after its first character, while
    // listed abbreviations such as LFO, ADSR and DAW stay whole. A caption already in mixed case
    // is left alone, and a leading digit keeps the rest lowered, as in 8th. X/Y becomes X/y
    // because only the first character stays upper. Spaces, empty text and digits pass through
    // unchanged.
    INSTANTIATE_TEST_SUITE_P (Captions, TitleCase, ::testing::Values (
        TitleCaseCase { "LFO RATE", "LFO Rate" },
        TitleCaseCase { "FX 1 TYPE", "FX 1 Type" },
        TitleCaseCase { "PATH ON", "Path On" },
        TitleCaseCase { "Path on", "Path on" },
        TitleCaseCase { "8TH NOTE", "8th Note" },
        TitleCaseCase { "X/Y PAD", "X/y Pad" },
        TitleCaseCase { "ADSR", "ADSR" },
        TitleCaseCase { "BPM SYNC", "BPM Sync" },
        TitleCaseCase { "HP LP BP DAW", "HP LP BP DAW" },
        TitleCaseCase { "MORPH  X", "Morph  X" },
        TitleCaseCase { " LEAD ", " Lead " },
        TitleCaseCase { "", "" },
        TitleCaseCase { "42", "42" }));

    TEST (Theme, SoraWeightsClampToTheFourFaces)
    {
        // Weight 7 is above the heaviest face and clamps to SemiBold; -2 clamps to Light.
        EXPECT_EQ (lx::soraFont (12.0f, 7).getTypefacePtr()->getName(), "Sora SemiBold");
        EXPECT_EQ (lx::soraFont (12.0f, -2).getTypefacePtr()->getName(), "Sora Light");
       #if JUCE_WINDOWS    // full names, no styles (see EmbeddedResourcesTest)
        EXPECT_EQ (lx::soraFont (12.0f, 1).getTypefacePtr()->getName(), "Sora Regular");
        EXPECT_EQ (lx::monoFont (12.0f, true).getTypefacePtr()->getName(), "JetBrains Mono Medium");
       #else
        EXPECT_EQ (lx::soraFont (12.0f, 1).getTypefacePtr()->getName(), "Sora");
        EXPECT_EQ (lx::monoFont (12.0f, true).getTypefacePtr()->getStyle(), "Medium");
       #endif
        EXPECT_EQ (lx::archivoLightFont (12.0f).getTypefacePtr()->getName(), "Archivo Light");

        const auto caption = lx::captionFont (20.0f);
        // The caption font is 0.86 of the asked height (20 gives 17.2) with 0.24 extra kerning.
        // The wordmark is 0.74 of it (10 gives 7.4).
        EXPECT_FLOAT_EQ (caption.getHeight(), 17.2f);
        EXPECT_FLOAT_EQ (caption.getExtraKerningFactor(), 0.24f);
        EXPECT_FLOAT_EQ (lx::brandWordmarkFont (10.0f).getHeight(), 7.4f);
    }

    TEST (Theme, NullTypefaceFallsBackToTheDefaultFace)
    {
        // A null typeface still yields a usable font, keeping the asked height and the bold and
        // italic flags.
        const auto font = lx::makeFont (nullptr, 15.0f, juce::Font::bold | juce::Font::italic);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_TRUE (font.isBold());
        EXPECT_TRUE (font.isItalic());
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    }

    TEST (Theme, MonoFontCarriesTheArrow)
    {
        // The latin subsets of Archivo and Sora lack the arrow (their fonts would fall back to a system
        // face for it); JetBrains Mono has its own.
        auto hasArrow = [] (const juce::Font& font)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0x2192), glyphs, offsets);
            juce::Path outline;
            // Requiring one glyph and a non-empty outline rejects a font that maps the arrow to an
            // empty placeholder glyph.
            return glyphs.size() == 1 && font.getTypefacePtr()->getOutlineForGlyph (glyphs[0], outline) && ! outline.isEmpty();
        };

        EXPECT_TRUE (hasArrow (lx::monoFont (14.0f)));
    }

    TEST (Theme, LineThicknessNeverBelowOnePhysicalPixel)
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g1 (image);
        // At scale 1 a half-unit line is raised to one pixel, and 2.7 comes back as 2.0.
        EXPECT_FLOAT_EQ (lx::lineThickness (g1, 0.5f), 1.0f);
        EXPECT_FLOAT_EQ (lx::lineThickness (g1, 2.7f), 2.0f);

        // A second context on the same image starts unscaled, so the transform below does not
        // affect g1.
        juce::Graphics g2 (image);
        g2.addTransform (juce::AffineTransform::scale (2.0f));
        EXPECT_FLOAT_EQ (lx::physicalPixelScale (g2), 2.0f);
        // At scale 2, half a unit already covers one physical pixel, so 0.5 is kept.
        EXPECT_FLOAT_EQ (lx::lineThickness (g2, 0.5f), 0.5f);
        EXPECT_FLOAT_EQ (lx::lineThickness (g2, 2.7f), 2.0f);
    }

    TEST (Theme, AlphaBytesRoundTiesToEven)
    {
        EXPECT_EQ (lx::alphaByte (-0.1f), 0);
        EXPECT_EQ (lx::alphaByte (1.5f), 255);
        // 0.3 × 255 is 76.5, and with ties to even it gives 76. The next value is about 0.105 ×
        // 255 ≈ 26.8, which gives 27. Inputs outside 0 to 1 clamp to 0 and 255.
        EXPECT_EQ (lx::alphaByte (0.3f), 76);
        EXPECT_EQ (lx::alphaByte (0.3f - 0.065f * 3), 27);
    }
}

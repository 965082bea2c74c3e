/*
 * Exercises the embedded resources behind the lx namespace in five ways. Named lookup must return
 * the backdrop JPEG and nothing for every other name. Each embedded font face must load with the
 * expected name, style and drawable glyphs, and the shared typeface accessors must return one
 * cached instance. The font loader must turn empty, random, truncated and corrupted bytes into "no
 * typeface" without crashing, and WOFF data must unpack to a plain sfnt that unpacks to itself
 * again. The two knob body pictures must be transparent squares holding a centred opaque disc with
 * an offset shadow.
 */
#include <gtest/gtest.h>
#include "resources/EmbeddedResources.h"
#include "resources/FontData.h"

namespace
{
    struct NamedCase { const char* name; bool resolves; };

    class NamedResource : public ::testing::TestWithParam<NamedCase> {};

    TEST_P (NamedResource, OnlyTheBackdropResolves)
    {
        int size = -1;
        // size starts at -1 so the test can see that a failed lookup actually writes 0 rather than
        // leaving it untouched.
        const auto* data = lx::getNamedResource (GetParam().name, size);

        if (GetParam().resolves)
        {
            ASSERT_NE (data, nullptr);
            EXPECT_GT (size, 1000);
            // A JPEG starts with the SOI marker.
            EXPECT_EQ ((unsigned char) data[0], 0xff);
            EXPECT_EQ ((unsigned char) data[1], 0xd8);
        }
        else
        {
            EXPECT_EQ (data, nullptr);
            EXPECT_EQ (size, 0);
        }
    }

    // Besides another real asset name, the failing names include a dotted spelling, an empty
    // string and a null pointer, none of which may match.
    INSTANTIATE_TEST_SUITE_P (Names, NamedResource, ::testing::Values (
        NamedCase { "backdrop_jpg", true },
        NamedCase { "knobbody_png", false },
        NamedCase { "ArchivoRegular_woff", false },
        NamedCase { "backdrop.jpg", false },
        NamedCase { "", false },
        NamedCase { nullptr, false }));

    //==============================================================================
    // JUCE's Windows typefaces from memory take the font's full name and no style (GDI finds the
    // face by that name); FreeType gives the family and the style.
    struct FaceCase { lx::FontFace face; const char* family; const char* style; const char* fullName; };

    class EmbeddedFace : public ::testing::TestWithParam<FaceCase> {};

    TEST_P (EmbeddedFace, LoadsWithItsNameAndGlyphs)
    {
        const auto typeface = lx::createTypeface (GetParam().face);
        ASSERT_NE (typeface, nullptr);
       #if JUCE_WINDOWS
        EXPECT_EQ (typeface->getName(), GetParam().fullName);
       #else
        EXPECT_EQ (typeface->getName(), GetParam().family);
        EXPECT_EQ (typeface->getStyle(), GetParam().style);
       #endif

        juce::GlyphArrangement text;
        // Laying out "Quorvel" at height 20 and requiring an outline wider than 40 and taller than
        // 8 shows the face yields real glyph outlines, not empty boxes.
        text.addLineOfText (juce::Font (typeface).withHeight (20.0f), "Quorvel", 0.0f, 20.0f);
        juce::Path outline;
        text.createPath (outline);
        EXPECT_GT (outline.getBounds().getWidth(), 40.0f);
        EXPECT_GT (outline.getBounds().getHeight(), 8.0f);
    }

    INSTANTIATE_TEST_SUITE_P (Faces, EmbeddedFace, ::testing::Values (
        FaceCase { lx::FontFace::archivoLight,   "Archivo Light",  "Regular", "Archivo Light" },
        FaceCase { lx::FontFace::archivoRegular, "Archivo",        "Regular", "Archivo Regular" },
        FaceCase { lx::FontFace::archivoMedium,  "Archivo Medium", "Regular", "Archivo Medium" },
        FaceCase { lx::FontFace::archivoItalic,  "Archivo",        "Italic",  "Archivo Italic" },
        FaceCase { lx::FontFace::soraLight,      "Sora Light",     "Regular", "Sora Light" },
        FaceCase { lx::FontFace::soraRegular,    "Sora",           "Regular", "Sora Regular" },
        FaceCase { lx::FontFace::soraMedium,     "Sora Medium",    "Regular", "Sora Medium" },
        FaceCase { lx::FontFace::soraSemiBold,   "Sora SemiBold",  "Regular", "Sora SemiBold" },
        FaceCase { lx::FontFace::monoRegular,    "JetBrains Mono", "Regular", "JetBrains Mono Regular" },
        FaceCase { lx::FontFace::monoMedium,     "JetBrains Mono", "Medium",  "JetBrains Mono Medium" }));

    TEST (EmbeddedFaces, SharedAccessorsHoldTheirFaces)
    {
       #if JUCE_WINDOWS
        EXPECT_EQ (lx::archivoRegularTypeface()->getName(), "Archivo Regular");
        EXPECT_EQ (lx::archivoMediumTypeface()->getName(), "Archivo Medium");
        EXPECT_EQ (lx::archivoItalicTypeface()->getName(), "Archivo Italic");
        EXPECT_EQ (lx::monoRegularTypeface()->getName(), "JetBrains Mono Regular");
       #else
        EXPECT_EQ (lx::archivoRegularTypeface()->getName(), "Archivo");
        EXPECT_EQ (lx::archivoMediumTypeface()->getName(), "Archivo Medium");
        EXPECT_EQ (lx::archivoItalicTypeface()->getStyle(), "Italic");
        EXPECT_EQ (lx::monoRegularTypeface()->getName(), "JetBrains Mono");
       #endif
        // Two calls must return the same pointer, so the accessor keeps one shared typeface rather
        // than building a new one on each call.
        EXPECT_EQ (lx::archivoRegularTypeface().get(), lx::archivoRegularTypeface().get());
    }

    //==============================================================================
    juce::MemoryBlock embedded (lx::FontFace face)
    {
        // Copies the embedded font bytes into a MemoryBlock the tests own, so they can damage the
        // copy freely.
        const auto bytes = lx::fontData (face);
        return { bytes.data, bytes.size };
    }

    void poke32 (juce::MemoryBlock& block, size_t offset, uint32_t value)
    {
        auto* p = static_cast<uint8_t*> (block.getData()) + offset;
        // Stores the value most significant byte first, the byte order of sfnt and WOFF headers.
        // For example, 0x7ffffff0 becomes 7f ff ff f0.
        p[0] = uint8_t (value >> 24); p[1] = uint8_t (value >> 16); p[2] = uint8_t (value >> 8); p[3] = uint8_t (value);
    }

    struct BadBytes { const char* what; juce::MemoryBlock bytes; };

    // Builds inputs that must each unpack to an empty block and give no typeface. Some are
    // synthetic, and the rest are damaged copies of two real embedded faces: a WOFF and a plain
    // font.
    std::vector<BadBytes> badFonts()
    {
        std::vector<BadBytes> cases;
        cases.push_back ({ "empty", {} });

        juce::MemoryBlock noise (4096);
        juce::Random random (7);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        cases.push_back ({ "noise", noise });

        auto signatureOnly = juce::MemoryBlock ("\x00\x01\x00\x00\x00\x09\x00\x80\x00\x03\x00\x10", 12);
        cases.push_back ({ "sfnt header only", signatureOnly });

        cases.push_back ({ "woff2", juce::MemoryBlock ("wOF2\x00\x01\x00\x00\x00\x00\x40\x00", 12) });

        auto woff = embedded (lx::FontFace::archivoRegular);
        auto truncated = woff;
        truncated.setSize (woff.getSize() / 2);
        cases.push_back ({ "truncated woff", truncated });

        auto farTable = woff;
        poke32 (farTable, 44 + 4, 0x7ffffff0);      // first table's offset far outside the data
        cases.push_back ({ "woff table outside", farTable });

        auto corruptPack = woff;
        // XOR with a nonzero constant changes every one of these 40 bytes while keeping the
        // length, so only the compressed contents are wrong.
        for (size_t i = 300; i < 340; ++i)
            static_cast<uint8_t*> (corruptPack.getData())[i] ^= 0x5a;
        cases.push_back ({ "woff with damaged zlib data", corruptPack });

        auto ttf = embedded (lx::FontFace::monoRegular);
        auto badTtf = ttf;
        poke32 (badTtf, 12 + 8, 0x7ffffff0);        // first table record's offset outside the data
        cases.push_back ({ "ttf table outside", badTtf });

        auto truncatedTtf = ttf;
        // Cutting the file to its first 1000 bytes keeps the header readable while the tables it
        // points to run past the end.
        truncatedTtf.setSize (1000);
        cases.push_back ({ "truncated ttf", truncatedTtf });

        return cases;
    }

    TEST (FontData, BadBytesCountAsMissingWithoutCrashing)
    {
        for (const auto& c : badFonts())
        {
            SCOPED_TRACE (c.what);
            EXPECT_TRUE (lx::unpackFontData (c.bytes.getData(), c.bytes.getSize()).isEmpty());
            EXPECT_EQ (lx::createTypefaceFromFontData (c.bytes.getData(), c.bytes.getSize()), nullptr);
        }

        // A null pointer must give no typeface even when the size claims 100 bytes.
        EXPECT_EQ (lx::createTypefaceFromFontData (nullptr, 100), nullptr);
    }

    TEST (FontData, DamagedDirectoriesNeverCrashTheLoader)
    {
        // Random damage to the headers and table directories, where a loader would be led astray:
        // each result is either a usable face or none.
        juce::Random random (1234);

        for (const auto face : { lx::FontFace::archivoRegular, lx::FontFace::monoMedium })
        {
            const auto original = embedded (face);

            for (int trial = 0; trial < 150; ++trial)
            {
                auto damaged = original;
                auto* bytes = static_cast<uint8_t*> (damaged.getData());

                // Between 1 and 3 bytes within the first 400 are overwritten with random values;
                // the loop runs hits times, for example twice for hits = 2.
                for (int hits = 1 + random.nextInt (3); --hits >= 0;)
                    bytes[random.nextInt (400)] = (uint8_t) random.nextInt (256);

                // When the damaged data still yields a face, laying out text makes it load glyphs,
                // the step most likely to read past the data. The test passes as long as nothing
                // crashes.
                if (const auto typeface = lx::createTypefaceFromFontData (damaged.getData(), damaged.getSize()))
                {
                    juce::GlyphArrangement text;
                    text.addLineOfText (juce::Font (typeface).withHeight (12.0f), "Quorvel", 0.0f, 12.0f);
                }
            }
        }
    }

    TEST (FontData, WoffUnpacksToAPlainSfnt)
    {
        const auto woff = embedded (lx::FontFace::soraSemiBold);
        const auto sfnt = lx::unpackFontData (woff.getData(), woff.getSize());
        // The unpacked sfnt must be larger than the compressed WOFF, and its first two header
        // bytes are checked against a plain sfnt's.
        ASSERT_GT (sfnt.getSize(), woff.getSize());
        EXPECT_EQ (sfnt[0], 0);
        EXPECT_EQ (sfnt[1], 1);

        // Unpacking is stable: the sfnt passes the same checks again as it stands.
        EXPECT_EQ (lx::unpackFontData (sfnt.getData(), sfnt.getSize()), sfnt);
    }

    //==============================================================================
    TEST (KnobBodyPictures, CentredDiscThreeQuartersAcrossOnTransparency)
    {
        for (const bool small : { false, true })
        {
            SCOPED_TRACE (small ? "small" : "large");
            // The large picture is 512 pixels square and the small one 256. The checks below scale
            // with n, so they hold for both.
            const auto& image = lx::embeddedKnobBody (small);
            const int n = small ? 256 : 512;
            ASSERT_TRUE (image.isValid());
            ASSERT_EQ (image.getWidth(), n);
            ASSERT_EQ (image.getHeight(), n);
            EXPECT_TRUE (image.hasAlphaChannel());

            // The corners and two points 2 pixels in from the top and left edges must be fully
            // transparent.
            for (auto corner : { juce::Point<int> (0, 0), { n - 1, 0 }, { 0, n - 1 }, { n - 1, n - 1 }, { n / 2, 2 }, { 2, n / 2 } })
                EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();

            // Opaque extent along the middle row and column: 0.75 n within a pixel, centred.
            auto opaqueRun = [&] (bool horizontal)
            {
                int first = -1, last = -1;

                for (int i = 0; i < n; ++i)
                {
                    const auto alpha = horizontal ? image.getPixelAt (i, n / 2).getAlpha() : image.getPixelAt (n / 2, i).getAlpha();

                    // A pixel counts as opaque from alpha 128 up. first and last mark the
                    // outermost such pixels, and the returned range is half-open.
                    if (alpha >= 128)
                    {
                        if (first < 0)
                            first = i;
                        last = i;
                    }
                }

                return juce::Range<int> (first, last + 1);
            };

            for (const bool horizontal : { true, false })
            {
                const auto run = opaqueRun (horizontal);
                // For n = 512, the run should be about 384 pixels long and centred on 256, so
                // roughly 64 to 448.
                EXPECT_NEAR (run.getLength(), 0.75 * n, 1.0);
                EXPECT_NEAR (run.getStart() + run.getLength() / 2.0, n / 2.0, 1.0);
            }

            EXPECT_EQ (image.getPixelAt (n / 2, n / 2).getAlpha(), 255);

            // The shadow reaches further below the disc than above it, and fades out within a few per cent.
            const auto below = image.getPixelAt (n / 2, n / 2 + (int) (0.375 * n) + n / 64).getAlpha();
            const auto above = image.getPixelAt (n / 2, n / 2 - (int) (0.375 * n) - n / 64 - 1).getAlpha();
            EXPECT_GT (below, above);
            // Row n/2 + (int) (0.46 n), that is 491 for n = 512 or 245 for n = 256, must already
            // be fully transparent.
            EXPECT_EQ (image.getPixelAt (n / 2, n / 2 + (int) (0.46 * n)).getAlpha(), 0);
        }

        // The two sizes must come from distinct embedded data, not one picture served twice.
        EXPECT_NE (lx::knobBodyPicture (false).data, lx::knobBodyPicture (true).data);
    }
}

/*
 * Tests compare the row helpers blendRow, blendRowFromTable and setRow byte for byte with the juce
 * pixel types doing the same work one pixel at a time. They cover many row lengths, starting
 * offsets and alpha mixes.
 */
#include <gtest/gtest.h>
#include "lx/pixels/PixelRows.h"

#include <vector>

namespace
{
    // Premultiplied pixels of every kind: clear, opaque, faint and in between; with a kind, all of it.
    std::vector<juce::PixelARGB> randomPixels (int count, juce::Random& random, int onlyKind = -1)
    {
        std::vector<juce::PixelARGB> pixels ((size_t) count);

        for (auto& p : pixels)
        {
            const auto kind = onlyKind >= 0 ? onlyKind : random.nextInt (4);
            // Kind 0 gives alpha 0, kind 1 gives 255, kind 2 a faint 0 to 7, and kind 3 any alpha.
            // A negative onlyKind picks a kind per pixel. Building through juce::Colour and
            // getPixelARGB yields premultiplied values.
            const auto alpha = (juce::uint8) (kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? random.nextInt (8) : random.nextInt (256));
            p = juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                              (juce::uint8) random.nextInt (256), alpha).getPixelARGB();
        }

        return pixels;
    }

    bool samePixels (const std::vector<juce::PixelARGB>& a, const std::vector<juce::PixelARGB>& b)
    {
        // Iterates over a's length only, so b must be at least as long.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].getNativeARGB() != b[i].getNativeARGB())
                return false;

        return true;
    }
}

// Rows of every length up to a few groups of four and beyond, from every starting pixel, of mixed,
// wholly opaque and wholly clear pixels: the bytes PixelARGB::blend gives one pixel at a time.
TEST (PixelRows, BlendAsThePixelTypeBlends)
{
    // A fixed seed makes every run draw the same pixels, so a failure repeats.
    juce::Random random (5);

    // Only the overlaid pixels take the kind: mixed, all opaque or all clear. The pixels
    // underneath stay mixed.
    for (int kind : { -1, 1, 0 })
    {
        for (int count = 0; count <= 21; ++count)
        {
            SCOPED_TRACE (juce::String (count) + " of kind " + juce::String (kind));
            // Three extra pixels let the window start at 0, 1 or 2 without running off the end.
            // Comparing the whole vectors also catches writes outside the window.
            const auto under = randomPixels (count + 3, random), over = randomPixels (count + 3, random, kind);

            for (int start = 0; start < 3; ++start)
            {
                auto expected = under, blended = under;

                for (int i = start; i < start + count; ++i)
                    expected[(size_t) i].blend (over[(size_t) i]);

                lx::blendRow (blended.data() + start, over.data() + start, count);
                EXPECT_TRUE (samePixels (blended, expected)) << "from " << start;
            }
        }
    }
}

TEST (PixelRows, BlendTheTablesEntries)
{
    juce::Random random (9);
    // 256 entries make every uint8 index valid.
    const auto table = randomPixels (256, random);

    // The counts mix lengths below, at and past multiples of four, including 257, longer than the
    // table itself.
    for (int count : { 0, 1, 3, 4, 7, 64, 257 })
    {
        SCOPED_TRACE (count);
        std::vector<juce::uint8> index ((size_t) count);

        for (auto& i : index)
            i = (juce::uint8) random.nextInt (256);

        const auto under = randomPixels (count, random);
        auto expected = under, blended = under;

        for (size_t i = 0; i < (size_t) count; ++i)
            expected[i].blend (table[index[i]]);

        lx::blendRowFromTable (blended.data(), index.data(), count, table.data());
        EXPECT_TRUE (samePixels (blended, expected));
    }
}

TEST (PixelRows, SetOpaqueCopiesOfRGBPixels)
{
    juce::Random random (3);

    for (int count : { 0, 1, 2, 5, 6, 7, 9, 10, 33 })
    {
        SCOPED_TRACE (count);
        std::vector<juce::PixelRGB> source ((size_t) count);

        for (auto& p : source)
            p.setARGB (255, (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256));

        // Random pixels underneath make any byte the copy misses show up as a difference.
        const auto under = randomPixels (count, random);
        auto expected = under, copied = under;

        // PixelARGB::set from an RGB pixel is the reference for each copied pixel.
        for (size_t i = 0; i < (size_t) count; ++i)
            expected[i].set (source[i]);

        lx::setRow (copied.data(), source.data(), count);
        EXPECT_TRUE (samePixels (copied, expected));
    }
}

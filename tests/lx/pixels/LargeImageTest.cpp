#include <gtest/gtest.h>

#include "lx/pixels/LargeImage.h"
#include "support/Pictures.h"

namespace
{
    // Paths, a gradient, an image draw and text: the renderer's main paths.
    void paintScene (juce::Image& image)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange.withAlpha (0.7f), 0.0f, 0.0f,
                                                 juce::Colours::teal, 0.0f, 300.0f, false));
        g.fillRoundedRectangle (10.5f, 12.25f, 700.0f, 400.0f, 9.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawEllipse (40.0f, 40.0f, 300.0f, 200.0f, 3.0f);
        g.setFont (24.0f);
        g.drawText ("Quorvel", 50, 300, 300, 40, juce::Justification::centred);
    }
}

class LargeImageFormats : public testing::TestWithParam<juce::Image::PixelFormat> {};

// What is drawn into a large image, copied from it, cut from it or rescaled is what a software
// image gives.
TEST_P (LargeImageFormats, DrawsCopiesAndRescalesAsASoftwareImage)
{
    const auto format = GetParam();
    auto large = lx::makeLargeImage (format, 1249, 697);
    juce::Image plain (format, 1249, 697, true, juce::SoftwareImageType());

    ASSERT_EQ (large.getPixelData()->createType()->getTypeID(), lx::LargeImageType().getTypeID());
    ASSERT_EQ (quorveltest::differingBytes (large, plain), 0) << "a new image starts cleared";

    paintScene (large);
    paintScene (plain);
    EXPECT_EQ (quorveltest::differingBytes (large, plain), 0);

    const auto copy = large.createCopy();
    paintScene (large);
    EXPECT_EQ (quorveltest::differingBytes (copy, plain), 0) << "a copy owns its pixels";

    const juce::Rectangle<int> area (100, 37, 800, 500);
    EXPECT_EQ (quorveltest::differingBytes (copy.getClippedImage (area).createCopy(), plain.getClippedImage (area).createCopy()), 0);

    // A rescaled RGB image is not cleared first, and its last row and column may be covered only in
    // part: what memory held shows there.
    const juce::Rectangle<int> covered (0, 0, 399, 299);
    EXPECT_EQ (quorveltest::differingBytes (copy.rescaled (400, 300).getClippedImage (covered).createCopy(),
                             plain.rescaled (400, 300).getClippedImage (covered).createCopy()), 0);
}

INSTANTIATE_TEST_SUITE_P (LargeImage, LargeImageFormats, testing::Values (juce::Image::RGB, juce::Image::ARGB));

TEST (LargeImage, SmallPicturesArePlainSoftwareImages)
{
    const auto small = lx::makeLargeImage (juce::Image::ARGB, 64, 64);
    EXPECT_EQ (small.getPixelData()->createType()->getTypeID(), juce::SoftwareImageType().getTypeID());
    EXPECT_EQ (small.getPixelAt (63, 63), juce::Colour());
}

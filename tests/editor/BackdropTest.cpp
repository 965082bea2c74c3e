#include <gtest/gtest.h>
#include "editor/Backdrop.h"
#include "editor/EditorLayout.h"
#include "editor/EditorSize.h"
#include "editor/VelvaraEditor.h"
#include "processor/EngineFixture.h"
#include "processor/VelvaraProcessor.h"
#include "lx/pixels/ComponentPicture.h"
#include "lx/pixels/ImageCache.h"
#include "lx/look/Palette.h"
#include "support/Pictures.h"

namespace
{
    std::unique_ptr<VelvaraEditor> openEditor (VelvaraProcessor& processor)
    {
        return std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    }

    // The backdrop alone, painted straight (not through its cached image) at a scale.
    juce::Image paintBackdrop (VelvaraEditor::Backdrop& backdrop, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1248 * scale), juce::roundToInt (696 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        backdrop.paint (g);
        return image;
    }

    float brightness (juce::Colour c)
    {
        return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
    }

    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
    }

    int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }
}

TEST (Backdrop, HeaderBandIsDarkWithAWarmHairline)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto image = paintBackdrop (*editor->backdrop);
    quorveltest::savePicture (image, "backdrop-1x.png");
    quorveltest::savePicture (paintBackdrop (*editor->backdrop, 2.0f), "backdrop-2x.png");

    // The band darkens the picture: across its middle it stays darker than the strip just below it.
    float band = 0.0f, below = 0.0f;
    for (int x = 500; x < 800; x += 10)
    {
        band += brightness (image.getPixelAt (x, 30));
        below += brightness (image.getPixelAt (x, 39));
    }
    EXPECT_LT (band, below);

    // The hairline at its brightest (18 % across) is warm: more red than blue.
    const auto hairline = image.getPixelAt (225, 35);
    EXPECT_GT (hairline.getRed(), hairline.getBlue() + 10) << hairline.toDisplayString (true);

    // The title sits at the left of the band: some pixels there are light.
    float brightest = 0.0f;
    for (int x = 14; x < 100; ++x)
        brightest = juce::jmax (brightest, brightness (image.getPixelAt (x, 18)));
    EXPECT_GT (brightest, 0.6f);
}

TEST (Backdrop, SelectedRowHighlightFollowsTheLayer)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    const juce::Colour rowFill (0xff1d1e23);

    std::array<juce::Image, 4> images;
    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        editor->selectedLayer = layer;
        images[(size_t) layer] = paintBackdrop (*editor->backdrop);
    }
    quorveltest::savePicture (images[2], "backdrop-layer-c.png");

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        const auto& image = images[(size_t) layer];
        for (int row = 0; row < 4; ++row)
        {
            const int y = (int) velvara::editorLayout::layerRowTop (row) + 30;
            EXPECT_EQ (image.getPixelAt (640, y) == rowFill, row == layer) << "layer " << layer << " row " << row;
        }

        // The outline's top edge, one unit inside the fill.
        const auto edge = image.getPixelAt (640, (int) velvara::editorLayout::layerRowTop (layer) + 1);
        EXPECT_GT (edge.getRed(), rowFill.getRed() + 10) << "layer " << layer;
    }

    // Layer C's highlight lies at 238; the detail caption ("Layer C") changes with the layer while the
    // rest of the detail section's top strip stays put.
    EXPECT_EQ (images[2].getPixelAt (640, 240), rowFill);
    const juce::Rectangle<int> caption (354, 374, 120, 24);
    EXPECT_GT (differingPixels (images[0], images[2], caption), 0);
    EXPECT_EQ (differingPixels (images[0], images[2], { 600, 374, 300, 24 }), 0);
}

TEST (Backdrop, SlotBadgesTakeTheFifthAndSixthAccents)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto image = paintBackdrop (*editor->backdrop);

    for (int k = 0; k < 2; ++k)
    {
        const auto expected = juce::Colour (0xff0f1013).interpolatedWith (lx::layerColour (k + 4), 0.18f);
        // Left end of the badge, clear of its text.
        EXPECT_EQ (image.getPixelAt (367, 516 + 78 * k), expected) << "slot " << k;
    }
}

TEST (Backdrop, PaintsWithoutItsPicture)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    VelvaraEditor::Backdrop bare (*editor, "no_such_picture");
    bare.setBounds (0, 0, 1248, 696);

    auto withPicture = paintBackdrop (*editor->backdrop);
    auto without = paintBackdrop (bare);
    quorveltest::savePicture (without, "backdrop-no-picture.png");

    // Beside the morph panel only the background and its own darkening remain.
    const juce::Colour background (0xff0c0d10);
    for (int y : { 120, 300, 500, 650 })
        EXPECT_TRUE (near (without.getPixelAt (6, y), background)) << y;

    // The picture showed there, and everything painted over it is still painted.
    EXPECT_FALSE (near (withPicture.getPixelAt (6, 300), background));
    EXPECT_EQ (without.getPixelAt (640, 148), withPicture.getPixelAt (640, 148));
}

// The picture is fitted to the physical pixels: twice the design on a 2x display, never less than the
// design on a smaller one. Where the backdrop's own cached picture meets the device pixels one to one
// above a scale of 1 and the fit is a single resample (a scale of 2), the photo comes with its
// darkening as one kept copy of that size; elsewhere the plain copy of that size is made.
TEST (Backdrop, PictureFetchedAtThePhysicalSize)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    struct Case { float scale; int width, height; bool shaded; };
    for (auto c : { Case { 2.0f, 2496, 1392, true }, Case { 0.5f, 1248, 696, false }, Case { 1.0f, 1248, 696, false },
                    Case { 1.5f, 1872, 1044, false } })
    {
        lx::imageCache::clear();
        const auto painted = paintBackdrop (*editor->backdrop, c.scale);
        ASSERT_EQ (lx::imageCache::counters().fits, 1) << c.scale;
        EXPECT_EQ (lx::imageCache::fittedBytes(), (int64_t) c.width * c.height * 4) << c.scale;

        // The photo shows beside the morph panel.
        EXPECT_NE (painted.getPixelAt (juce::roundToInt (6 * c.scale), juce::roundToInt (300 * c.scale)),
                   juce::Colour (0xff0c0d10)) << c.scale;

        // Asking for the plain copy of that size finds the one the paint made, if it made that one.
        const auto& picture = lx::getCachedImage ("backdrop_jpg", c.width, c.height);
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (lx::imageCache::counters().fits, c.shaded ? 2 : 1) << c.scale;
    }
}

// The kept shaded copy gives the backdrop the pixels that resampling the photo and filling the
// darkening over it give: a context moved by a unit, which the copy does not serve, paints those.
// Everything else lands on the same pixels a whole number of them further on, but for the odd pixel
// of a curved edge that the move rounds a level or two apart; a misplaced photo or another shade
// would differ nearly everywhere.
TEST (Backdrop, ShadedCopyGivesThePixelsOfPaintingThePhoto)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    for (const int scale : { 2, 4 })
    {
        const int width = 1248 * scale, height = 696 * scale;
        juce::Image shaded (juce::Image::RGB, width, height, true);
        juce::Image moved (juce::Image::RGB, width + scale, height, true);

        lx::imageCache::clear();
        {
            juce::Graphics g (shaded);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            editor->backdrop->paint (g);
        }
        EXPECT_EQ (lx::imageCache::counters().fits, 1);

        {
            juce::Graphics g (moved);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.setOrigin (1, 0);
            editor->backdrop->paint (g);
        }
        EXPECT_EQ (lx::imageCache::counters().fits, 2);     // the plain copy, drawn with the darkening

        const auto d = quorveltest::difference (shaded, moved.getClippedImage ({ scale, 0, width, height }));
        EXPECT_LE (d.pixels, 8) << scale;
        EXPECT_LE (d.largest, 4) << scale;
    }
}

// A layer selection repaints the rows and the detail caption, not the whole backdrop.
TEST (Backdrop, LayerSelectionRepaintsOnlyWhatShowsTheLayer)
{
    struct AreaRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                           { all = true; return false; }
        bool invalidate (const juce::Rectangle<int>& r) override { area.add (r); return false; }
        void releaseResources() override {}

        juce::RectangleList<int> area;
        bool all = false;
    };

    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto* recorder = new AreaRecorder();
    editor->backdrop->setCachedComponentImage (recorder);
    recorder->area.clear();
    recorder->all = false;

    editor->selectLayer (2);

    EXPECT_FALSE (recorder->all);
    for (int row : { 0, 2 })
        EXPECT_TRUE (recorder->area.containsRectangle ({ 346, (int) velvara::editorLayout::layerRowTop (row), 578, 60 })) << row;
    EXPECT_TRUE (recorder->area.containsRectangle ({ 354, 374, 562, 24 }));
    EXPECT_FALSE (recorder->area.intersectsRectangle ({ 12, 92, 322, 570 }));      // the morph section
    EXPECT_FALSE (recorder->area.intersectsRectangle ({ 354, 500, 562, 150 }));    // the effect slots
}

// Through the cached image: after a selection, the editor looks as one opened with that layer.
TEST (Backdrop, CachedPictureAfterASelectionMatchesAFreshOne)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    editor->setVisible (true);
    (void) quorveltest::renderComponent (*editor);      // fills the backdrop's cached image with layer A
    editor->selectLayer (2);
    const auto after = quorveltest::renderComponent (*editor);

    auto fresh = openEditor (processor);
    fresh->setVisible (true);
    fresh->selectLayer (2);
    const auto expected = quorveltest::renderComponent (*fresh);

    // The renderer blends a pixel beside a clip's edge a shade apart (a level or two) from a whole
    // paint; anything more is a part left unpainted or painted for the wrong layer.
    int different = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            different += near (after.getPixelAt (x, y), expected.getPixelAt (x, y)) ? 0 : 1;
    EXPECT_EQ (different, 0);
}

// Narrower backdrops drop the subtitle below 900 units and the wordmark below 680, keeping the mark
// 12 units from the right edge. Painted without the picture, the band is even from left to right
// wherever nothing is printed.
TEST (Backdrop, NarrowHeaders)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    auto printedIn = [] (const juce::Image& image, int x0, int x1)
    {
        for (int y = 6; y < 30; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.getPixelAt (x, y) != image.getPixelAt (x0, y))
                    return true;
        return false;
    };

    struct Case { int width; bool subtitle, wordmark; };
    for (auto c : { Case { 1248, true, true }, Case { 900, true, true }, Case { 899, false, true },
                    Case { 680, false, true }, Case { 679, false, false } })
    {
        VelvaraEditor::Backdrop bare (*editor, "no_such_picture");
        bare.setBounds (0, 0, c.width, 696);
        juce::Image image (juce::Image::ARGB, c.width, 696, true);
        {
            juce::Graphics g (image);
            bare.paint (g);
        }

        EXPECT_EQ (printedIn (image, 150, 300), c.subtitle) << c.width;
        EXPECT_EQ (printedIn (image, c.width - 120, c.width - 60), c.wordmark) << c.width;   // the wordmark's letters
        EXPECT_TRUE (printedIn (image, c.width - 45, c.width - 12)) << c.width;             // the mark
        EXPECT_FALSE (printedIn (image, c.width - 11, c.width - 2)) << c.width;
    }
}

// Under the morph pad's and the wave views' screens, which cover it with opaque pixels, the
// backdrop's picture is not copied: the window shows the same pixels as when it is, at the scales
// where the picture meets the pixels one to one and at those where it does not.
TEST (Backdrop, NotCopiedUnderTheOpaqueViewsWithTheSamePixels)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    editor->setVisible (true);

    for (int layer = 0; layer < 2; ++layer)
        processor.samples[(size_t) layer].store (quorveltest::makeSine (4800));

    editor->timerCallback();

    const auto covered = editor->backdrop->coveredByViews();
    EXPECT_TRUE (covered.containsRectangle (editor->morphPad.getBounds().toFloat().reduced (8.0f)));
    EXPECT_TRUE (covered.containsRectangle (editor->waveViews[3]->getBounds().toFloat().reduced (8.0f)));

    auto* picture = dynamic_cast<lx::ComponentPicture*> (editor->backdrop->getCachedComponentImage());
    ASSERT_NE (picture, nullptr);
    const auto skipping = picture->coveredInFront;

    struct Case { int width; float scale; };

    for (const auto& c : { Case { 1248, 1.0f }, Case { 1248, 2.0f }, Case { 1000, 1.0f }, Case { 1500, 1.25f } })
    {
        SCOPED_TRACE (juce::String (c.width) + " at " + juce::String (c.scale));
        editor->setSize (c.width, velvara::editorSize::heightForWidth (c.width));

        picture->coveredInFront = nullptr;
        quorveltest::renderComponent (*editor, c.scale);
        const auto copiedEverywhere = quorveltest::renderComponent (*editor, c.scale);

        picture->coveredInFront = skipping;
        const auto copiedAroundViews = quorveltest::renderComponent (*editor, c.scale);

        EXPECT_EQ (quorveltest::difference (copiedAroundViews, copiedEverywhere).pixels, 0);
    }
}

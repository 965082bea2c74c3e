/*
 * Checks a readout made of coloured text runs. It covers when setting runs or text asks for a
 * repaint, and over what area, and where each justification places the text. It also covers how
 * text wider than the readout is placed and cut. Its painting must match both a full paint and
 * per-run Graphics::drawText, pixel for pixel. Pictures are painted at 2x or 1.5x over black or a
 * plain background, and the column range of a colour locates the drawn runs.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "support/FrameLoop.h"
#include "support/Pictures.h"
#include "ui/Readout.h"

using velvara::ui::Readout;

namespace
{
    const juce::Colour cream { 0xfff3e7d8 };
    const juce::Colour red { 0xffff0000 };

    // Columns holding any pixel of the colour (within a tolerance), on a black background.
    juce::Range<int> columnsOf (const juce::Image& image, juce::Colour colour)
    {
        // The first column stays -1 until a hit. The result is the half-open range [first, last +
        // 1), and it is empty when nothing matches.
        int first = -1, last = -1;

        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const auto p = image.getPixelAt (x, y);
                // Red is matched by channel thresholds so its antialiased edges count. Any other
                // colour is matched by brightness above 0.3 against the black.
                const bool hit = colour == red ? (p.getRed() > 60 && p.getGreen() < 30)
                                               : (p.getBrightness() > 0.3f);
                if (hit)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }

        return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    }

    juce::Image render (Readout& readout, const juce::String& name)
    {
        // Twice the readout's size at scale 2, so a 60-wide readout spans image columns 0 to 120.
        juce::Image image (juce::Image::ARGB, readout.getWidth() * 2, readout.getHeight() * 2, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        readout.paintEntireComponent (g, true);
        quorveltest::savePicture (image, name + ".png");
        return image;
    }
}

TEST (Readout, RepaintsOnlyWhenItsRunsChange)
{
    Readout readout (11.5f, 34);
    readout.setBounds (0, 0, 120, 16);
    readout.setVisible (true);
    auto& repaints = quorveltest::RepaintCounter::install (readout);

    struct Step { std::vector<Readout::Segment> segments; int repaints; };
    // Each step pairs runs with the repaints they should cause. Identical runs cause none. A
    // colour change alone, one added empty run, or clearing all runs each cause one.
    const Step steps[] = {
        { { { "X 0.50", cream } }, 1 },
        { { { "X 0.50", cream } }, 0 },
        { { { "X 0.50", red } }, 1 },                           // the colour alone
        { { { "X 0.50", red }, { "", cream } }, 1 },            // one more run
        { { { "X 0.50", red }, { "", cream } }, 0 },
        { {}, 1 },
        { {}, 0 },
    };

    for (const auto& s : steps)
    {
        readout.setSegments (s.segments);
        EXPECT_EQ (repaints.take(), s.repaints);
    }

    // setText leaves a single run of that text and colour. Setting the same text twice repaints
    // once.
    readout.setText ("Voices 2", cream);
    readout.setText ("Voices 2", cream);
    EXPECT_EQ (repaints.take(), 1);
    ASSERT_EQ (readout.getSegments().size(), 1u);
    EXPECT_EQ (readout.getSegments()[0].text, "Voices 2");
}

TEST (Readout, Justification)
{
    const auto font = lx::makeFont (lx::archivoRegularTypeface(), 11.5f, 0);
    const auto textWidth = font.getStringWidthFloat ("0.25");

    struct Case { int justification; float x; };
    // These are JUCE Justification flag sums: 33 is vertically centred plus left, 34 plus right,
    // and 36 plus horizontally centred. In a 100-wide readout, right places the text at 100 minus
    // its width, and centred at 50 minus half its width.
    const Case cases[] = {
        { 33, 0.0f },
        { 34, 100.0f - textWidth },
        { 36, 50.0f - textWidth / 2.0f },
        { 40, 0.0f },       // top and vertically centred: no horizontal flag, so left
    };

    for (const auto& c : cases)
    {
        Readout readout (11.5f, c.justification);
        readout.setBounds (0, 0, 100, 16);
        EXPECT_FLOAT_EQ (readout.startX (textWidth), c.x) << c.justification;
        bool self = true, children = true;
        // The readout takes no mouse clicks, for itself or its children.
        readout.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
}

TEST (Readout, OverflowStartsAtTheLeftAndCutsTheText)
{
    Readout readout (11.5f, 34);
    readout.setBounds (0, 0, 60, 16);
    // The readout is right-justified, yet this text far exceeds its 60 pixels.
    readout.setText ("Grains 1024 of 1024 in four layers", cream);

    const auto image = render (readout, "readout-overflow");
    const auto columns = columnsOf (image, cream);
    // Column 3 in the 2x picture is 1.5 readout pixels. The end bound keeps the text within the
    // picture's 120 columns.
    EXPECT_LE (columns.getStart(), 3) << "a text wider than the readout starts at its left edge";
    EXPECT_LE (columns.getEnd(), 120);
}

TEST (Readout, RunsBeyondTheRightEdgeAreNotDrawn)
{
    Readout readout (12.5f, 33);
    readout.setBounds (0, 0, 60, 16);
    // The first run alone is wider than 60 pixels, so the red run after it starts past the edge
    // and no red may appear.
    readout.setSegments ({ { "Morph 0.50 0.50 and more", cream }, { "LIVE", red } });

    EXPECT_TRUE (columnsOf (render (readout, "readout-cut"), red).isEmpty());

    readout.setSegments ({ { "X ", cream }, { "0.5", red } });
    const auto image = render (readout, "readout-runs");
    const auto creamColumns = columnsOf (image, cream);
    const auto redColumns = columnsOf (image, red);
    EXPECT_FALSE (redColumns.isEmpty());
    EXPECT_GT (redColumns.getStart(), creamColumns.getStart()) << "runs follow each other from the left";
}

TEST (Readout, RepaintsFromWhereTheRunsFirstDiffer)
{
    const auto font = lx::makeFont (lx::archivoRegularTypeface(), 11.5f, 0);
    const auto caption = font.getStringWidthFloat ("XY position  ");

    Readout readout (11.5f, 33);
    readout.setBounds (0, 0, 180, 20);
    readout.setVisible (true);
    readout.setSegments ({ { "XY position  ", red }, { "0.42 / 0.77", cream } });
    auto& repaints = quorveltest::RepaintCounter::install (readout);

    readout.setSegments ({ { "XY position  ", red }, { "0.43 / 0.77", cream } });
    auto area = repaints.takeAreas().getBounds();
    // The area starts no more than 8 pixels before the unchanged caption's end and reaches the new
    // value's end. It spans the full height of 20.
    EXPECT_GT (area.getX(), (int) caption - 8) << "the caption stays as it was";
    EXPECT_GE ((float) area.getRight(), caption + font.getStringWidthFloat ("0.43 / 0.77"));
    EXPECT_EQ (area.getHeight(), 20);

    // Right-justified, a shorter text moves every run.
    Readout right (11.5f, 34);
    right.setBounds (0, 0, 180, 20);
    right.setVisible (true);
    right.setSegments ({ { "Voices  ", red }, { "12 / 16", cream } });
    auto& rightRepaints = quorveltest::RepaintCounter::install (right);
    // Right-justified, the longer line began at 180 minus this width.
    const auto longer = font.getStringWidthFloat ("Voices  12 / 16");

    right.setSegments ({ { "Voices  ", red }, { "2 / 16", cream } });
    area = rightRepaints.takeAreas().getBounds();
    // A shorter value moves the whole line right, so the repaint must reach back to where the
    // longer line began and on to the right edge.
    EXPECT_LE ((float) area.getX(), 180.0f - longer);
    EXPECT_EQ (area.getRight(), 180);
}

// Texts changing as the refresh step changes them, painted as a window repaints them, leave the
// picture a full paint gives.
TEST (Readout, FramesLeaveThePictureAFullPaintGives)
{
    for (const int justification : { 33, 34, 36 })
    {
        Readout readout (11.5f, justification);
        readout.setBounds (0, 0, 150, 20);
        readout.setVisible (true);
        quorveltest::FrameLoop loop (readout, 1.5f);

        for (int frame = 0; frame < 40; ++frame)
        {
            // Values vary in sign, size and digits after the point (0 to 2). The caption shortens
            // every seventh frame, and every fifth frame overflows the readout.
            const auto value = juce::String (std::sin (0.37f * (float) frame) * 100.0f, frame % 3);
            readout.setSegments ({ { frame % 7 == 0 ? "XY  " : "XY position  ", red },
                                   { value + (frame % 5 == 0 ? " and rather more text than fits" : ""), cream } });
            loop.paintRequested();
        }

        auto direct = quorveltest::FrameLoop::plainBackground (loop.picture.getBounds());
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (1.5f));
            readout.paintEntireComponent (g, false);
        }

        // No pixel may differ from a fresh full paint.
        EXPECT_EQ (quorveltest::difference (loop.picture, direct).pixels, 0) << justification;
    }
}

// Runs laid out once and drawn again as their texts change, move or get cut: the pixels
// Graphics::drawText gives for each run in its area, under a clip that leaves a run out.
TEST (Readout, DrawsItsRunsAsDrawTextDoes)
{
    const auto font = lx::makeFont (lx::archivoRegularTypeface(), 11.5f, 0);
    const auto arrowFont = lx::monoFont (11.5f);
    // A UTF-8 arrow between spaces. Both paints draw it with the mono font, as the width sums
    // below show.
    const juce::String arrow (juce::CharPointer_UTF8 ("  \xe2\x86\x92  "));

    const std::vector<std::vector<Readout::Segment>> lines {
        { { "Path Rate  ", red }, { "2.00 Hz", cream }, { arrow, red }, { "1.82 Hz", cream } },
        { { "Path Rate  ", red }, { "2.00 Hz", cream }, { arrow, red }, { "1.79 Hz", cream } },
        { { "XY position  ", red }, { "0.31 / 0.77 and then rather more than fits", cream } },
        { { "XY position  ", red }, { "0.3 / 0.7", cream } },
        { { "", red }, { "Voices 3 / 4", cream } },
    };

    // The 40-wide clip cuts each line so that its later runs fall outside.
    for (const int justification : { 33, 34 })
        for (const auto& clip : { juce::Rectangle<int> (0, 0, 160, 18), juce::Rectangle<int> (0, 0, 40, 18) })
        {
            Readout readout (11.5f, justification);
            readout.setBounds (0, 0, 160, 18);

            for (const auto& line : lines)
            {
                SCOPED_TRACE (line.back().text + " clipped to " + clip.toString());
                readout.setSegments (line);

                const auto paint = [&] (bool asDrawText)
                {
                    juce::Image image (juce::Image::ARGB, 320, 36, true);
                    juce::Graphics g (image);
                    g.fillAll (juce::Colours::black);
                    g.addTransform (juce::AffineTransform::scale (2.0f));
                    g.reduceClipRegion (clip);

                    if (! asDrawText)
                    {
                        readout.paint (g);
                        return image;
                    }

                    // Reference layout: sum the run widths and start at startX of the total. Each
                    // run gets a box of its width plus one pixel, trimmed at the 160-pixel right
                    // edge, and the start then advances by the run's width.
                    float total = 0.0f;

                    for (const auto& s : line)
                        total += (s.text == arrow ? arrowFont : font).getStringWidthFloat (s.text);

                    auto x = readout.startX (total);

                    for (const auto& s : line)
                    {
                        const auto& f = s.text == arrow ? arrowFont : font;
                        const auto width = f.getStringWidthFloat (s.text);
                        g.setFont (f);
                        g.setColour (s.colour);
                        g.drawText (s.text, juce::Rectangle<float> (x, 0.0f, juce::jmin (160.0f - x, width + 1.0f), 18.0f),
                                    juce::Justification::centredLeft, true);
                        x += width;
                    }

                    return image;
                };

                // Any differing pixel fails.
                EXPECT_EQ (quorveltest::difference (paint (false), paint (true)).pixels, 0);
            }
        }
}

#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/controls/LayoutHelpers.h"
#include "lx/look/PropertyKeys.h"

namespace
{
    struct Stepper
    {
        juce::TextButton previous { "<" }, next { ">" }, middle, extra { "+" };

        std::vector<juce::Rectangle<int>> layOut (juce::Rectangle<int> cell, bool withExtra)
        {
            lx::layout::layoutStepper (cell, previous, next, middle, withExtra ? &extra : nullptr);
            std::vector<juce::Rectangle<int>> bounds { previous.getBounds(), middle.getBounds(), next.getBounds() };

            if (withExtra)
                bounds.push_back (extra.getBounds());

            return bounds;
        }
    };

    using Boxes = std::vector<juce::Rectangle<int>>;
}

TEST (LayoutStepper, CentresTheGroupInItsCell)
{
    struct Case { juce::Rectangle<int> cell; bool extra; Boxes expected; };

    // An empty middle text: wanted = 2 h + 16 u (+ h + h / 4 with the extra control).
    const Case cases[] = {
        // 200 x 22 with extra: wanted 87, left margin (200 - 87) / 2 = 56, gap 5 before the extra.
        { { 0, 0, 200, 22 }, true,  { { 56, 0, 22, 22 }, { 78, 0, 16, 22 }, { 94, 0, 22, 22 }, { 121, 0, 22, 22 } } },
        // Without extra: wanted 60, the odd unit of the centring goes to the right.
        { { 10, 5, 101, 22 }, false, { { 30, 5, 22, 22 }, { 52, 5, 16, 22 }, { 68, 5, 22, 22 } } },
        // Twice the height: u = 2 (wanted 175).
        { { 0, 0, 400, 44 }, true,  { { 112, 0, 44, 44 }, { 156, 0, 32, 44 }, { 188, 0, 44, 44 }, { 243, 0, 44, 44 } } },
        // Too narrow: the buttons keep h where they can, the middle gets what is left (here nothing).
        { { 0, 0, 50, 22 },  true,  { { 0, 0, 22, 22 }, { 22, 0, 0, 22 }, { 22, 0, 1, 22 }, { 28, 0, 22, 22 } } },
        { { 0, 0, 30, 22 },  false, { { 0, 0, 22, 22 }, { 22, 0, 0, 22 }, { 22, 0, 8, 22 } } },
    };

    for (const auto& c : cases)
    {
        Stepper s;
        EXPECT_EQ (s.layOut (c.cell, c.extra), c.expected) << c.cell.toString();
    }
}

TEST (LayoutStepper, MiddleTakesTheWidthOfItsText)
{
    Stepper s;
    s.middle.setButtonText ("Glass Choir");
    const auto t = lx::makeFont (lx::archivoMediumTypeface(), 12.5f, 1).getStringWidthFloat ("Glass Choir");
    const auto middleWidth = juce::roundToInt (t + 16.0f);
    const auto left = (200 - (44 + middleWidth + 27)) / 2;

    EXPECT_EQ (s.layOut ({ 0, 0, 200, 22 }, true),
               (Boxes { { left, 0, 22, 22 }, { left + 22, 0, middleWidth, 22 },
                        { left + 22 + middleWidth, 0, 22, 22 }, { left + 22 + middleWidth + 27, 0, 22, 22 } }));

    // A combo box counts with its current text, any other component with its name.
    juce::ComboBox box;
    box.addItem ("Glass Choir", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    lx::layout::layoutStepper ({ 0, 0, 200, 22 }, s.previous, s.next, box, &s.extra);
    EXPECT_EQ (box.getWidth(), middleWidth);

    juce::Component named ("Glass Choir");
    lx::layout::layoutStepper ({ 0, 0, 200, 22 }, s.previous, s.next, named, &s.extra);
    EXPECT_EQ (named.getWidth(), middleWidth);
}

TEST (TagParameter, TagsTheParameterAndItsCell)
{
    juce::Component c;
    c.getProperties().set (lx::keys::parameterIDs, "l1_pos,l2_pos");

    lx::layout::tagParameter (c, "l1_pos", {});
    EXPECT_EQ (c.getProperties()[lx::keys::parameterID].toString(), "l1_pos");
    EXPECT_EQ (c.getProperties()[lx::keys::layoutCell].toString(), "l1_pos");
    EXPECT_FALSE (c.getProperties().contains (lx::keys::parameterIDs));
    ASSERT_TRUE (c.getProperties().contains (lx::keys::secondaryView));
    EXPECT_FALSE ((bool) c.getProperties()[lx::keys::secondaryView]);

    lx::layout::tagParameter (c, "l1_pos", "layer-position");
    EXPECT_EQ (c.getProperties()[lx::keys::layoutCell].toString(), "layer-position");
}

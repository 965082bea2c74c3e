/*
 * Tests check that lx::isOnDark decides from the component or its nearest ancestor that carries a
 * value. That value is either an lx::keys::onDark flag or a parent's lx::keys::darkTop band,
 * compared with the component's bottom edge. The edge is measured in that ancestor's coordinates,
 * with offsets added through the levels between. A last test pins the key strings.
 */
#include <gtest/gtest.h>
#include "lx/look/PropertyKeys.h"

namespace
{
    struct Tree
    {
        juce::Component outer, panel, button;

        // buttonY sets the button's bottom edge: with 10 it is 30 in the panel, and since the
        // panel sits at y 40, it is 70 in the outer component.
        Tree (int buttonY)
        {
            outer.setBounds (0, 0, 400, 300);
            panel.setBounds (0, 40, 400, 100);
            button.setBounds (5, buttonY, 50, 20);
            outer.addAndMakeVisible (panel);
            panel.addAndMakeVisible (button);
        }
    };

    TEST (IsOnDark, NearestCarrierDecides)
    {
        Tree t (10);
        EXPECT_FALSE (lx::isOnDark (t.button));                            // no carrier

        t.panel.getProperties().set (lx::keys::onDark, true);
        EXPECT_TRUE (lx::isOnDark (t.button));

        t.button.getProperties().set (lx::keys::onDark, false);
        EXPECT_FALSE (lx::isOnDark (t.button));                            // its own value wins

        t.button.getProperties().remove (lx::keys::onDark);
        t.outer.getProperties().set (lx::keys::darkTop, 0);
        // The outer band at 0 is far from the button's bottom at 70 and the panel's flag is nearer
        // anyway, so the result is true.
        EXPECT_TRUE (lx::isOnDark (t.button));                             // the nearer lxOnDark wins

        // With no parent and no property there is nothing to find, so the answer is false.
        juce::Component orphan;
        orphan.setBounds (0, 0, 10, 10);
        EXPECT_FALSE (lx::isOnDark (orphan));
    }

    struct DarkTopCase { int y; int darkTop; bool onDark; };

    class IsOnDarkBand : public ::testing::TestWithParam<DarkTopCase> {};

    TEST_P (IsOnDarkBand, BottomEdgeWithinOneUnitOfTheBand)
    {
        juce::Component parent, child;
        parent.setBounds (0, 0, 200, 200);
        child.setBounds (0, GetParam().y, 30, 20);
        parent.addAndMakeVisible (child);
        parent.getProperties().set (lx::keys::darkTop, GetParam().darkTop);
        EXPECT_EQ (lx::isOnDark (child), GetParam().onDark);

        // A component's own band is ignored.
        child.getProperties().set (lx::keys::darkTop, 1000);
        parent.getProperties().remove (lx::keys::darkTop);
        EXPECT_FALSE (lx::isOnDark (child));
    }

    // With a 20-high child, y 10 and 11 put the bottom at 30 and 31, within one unit of a band at
    // 30. At y 12 the bottom is 32, which is too far. A band at 0 against a bottom at 20 does not
    // count.
    INSTANTIATE_TEST_SUITE_P (Bands, IsOnDarkBand, ::testing::Values (
        DarkTopCase { 10, 30, true }, DarkTopCase { 11, 30, true }, DarkTopCase { 12, 30, false }, DarkTopCase { 0, 0, false }));

    TEST (IsOnDark, BandOffsetsAddUpThroughAncestors)
    {
        Tree t (10);                        // button bottom at 30 in panel, 70 in outer
        t.outer.getProperties().set (lx::keys::darkTop, 69);
        EXPECT_TRUE (lx::isOnDark (t.button));
        t.outer.getProperties().set (lx::keys::darkTop, 68);
        EXPECT_FALSE (lx::isOnDark (t.button));
    }

    TEST (PropertyKeys, NamesAreTheRegistersStrings)
    {
        // Two keys carry the lx prefix and modDepth does not.
        EXPECT_EQ (lx::keys::iconPill.toString(), "lxIconPill");
        EXPECT_EQ (lx::keys::helpName.toString(), "lxHelpName");
        EXPECT_EQ (lx::keys::modDepth.toString(), "modDepth");
    }
}

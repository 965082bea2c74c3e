#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The register of hints that code attaches to components through juce::Component::getProperties(),
// so the look-and-feels, the knob renderer and the help bar can style components they do not own.
// Writing a key notifies nobody: a writer that needs the new look repaints the component itself.
// Readers look keys up on every paint or tick, with the default given here when a key is absent.
namespace lx::keys
{
    // key                                                      value            absent
    inline const juce::Identifier helpName          { "lxHelpName" };           // string: help bar title       tooltip / control text
    inline const juce::Identifier helpText          { "lxHelpText" };           // string: help sentence        empty, then the glossary
    inline const juce::Identifier onDark            { "lxOnDark" };             // bool: on a dark background   decided by an ancestor, else false
    inline const juce::Identifier darkTop           { "lxDarkTop" };            // int: height of a dark band at the top, for descendants
    inline const juce::Identifier knobRole          { "lxKnobRole" };           // int 0..2: large, medium, small  -1 (size 0 in a centred square)
    inline const juce::Identifier knobPreviewState  { "lxKnobPreviewState" };   // int: 1 hover, 2 pressed, 3 focus  0
    inline const juce::Identifier readableModulation{ "lxReadableModulation" }; // bool, only with modDepth      false
    inline const juce::Identifier bypassed          { "lxBypassed" };           // bool                         false
    inline const juce::Identifier varyRange         { "lxVaryRange" };          // double 0..0.5: vary depth    0
    inline const juce::Identifier varyLive          { "lxVaryLive" };           // double: live vary offset     0
    inline const juce::Identifier presetName        { "lxPresetName" };         // bool: borderless preset combo  false
    inline const juce::Identifier compactChoice     { "lxCompactChoice" };      // bool: compact segment button false
    inline const juce::Identifier choiceValue       { "lxChoiceValue" };        // int: selected choice index
    inline const juce::Identifier boxed             { "lxBoxed" };              // bool: drawn inside a box
    inline const juce::Identifier parameterID       { "lxParameterID" };        // string: the parameter shown
    inline const juce::Identifier parameterIDs      { "lxParameterIDs" };       // removed by tagParameter
    inline const juce::Identifier secondaryView     { "lxSecondaryView" };      // bool
    inline const juce::Identifier layoutCell        { "lxLayoutCell" };         // string: layout cell name
    inline const juce::Identifier iconPill          { "lxIconPill" };           // bool: icon button drawn as a pill  false

    // Plain keys read by the knob and slider drawing.
    inline const juce::Identifier bipolar           { "bipolar" };              // bool                         range spans zero
    inline const juce::Identifier arcColour         { "arcColour" };            // int ARGB                     renderer's default
    inline const juce::Identifier modColour         { "modColour" };            // int ARGB, only with modDepth 0xff8fb88d
    inline const juce::Identifier modValue          { "modValue" };             // double, only with modDepth   0
    inline const juce::Identifier modDepth          { "modDepth" };             // double: turns the modulation ring on
    inline const juce::Identifier lit               { "lit" };                  // bool: lit text button        false
}

namespace lx
{
    // Whether the component lies on a dark background. The nearest carrier decides: the component's
    // own "lxOnDark"; else the nearest ancestor's "lxOnDark", or its "lxDarkTop" band (the component
    // counts as on dark when its bottom edge, in that ancestor's coordinates, lies at most one unit
    // below the band). A component's own "lxDarkTop" is ignored. No carrier: false.
    bool isOnDark (const juce::Component& component);
}

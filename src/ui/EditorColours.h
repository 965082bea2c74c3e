#pragma once

#include "lx/look/KitColours.h"

// The colours the editor's own widgets paint with, each named for what it paints. Most are the kit's
// (lx/look/KitColours.h) under the editor's name for them; those only the editor uses are given here.
namespace velvara::ui::colours
{
    using lx::colours::shadow;
    using lx::colours::sheen;

    inline const juce::Colour background        = lx::colours::windowBackground;  // the editor, the backdrop's base, a badge's letter
    inline const juce::Colour valueText         = lx::colours::controlText;     // values, live status, grains
    inline const juce::Colour lightInk          = lx::colours::controlText;     // titles, the chosen tab and badge, the pad's numbers
    inline const juce::Colour darkInk           = lx::colours::darkInk;         // text on a bright layer colour
    inline const juce::Colour captionText       = lx::colours::captionText;     // captions and hints
    inline const juce::Colour dimText           = lx::colours::headerText;      // legends, section hints, idle status, inactive knobs
    inline const juce::Colour quietText         = lx::colours::disabledInk;     // quiet hints, the idle engine
    inline const juce::Colour subtitleText      = lx::colours::hintText;        // the header's subtitle, an envelope's title
    inline const juce::Colour warmLine          = lx::colours::amberGlow;       // the frame, hairlines, the chosen row, tab and point
    inline const juce::Colour playPosition      = lx::colours::amberGlow;       // the wave's play position
    inline const juce::Colour livePoint         = lx::colours::knobPointer;     // the envelope's play point, a playing morph point
    inline const juce::Colour selectedRow       = lx::colours::highlightedFill;
    inline const juce::Colour well              = lx::colours::well;            // a slot badge's base, the morph playhead's centre
    inline const juce::Colour padPoint          = lx::colours::knobTrack;       // a morph point's disc
    inline const juce::Colour morphAccent       { 0xffc9a0d8 };                 // blended into the pad's glows; the envelope's play line
    inline const juce::Colour envelopeCurve     = lx::colours::layerSteelBlue;
    inline const juce::Colour modulation        = lx::colours::modulation;      // a dial's previewed modulation
    inline const juce::Colour modulationArrow   = lx::colours::modulation;      // the arrow from value to modulated value
    inline const juce::Colour modulatedMark     = lx::colours::litIcon;         // pure white: the lens legend's modulated position
    inline const juce::Colour warningText       = lx::colours::layerRose;       // a full grain pool
    inline const juce::Colour dropWell          = lx::colours::screenHead;      // behind the empty wave's drop hint
    inline const juce::Colour dropIcon          { 0xbfe1c7a8 };                 // the page-with-a-wave icon
    inline const juce::Colour dropText          { 0xffdfccb4 };
}

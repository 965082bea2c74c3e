#pragma once

#include "lx/KitColours.h"
#include "lx/Palette.h"

// The colours the editor's own widgets paint with, each named for what it paints. Most are the kit's
// (lx/KitColours.h); those only the editor uses are given here.
namespace velvara::ui::colours
{
    inline const juce::Colour valueText         = lx::colours::controlText;     // values, live status, grains
    inline const juce::Colour captionText       = lx::colours::captionText;     // captions and hints
    inline const juce::Colour legendText        = lx::colours::headerText;      // legends and idle status
    inline const juce::Colour playPosition      = lx::colours::amberGlow;       // the wave's play position
    inline const juce::Colour warningText       = lx::layerColour (4);          // a full grain pool, in rose
    inline const juce::Colour modulationArrow   = lx::layerColour (2);          // the arrow from value to modulated value
    inline const juce::Colour dropWell          = lx::colours::screenHead;      // behind the empty wave's drop hint
    inline const juce::Colour dropIcon          { 0xbfe1c7a8 };                 // the page-with-a-wave icon
    inline const juce::Colour dropText          { 0xffdfccb4 };
}

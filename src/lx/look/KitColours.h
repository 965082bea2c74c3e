#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour the kit's look-and-feels and widgets paint with, each named for what it paints. The
// theme's six (Palette.h) are built from the first group; a look changes here and nowhere else. Each
// value is written once: a second use of the same colour is a name given to the first. Plain black and
// white at an alpha are left as such where they paint.
namespace lx::colours
{
    // Black and white at an alpha byte: the kit's shadows and sheens.
    inline juce::Colour shadow (juce::uint8 alpha)  { return juce::Colours::black.withAlpha (alpha); }
    inline juce::Colour sheen (juce::uint8 alpha)   { return juce::Colours::white.withAlpha (alpha); }

    // The theme.
    inline const juce::Colour windowBackground  { 0xff0c0d10 };
    inline const juce::Colour panel             { 0xff17181c };     // widget and alert backgrounds
    inline const juce::Colour raised            { 0xff24252b };     // menus, editors and raised controls on dark
    inline const juce::Colour outline           { 0xff2e2f35 };
    inline const juce::Colour text              { 0xffefe5d8 };
    inline const juce::Colour mutedText         { 0xff9b8f81 };

    // The accent and its warm companions.
    inline const juce::Colour accent            { 0xffc9783f };     // fills, ticks, focus rings
    inline const juce::Colour amberGlow         { 0xffe6a56e };     // lit edges, glints and the help bar's rule
    inline const juce::Colour brandMark         { 0xffd9a679 };

    // Text.
    inline const juce::Colour controlText       { 0xfff3e7d8 };     // on buttons, boxes, menus and tooltips
    inline const juce::Colour captionText       { 0xffd0bfa6 };     // labels, toggles, value boxes, arrows
    inline const juce::Colour headerText        { 0xffa09689 };     // menu headers, back tabs, small captions
    inline const juce::Colour screenCaption     { 0xffcbb89f };     // captions on the dark display screen
    inline const juce::Colour hintText          { 0xffa29684 };     // help text and disabled icons on dark
    inline const juce::Colour disabledInk       { 0xff6d665e };     // disabled ticks and icons
    inline const juce::Colour darkInk           { 0xff111215 };     // text on light fills, a thumb's shaded foot
    inline const juce::Colour toggledText       { 0xff1c130c };     // text on a toggled button's copper
    inline const juce::Colour litIcon           { 0xffffffff };     // an active icon on dark

    // Surfaces.
    inline const juce::Colour highlightedFill   { 0xff1d1e23 };
    inline const juce::Colour menuBackground    { 0xff18191d };     // also a combo box's resting foot
    inline const juce::Colour well              { 0xff0f1013 };     // slider tracks, surfaces, connected buttons
    inline const juce::Colour track             { 0xff2a2b31 };     // rotary and switch tracks, a raised button's head
    inline const juce::Colour raisedFoot        { 0xff1c1d22 };     // a raised or pressed button's foot
    inline const juce::Colour pressedHead       { 0xff15161a };
    inline const juce::Colour comboPressedHead  { 0xff131417 };
    inline const juce::Colour comboPressedFoot  { 0xff1a1b1f };
    inline const juce::Colour thumbHead         { 0xff2b2c31 };     // slider and switch thumbs
    inline const juce::Colour tooltipBackground { 0xff131418 };
    inline const juce::Colour deepShadow        { 0xff0b0c0f };     // tooltip outline, the help mark's letter
    inline const juce::Colour panelHead         { 0xe01d1c1f };     // a panel's translucent body, top to foot
    inline const juce::Colour panelFoot         { 0xf0151417 };
    inline const juce::Colour screenHead        { 0xff0d1013 };     // the dark display screen, top to foot
    inline const juce::Colour screenFoot        { 0xff101215 };

    // A toggled button's copper.
    inline const juce::Colour toggledHead       { 0xffe5b484 };
    inline const juce::Colour toggledHeadHover  { 0xffefc497 };
    inline const juce::Colour toggledFoot       { 0xff96552d };
    inline const juce::Colour toggledGlint      { 0xfff3c08e };     // the lit top edge
    inline const juce::Colour toggledOutline    { 0xffb0602c };

    // Lines.
    inline const juce::Colour hairline          { 0xff2d2e33 };     // menu, editor, alert, tab and group borders
    inline const juce::Colour hoverOutline      { 0xff6a5d50 };     // an outline under the mouse; the scroll thumb
    inline const juce::Colour restingOutline    { 0xff3a3a3d };
    inline const juce::Colour switchOutline     { 0xff3e3d3c };
    inline const juce::Colour thumbOutline      { 0xff55504a };

    // The round icon button's pill.
    inline const juce::Colour pillFoot          { 0xff1a1b20 };
    inline const juce::Colour pillPressedHead   { 0xff141519 };
    inline const juce::Colour pillPressedFoot   { 0xff1d1e22 };

    // The layers' six accents, in the order layerColour hands them out: layers A to D, then two for
    // the insert effects' slots.
    inline const juce::Colour layerLavender     { 0xffa596d6 };
    inline const juce::Colour layerSteelBlue    { 0xff79a8b8 };
    inline const juce::Colour layerSage         { 0xff8fb88d };
    inline const juce::Colour layerAmber        { 0xffeaa964 };
    inline const juce::Colour layerRose         { 0xffdc8a88 };
    inline const juce::Colour layerSand         { 0xffd2c08a };
    inline const juce::Colour defaultAccent     = layerLavender;    // handed to the look-and-feels
    inline const juce::Colour modulation        = layerSage;        // a knob's modulation and vary rings

    // The knob.
    inline const juce::Colour knobTrack         { 0xff363840 };
    inline const juce::Colour knobArcLarge      { 0xffd4874b };     // the value arc of a large knob
    inline const juce::Colour knobArc           { 0xffc6a57a };     // the value arc of medium and small knobs
    inline const juce::Colour knobPointer       { 0xffeccfa6 };
    inline const juce::Colour knobOuterRim      { 0xe66a625a };     // the lit top of the outer rim
    inline const juce::Colour knobFaceGlow      { 0xff3d3a37 };     // the face, from its lit spot to its edge
    inline const juce::Colour knobFaceMiddle    { 0x732a2826 };
    inline const juce::Colour knobFaceEdge      { 0x000e0d0d };

    // The knob body drawn when its picture is missing.
    inline const juce::Colour knobCastShadow    { 0x122a1c12 };
    inline const juce::Colour knobBodyHead      { 0xff4a4a4f };
    inline const juce::Colour knobBodyFoot      = comboPressedHead;
    inline const juce::Colour knobCapHead       = thumbHead;        // the cap, from its lit spot to its edge
    inline const juce::Colour knobCapMiddle     { 0xff1c1d21 };
    inline const juce::Colour knobCapFoot       = darkInk;
    inline const juce::Colour knobCapRim        { 0x8c8e7e71 };
}

/*
 * Builds the header's Random menu and the dice of the sections. The menu's check items flip the
 * flags in the editor's randomScopes, and its first item randomises with those flags; each die
 * randomises its own fixed set of scopes. After the processor randomises, the morph pad and the
 * envelope graph reload their shapes. Each die sits just right of its section's caption, placed
 * from the caption's measured width.
 */
#include "editor/VelvaraEditor.h"
#include "lx/text/Fonts.h"
#include "lx/controls/HelpBar.h"
#include "lx/controls/OwnedMenus.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    enum MenuItem
    {
        // Ids start at 1, since a popup menu result of 0 means the menu was dismissed.
        randomiseNow = 1,
        toggleLayers,
        toggleFx,
        toggleMorph,
        toggleEnvelopes,
        toggleGlobal
    };

    // Maps a toggle id to its scope flag. The randomise item, 0 and any other id give nullptr and
    // toggle nothing.
    bool* menuFlag (RandomScopes& scopes, int item)
    {
        switch (item)
        {
            case toggleLayers:      return &scopes.layers;
            case toggleFx:          return &scopes.fx;
            case toggleMorph:       return &scopes.morph;
            case toggleEnvelopes:   return &scopes.envelopes;
            case toggleGlobal:      return &scopes.global;
            default:                return nullptr;
        }
    }

    struct SectionDie
    {
        const char* caption;
        juce::Rectangle<float> section;
        RandomScopes scopes;
        const char* help;
    };

    // Starts from a default RandomScopes and sets only the given flag, through a pointer to
    // member.
    RandomScopes only (bool RandomScopes::* flag)
    {
        RandomScopes scopes;
        scopes.*flag = true;
        return scopes;
    }

    const SectionDie* sectionDice()
    {
        // Each row holds the caption, the section rectangle in editor units, the scopes its die
        // renews and the help text.
        static const SectionDie dice[] =
        {
            { "Morph",    { 12.0f,  92.0f, 322.0f, 570.0f }, only (&RandomScopes::morph),     "New morph path, rate and mode" },
            { "Layers",   { 342.0f, 92.0f, 586.0f, 274.0f }, only (&RandomScopes::layers),    "New level, position, scan, spray, size, density, pitch, detune, reverse, width and shape for all four layers" },
            { "Layer FX", { 342.0f, 374.0f, 586.0f, 288.0f }, only (&RandomScopes::fx),       "New effect type, A, B and mix in every FX slot of all four layers" },
            { "Env",      { 936.0f, 92.0f, 300.0f, 288.0f }, only (&RandomScopes::envelopes), "New shape, destination, depth, time and loop for the envelopes" },
            { "Amp",      { 936.0f, 388.0f, 300.0f, 130.0f }, only (&RandomScopes::amp),      "New attack and release" },
            { "Output",   { 936.0f, 526.0f, 300.0f, 136.0f }, only (&RandomScopes::output),   "New reverb size, damping and mix" },
        };

        return dice;
    }

    // Must match the number of rows in dice, since createSectionDice reads exactly that many.
    constexpr int numSectionDice = 6;

    // The width of a section caption as the section painter sets it: upper case in the caption
    // font. The detail section's caption names the selected layer, so its die is placed for "Layer A".
    float captionWidth (const juce::String& caption)
    {
        const auto text = (caption == "Layer FX" ? juce::String ("Layer A") : caption).toUpperCase();

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (lx::captionFont (11.5f), text, 0.0f, 0.0f);
        // Measured from laid-out glyphs, with whitespace included in the bounding box.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }
}

juce::PopupMenu VelvaraEditor::buildRandomMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (randomiseNow, "Randomize now");
    menu.addSeparator();
    menu.addItem (toggleLayers, "Layers", true, randomScopes.layers);
    menu.addItem (toggleFx, "FX", true, randomScopes.fx);
    menu.addItem (toggleMorph, "Morph", true, randomScopes.morph);
    menu.addItem (toggleEnvelopes, "Envelopes", true, randomScopes.envelopes);
    menu.addItem (toggleGlobal, "Global", true, randomScopes.global);
    return menu;
}

void VelvaraEditor::showRandomMenu()
{
    lx::menus::show (*this, buildRandomMenu(), juce::PopupMenu::Options().withTargetComponent (&randomButton),
                     [safe = juce::Component::SafePointer<VelvaraEditor> (this)] (int result)
                     {
                         if (safe != nullptr)
                             safe->handleRandomMenuResult (result);
                     });
}

void VelvaraEditor::handleRandomMenuResult (int result)
{
    // Randomises with the scopes as the toggles have left them.
    if (result == randomiseNow)
    {
        randomiseSection (randomScopes);
        return;
    }

    // A toggle only changes what the next "Randomize now" renews.
    if (auto* flag = menuFlag (randomScopes, result))
        *flag = ! *flag;
}

void VelvaraEditor::randomiseSection (const RandomScopes& scopes)
{
    processorRef.randomise (scopes);

    // The randomiser writes shapes that no parameter attachment carries.
    morphPad.reloadPath();
    envGraph.reloadShape();
}

void VelvaraEditor::createSectionDice()
{
    const auto* dice = sectionDice();

    for (int i = 0; i < numSectionDice; ++i)
    {
        const auto& row = dice[i];
        auto die = std::make_unique<lx::IconButton> (lx::iconDice, juce::String (row.caption) + "$dice");

        // The section's left edge plus a 12-unit caption inset, the caption width and a 6-unit
        // gap. For the Env section at 936 with a 30-unit caption this gives 984.
        const auto x = row.section.getX() + 12.0f + captionWidth (row.caption) + 6.0f;
        const auto y = row.section.getY() + 3.0f;
        die->setBounds (juce::roundToInt (x), juce::roundToInt (y), 18, 18);

        // The scopes are copied into the lambda, so each die keeps its own set.
        die->onClick = [this, scopes = row.scopes] { randomiseSection (scopes); };
        lx::setHelp (*die, "Random " + juce::String (row.caption), row.help);

        content.addAndMakeVisible (*die);
        // The editor keeps ownership of the dice in diceButtons.
        diceButtons.push_back (std::move (die));
    }
}

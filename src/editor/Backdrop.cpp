#include "editor/Backdrop.h"
#include "editor/EditorLayout.h"
#include "editor/HeaderTitle.h"
#include "lx/pixels/SoftwareContext.h"
#include "lx/pixels/ComponentPicture.h"
#include "resources/EmbeddedResources.h"
#include "lx/pixels/ImageCache.h"
#include "lx/look/Theme.h"

namespace
{
    const juce::Colour background (lx::colours::windowBackground);
    const juce::Colour amber (lx::colours::amberGlow);
    const juce::Colour light (lx::colours::controlText);
    const juce::Colour subtitleColour (lx::colours::hintText);
    const juce::Colour markColour (lx::colours::brandMark);
    const juce::Colour hintColour (lx::colours::headerText);
    const juce::Colour captionColour (lx::colours::captionText);
    const juce::Colour quietColour (lx::colours::disabledInk);
    const juce::Colour rowFill (lx::colours::highlightedFill);
    const juce::Colour badgeBase (lx::colours::well);

    juce::Font archivo (float height)
    {
        return lx::makeFont (lx::archivoRegularTypeface(), height);
    }

    juce::String layerLetter (int layer)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + layer));
    }

    // One line in the given font and colour, ending in an ellipsis when it does not fit.
    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Font font, juce::Colour colour, juce::Justification justification, bool ellipsis = true)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, ellipsis);
    }

    // The signal-flow hint: Archivo has no arrows, so they come from the mono face.
    void drawFlowHint (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto text = archivo (11.0f);
        const auto arrow = lx::monoFont (11.0f);
        const juce::String arrowText = juce::String::fromUTF8 ("\xe2\x86\x92");

        juce::AttributedString flow;
        flow.setJustification (juce::Justification::centredRight);
        flow.setWordWrap (juce::AttributedString::none);
        flow.append ("FX 1 ", text, quietColour);
        flow.append (arrowText, arrow, quietColour);
        flow.append (" FX 2 ", text, quietColour);
        flow.append (arrowText, arrow, quietColour);
        flow.append (" morph mix", text, quietColour);
        flow.draw (g, area);
    }

    void drawHeader (juce::Graphics& g, float w)
    {
        {
            juce::ColourGradient band (juce::Colours::black.withAlpha (0.66f), 0.0f, 0.0f,
                                       juce::Colours::black.withAlpha (0.46f), 0.0f, 36.0f, false);
            g.setGradientFill (band);
            g.fillRect (0.0f, 0.0f, w, 36.0f);
        }

        {
            juce::ColourGradient hairline (amber.withAlpha (0.0f), 0.0f, 0.0f, amber.withAlpha (0.0f), w, 0.0f, false);
            hairline.addColour (0.18, amber.withAlpha (0.30f));
            hairline.addColour (0.82, amber.withAlpha (0.12f));
            g.setGradientFill (hairline);
            g.fillRect (0.0f, 35.0f, w, 1.0f);
        }

        const auto titleFont = lx::titleFont (17.0f);
        const juce::String title = juce::String ("Quorvel").toUpperCase();
        const float tw = titleFont.getStringWidthFloat (title);
        drawLine (g, title, { 14.0f, 0.0f, tw + 4.0f, 36.0f }, titleFont, light, juce::Justification::centredLeft, false);

        if (w >= 900.0f)
        {
            const float x = tw + 28.0f;
            g.setColour (amber.withAlpha (0.25f));
            g.fillRect (x - 7.0f, 12.0f, 1.0f, 12.0f);

            const auto subtitleFont = lx::subtitleFont (10.0f);
            const auto subtitle = headerSubtitle();
            const float sw = subtitleFont.getStringWidthFloat (subtitle);
            drawLine (g, subtitle, { x, 0.0f, sw + 4.0f, 36.0f }, subtitleFont, subtitleColour,
                      juce::Justification::centredLeft, false);
        }

        if (w >= 680.0f)
        {
            const float mw = lx::brandWidth (12.5f);
            lx::drawBrand (g, { w - 12.0f - mw, 11.75f, mw, 12.5f }, light.withAlpha (0.82f),
                           juce::Justification::centredRight);
        }
        else
        {
            lx::drawBrandMark (g, { w - 44.2f, 11.0f, 32.2f, 14.0f }, markColour);
        }
    }

    void drawMorphSection (juce::Graphics& g)
    {
        using namespace velvara::editorLayout;

        VelvaraEditor::drawSection (g, morphSection, "Morph");
        lx::drawText (g, "4-point bilinear mix", { 24.0f, 92.0f, 298.0f, 24.0f },
                      juce::Justification::centredRight, hintColour, 11.0f);

        for (int i = 0; i < 4; ++i)
        {
            lx::drawSurface (g, mixTileBounds (i), 1.0f, 0);
            drawLine (g, "Layer " + layerLetter (i), { 24.0f + 76.0f * (float) i, 442.0f, 70.0f, 17.0f },
                      archivo (10.5f), hintColour, juce::Justification::centred);
        }

        drawLine (g, "Path shape", { 24.0f, 484.0f, 130.0f, 14.0f }, archivo (11.0f), captionColour,
                  juce::Justification::centredLeft);
        drawLine (g, "Mode", { 218.0f, 484.0f, 104.0f, 14.0f }, archivo (11.0f), captionColour,
                  juce::Justification::centredLeft);

        lx::drawText (g, juce::String::fromUTF8 ("Click: add \xc2\xb7 drag: move"), { 214.0f, 534.0f, 108.0f, 24.0f },
                      juce::Justification::centredRight, quietColour, 10.5f);
    }

    void drawLayersSection (juce::Graphics& g, int selectedLayer)
    {
        using namespace velvara::editorLayout;

        VelvaraEditor::drawSection (g, layersSection, "Layers");

        const float y = layerRowTop (selectedLayer);
        g.setColour (rowFill);
        g.fillRoundedRectangle (346.0f, y, 578.0f, 60.0f, 3.0f);
        g.setColour (amber.withAlpha ((juce::uint8) 0x47));
        g.drawRoundedRectangle (347.0f, y + 1.0f, 576.0f, 58.0f, 4.0f, 1.0f);
    }

    void drawDetailSection (juce::Graphics& g, int selectedLayer)
    {
        using namespace velvara::editorLayout;

        VelvaraEditor::drawSection (g, detailSection, "Layer " + layerLetter (selectedLayer));

        drawLine (g, juce::String::fromUTF8 ("Insert FX \xc2\xb7 two slots in series"), { 354.0f, 478.0f, 300.0f, 18.0f },
                  archivo (11.5f), hintColour, juce::Justification::centredLeft);
        drawFlowHint (g, { 616.0f, 478.0f, 300.0f, 18.0f });

        for (int k = 0; k < 2; ++k)
        {
            lx::drawSurface (g, fxSlotBounds (k), 1.0f, 0);

            const auto slotColour = lx::layerColour (k + 4);
            const juce::Rectangle<float> badge (364.0f, 508.0f + 78.0f * (float) k, 52.0f, 16.0f);
            g.setColour (badgeBase.interpolatedWith (slotColour, 0.18f));
            g.fillRoundedRectangle (badge, 3.0f);
            g.setColour (slotColour.withAlpha ((juce::uint8) 0x59));
            g.drawRoundedRectangle (badge, 3.0f, 1.0f);
            drawLine (g, "Slot " + juce::String (k + 1), badge, archivo (10.5f), light,
                      juce::Justification::centred, false);
        }
    }

    void drawRightSections (juce::Graphics& g)
    {
        using namespace velvara::editorLayout;

        VelvaraEditor::drawSection (g, envSection, "Env");
        drawLine (g, "Destination", { 948.0f, 326.0f, 160.0f, 14.0f }, archivo (11.0f), captionColour,
                  juce::Justification::centredLeft);
        drawLine (g, "Shape", { 1114.0f, 326.0f, 110.0f, 14.0f }, archivo (11.0f), captionColour,
                  juce::Justification::centredLeft);

        VelvaraEditor::drawSection (g, ampSection, "Amp");
        VelvaraEditor::drawSection (g, outputSection, "Output");
    }
}

VelvaraEditor::Backdrop::Backdrop (VelvaraEditor& owner, const char* name)
    : editor (&owner), pictureName (name)
{
    setInterceptsMouseClicks (false, false);

    // Every pixel is painted opaque: the cached copy can then be an RGB image, copied rather than
    // blended on each paint of the editor, and nothing behind it is painted.
    setOpaque (true);
    auto picture = std::make_unique<lx::ComponentPicture> (*this);
    picture->coveredInFront = [this] { return coveredByViews(); };
    setCachedComponentImage (picture.release());
}

// The morph pad and the wave views repaint on every frame while the engine plays, and their
// screens are opaque: the picture need not be copied under them first.
juce::RectangleList<float> VelvaraEditor::Backdrop::coveredByViews() const
{
    juce::RectangleList<float> covered;

    if (editor == nullptr || getParentComponent() != &editor->content)
        return covered;

    const auto add = [this, &covered] (const juce::Component& view, juce::RectangleList<float> area)
    {
        if (view.isVisible() && view.getParentComponent() == getParentComponent() && view.getTransform().isIdentity())
        {
            area.offsetAll ((view.getPosition() - getPosition()).toFloat());
            covered.add (area);
        }
    };

    add (editor->morphPad, editor->morphPad.opaqueArea());

    for (const auto& view : editor->waveViews)
        if (view != nullptr)
            add (*view, view->opaqueArea());

    return covered;
}

juce::RectangleList<int> VelvaraEditor::Backdrop::selectionArea()
{
    using namespace velvara::editorLayout;
    // Grown into the gaps between the panels, so the clip's edges cut only through shadows.
    juce::RectangleList<int> area;
    area.add (layersSection.expanded (6.0f).getSmallestIntegerContainer());
    area.add (detailSection.withHeight (24.0f).expanded (6.0f, 0.0f).getSmallestIntegerContainer());
    return area;
}

void VelvaraEditor::Backdrop::selectedLayerChanged()
{
    for (const auto& r : selectionArea())
        repaint (r);
}

void VelvaraEditor::drawSection (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
{
    lx::drawPanel (g, area, {}, 1.0f);
    lx::drawFittedCaption (g, { area.getX() + 12.0f, area.getY(), juce::jmax (0.0f, area.getWidth() - 24.0f), 24.0f },
                           title, 1.0f, juce::Justification::centredLeft, 1);
}

void VelvaraEditor::Backdrop::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    // Fetched at the physical size so a dense display gets a sharp picture; without it the
    // gradients below fall on the plain background.
    const float physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float s = juce::jmax (1.0f, physical);
    const auto fittedWidth = juce::roundToInt (s * w), fittedHeight = juce::roundToInt (s * h);

    juce::ColourGradient darkening (background.withAlpha (0.18f), 0.0f, 0.0f,
                                    background.withAlpha (0.90f), 0.0f, h, false);
    darkening.addColour (0.28, background.withAlpha (0.38f));
    darkening.addColour (0.55, background.withAlpha (0.62f));

    // This component's picture is cached. Above a scale of 1, where its pixels meet the device's one
    // to one and the photo is resampled once, the photo and the darkening come as one kept copy with
    // their exact pixels, copied straight in: a partial repaint then copies only the part it shows.
    // The design size keeps its plain copy, which every smaller scale draws from.
    const auto device = lx::deviceTransform (g);
    const auto shaded = physical > 1.0f && device.has_value() && device->mat00 == physical
                          && device->getTranslationX() == 0.0f && device->getTranslationY() == 0.0f
                            ? lx::getShadedFit (pictureName, fittedWidth, fittedHeight, physical, darkening)
                            : juce::Image();

    if (shaded.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageTransformed (shaded, juce::AffineTransform::scale (1.0f / physical));
    }
    else
    {
        const auto& picture = lx::getCachedImage (pictureName, fittedWidth, fittedHeight);

        // From a scale of 1 up the picture meets the pixels one to one and covers each of them
        // opaquely: the base under it would be painted over at once, and it is the dearest fill of
        // the paint.
        if (! picture.isValid() || physical < 1.0f)
        {
            g.setColour (background);
            g.fillRect (0.0f, 0.0f, w, h);
        }

        if (picture.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.setOpacity (1.0f);
            g.drawImage (picture, { 0.0f, 0.0f, w, h });
        }

        g.setGradientFill (darkening);
        g.fillRect (0.0f, 0.0f, w, h);
    }

    {
        juce::ColourGradient frame (amber.withAlpha (0.22f), 0.0f, 0.0f, amber.withAlpha (0.04f), 0.0f, h, false);
        g.setGradientFill (frame);
        g.drawRect (0.0f, 0.0f, w, h, 1.0f);
    }

    drawHeader (g, w);

    const int selected = editor != nullptr ? juce::jlimit (0, 3, editor->selectedLayer) : 0;
    drawMorphSection (g);
    drawLayersSection (g, selected);
    drawDetailSection (g, selected);
    drawRightSections (g);
}

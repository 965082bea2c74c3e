#include "lx/pixels/ComponentPicture.h"
#include "lx/pixels/SoftwareContext.h"
#include "lx/pixels/LargeImage.h"

#include <cmath>

namespace lx
{
    void ComponentPicture::paint (juce::Graphics& g)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto compBounds = owner.getLocalBounds();
        const auto imageBounds = compBounds * scale;

        if (image.isNull() || image.getBounds() != imageBounds)
        {
            // Cleared even for an opaque owner: at a scale that ends the picture within a pixel, the
            // last row and column are covered only in part, and must not show what memory held.
            image = makeLargeImage (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                                    juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()));
            validArea.clear();
        }

        if (! validArea.containsRectangle (compBounds))
        {
            juce::Graphics imG (image);
            auto& lg = imG.getInternalContext();
            lg.addTransform (juce::AffineTransform::scale (scale));

            for (auto& r : validArea)
                lg.excludeClipRectangle (r);

            if (! owner.isOpaque())
            {
                lg.setFill (juce::Colours::transparentBlack);
                lg.fillRect (compBounds, true);
                lg.setFill (juce::Colours::black);
            }

            owner.paintEntireComponent (imG, true);
        }

        validArea = compBounds;

        g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
        const auto toComponent = juce::AffineTransform::scale ((float) compBounds.getWidth() / (float) image.getWidth(),
                                                               (float) compBounds.getHeight() / (float) image.getHeight());

        // Where the picture lands on whole device pixels at unit scale, the renderer copies it as it
        // is; the part under the clip, copied alone, lands on the same pixels.
        if (const auto device = deviceTransform (g))
        {
            const auto t = toComponent.followedBy (*device);

            if (t.mat00 == 1.0f && t.mat11 == 1.0f && t.mat01 == 0.0f && t.mat10 == 0.0f
                  && t.mat02 == std::round (t.mat02) && t.mat12 == std::round (t.mat12))
            {
                // The pixels under the clip's rectangles written straight, where the context allows,
                // but for those that what lies in front paints over.
                juce::RectangleList<int> covered;

                if (coveredInFront != nullptr)
                    for (const auto& r : coveredInFront())
                        covered.add (wholePixelsWithin (r, *device));

                if (copyImageToDevice (g, image, { (int) t.mat02, (int) t.mat12 }, covered))
                    return;

                const auto shown = (g.getClipBounds().toFloat().transformedBy (toComponent.inverted())
                                      .getSmallestIntegerContainer().expanded (1))
                                      .getIntersection (image.getBounds());

                if (! shown.isEmpty())
                    g.drawImageTransformed (image.getClippedImage (shown),
                                            juce::AffineTransform::translation ((float) shown.getX(), (float) shown.getY())
                                                .followedBy (toComponent), false);
                return;
            }
        }

        g.drawImageTransformed (image, toComponent, false);
    }
}

#include "lx/controls/VarySlider.h"

#include "lx/look/PropertyKeys.h"

namespace lx
{
    namespace
    {
        float readFloat (const juce::NamedValueSet& properties, const juce::Identifier& key)
        {
            return (float) (double) properties.getWithDefault (key, 0.0);
        }
    }

    VarySlider::~VarySlider()
    {
        if (ticker.has_value())
            (*ticker)->remove (*this);
    }

    void VarySlider::startMirroring()
    {
        if (! ticker.has_value())
            ticker.emplace();

        (*ticker)->add (*this);
    }

    void VarySlider::mouseDown (const juce::MouseEvent& e)
    {
        // A drag whose mouse-up never arrived (the pointer grab went elsewhere) is closed first,
        // so every begin gets its end.
        if (varyDragging)
            endVaryDrag();

        if (e.mods.isAltDown() && canVary() && isEnabled())
        {
            varyDragging = true;
            varyStartRange = getVary();
            varyStartY = e.position.y;

            if (onVaryBegin != nullptr)
                onVaryBegin();

            // The parent may show the depth in place of the value from the press on.
            repaintWithParent();
            return;
        }

        juce::Slider::mouseDown (e);
    }

    void VarySlider::mouseDrag (const juce::MouseEvent& e)
    {
        if (! varyDragging)
        {
            juce::Slider::mouseDrag (e);
            return;
        }

        auto delta = (varyStartY - e.position.y) / pixelsForFullDepth;

        if (e.mods.isShiftDown())
            delta *= fineFactor;

        const auto depth = juce::jlimit (0.0f, maxDepth, varyStartRange + delta);
        setVary (depth);
        showDepth (depth);
        repaintWithParent();
    }

    void VarySlider::mouseUp (const juce::MouseEvent& e)
    {
        if (varyDragging)
        {
            endVaryDrag();
            return;
        }

        juce::Slider::mouseUp (e);
    }

    void VarySlider::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // Unlike the drag, clearing needs no enabled slider: a disabled knob still shows its ring,
        // and this is the way to take it off.
        if (e.mods.isAltDown() && canVary())
        {
            if (onVaryBegin != nullptr)
                onVaryBegin();

            setVary (0.0f);
            showDepth (0.0f);     // the ring goes at once, not at the next tick

            if (onVaryEnd != nullptr)
                onVaryEnd();

            repaint();
            return;
        }

        juce::Slider::mouseDoubleClick (e);
    }

    void VarySlider::mirrorVary()
    {
        if (! canVary())
            return;

        const auto depth = getVary();
        const auto live = getLive != nullptr ? getLive() : 0.0f;
        auto& shown = getProperties();

        // An idle knob is not repainted.
        if (depth != readFloat (shown, keys::varyRange) || live != readFloat (shown, keys::varyLive))
        {
            shown.set (keys::varyRange, (double) depth);
            shown.set (keys::varyLive, (double) live);
            repaint();
        }
    }

    void VarySlider::endVaryDrag()
    {
        varyDragging = false;

        if (onVaryEnd != nullptr)
            onVaryEnd();

        repaintWithParent();
    }

    void VarySlider::showDepth (float depth)
    {
        getProperties().set (keys::varyRange, (double) depth);

        if (ticker.has_value())
            (*ticker)->forget (*this);
    }

    void VarySlider::repaintWithParent()
    {
        repaint();

        if (auto* parent = getParentComponent())
            parent->repaint();
    }
}

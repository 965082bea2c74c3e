/*
 * Connects a VarySlider's function members to one parameter's slot in the vary model, hands over
 * the slot's atomics for the ticker to watch, and then joins the slider to the ticker. When the
 * model has no index for the ID, nothing is bound and the result is false.
 */
#include "lx/controls/VaryBinding.h"

#include <cmath>

namespace lx::vary
{
    bool bindSlider (VarySlider& slider, Model& model, const juce::String& parameterID, std::function<void()> onEdited)
    {
        const int index = model.indexOf (parameterID);

        if (index < 0)
            return false;

        const auto slot = (size_t) index;
        auto* m = &model;

        slider.getVary = [m, index, slot]
        {
            return index < Model::maxParameters ? m->depth[slot].load() : 0.0f;
        };

        slider.setVary = [m, index, slot] (float value)
        {
            if (index >= m->parameterCount() || m->params[slot] == nullptr)
                return;

            const auto clamped = std::isfinite (value) ? juce::jlimit (0.0f, Model::maxDepth, value) : 0.0f;
            // The slot is read again after the swap. With the sign test below, going from 0 to 0.2
            // recounts, but going from 0.2 to 0.3 does not.
            const auto before = m->depth[slot].exchange (clamped);
            const auto after = m->depth[slot].load();

            // The active count only moves when a parameter starts or stops varying.
            if ((before > 0.0f) != (after > 0.0f))
                m->recount();
        };

        slider.onVaryEnd = std::move (onEdited);

        slider.getLive = [m, index, slot]
        {
            return index < Model::maxParameters ? m->live[slot].load() : 0.0f;
        };

        // Past Model::maxParameters the sources stay null, and the ticker then asks this slider on
        // every tick.
        if (index < Model::maxParameters)
        {
            slider.varySource = &m->depth[slot];
            slider.liveSource = &m->live[slot];
        }

        // This comes last because the ticker copies varySource and liveSource at the moment the
        // slider joins.
        slider.startMirroring();
        return true;
    }
}

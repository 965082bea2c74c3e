#pragma once

#include <functional>
#include <type_traits>

#include "engine/VaryModel.h"
#include "lx/controls/VarySlider.h"

namespace lx::vary
{
    // Wires a vary slider to one parameter's slot in the model and has the shared vary ticker mirror
    // it. A parameter the model does not vary (a switch, a choice, an unknown ID) leaves the slider
    // untouched, without vary. onEdited runs at the end of every vary edit. Returns whether the
    // slider was bound.
    bool bindSlider (VarySlider& slider, Model& model, const juce::String& parameterID, std::function<void()> onEdited);

    template <typename SliderType>
    bool bind (SliderType& slider, Model& model, const juce::String& parameterID, std::function<void()> onEdited)
    {
        static_assert (std::is_base_of_v<VarySlider, SliderType>, "only vary sliders can be bound");
        return bindSlider (static_cast<VarySlider&> (slider), model, parameterID, std::move (onEdited));
    }
}

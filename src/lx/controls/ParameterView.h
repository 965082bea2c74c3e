#pragma once

#include <optional>
#include <juce_core/juce_core.h>

namespace lx::layout
{
    // A control that can say which value it shows for a parameter ID.
    class ParameterView
    {
    public:
        virtual ~ParameterView() = default;

        // The value shown for this parameter, or nothing when the control does not show it.
        virtual std::optional<int> getParameterValue (const juce::String& parameterID) const = 0;
    };
}

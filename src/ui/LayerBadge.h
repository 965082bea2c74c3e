#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velvara::ui
{
    // The lettered button of a layer in the layers section; clicking it selects the layer.
    class LayerBadge : public juce::Button
    {
    public:
        explicit LayerBadge (int layerIndex);
        ~LayerBadge() override;

        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        const int layer;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerBadge)
    };
}

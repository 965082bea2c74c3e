#pragma once

#include <juce_core/juce_core.h>
#include "engine/Shape.h"

namespace velvara
{
    // The ready-made envelope shapes; an index outside 0..6 gives "Flat".
    Shape envelopeShapePoints (int index);

    // The ready-made morph paths; an index outside 0..6 gives "Centre".
    Shape pathShapePoints (int index);

    juce::StringArray envelopeShapeNames();
    juce::StringArray pathShapeNames();
}

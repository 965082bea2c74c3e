#pragma once

namespace velvara
{
    // The current parameter set of one layer, as the grain engine and the snapshots see it.
    struct LayerParams
    {
        float level     = 0.8f;
        float position  = 0.25f;  // 0..1 of the sample
        float scan      = 0.0f;   // -1..1
        float spray     = 0.05f;  // 0..1
        float size      = 120.0f; // milliseconds
        float density   = 20.0f;  // grains per second
        float pitch     = 0.0f;   // semitones
        float detune    = 0.0f;   // semitones of random pitch
        float reverse   = 0.0f;   // probability 0..1
        float width     = 0.5f;   // 0..1
        float window    = 0.0f;   // 0..1
        bool keytrack   = true;
    };
}

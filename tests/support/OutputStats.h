#pragma once

#include <cmath>
#include <ostream>
#include <juce_audio_basics/juce_audio_basics.h>

namespace quorveltest
{
    // What everything a test rendered held: non-finite and subnormal samples and the peak.
    struct OutputStats
    {
        juce::int64 samples = 0;
        int nonFinite = 0;
        int subnormal = 0;
        float peak = 0.0f;

        // The first numSamples of the first two channels (all of them when numSamples < 0).
        void add (const juce::AudioBuffer<float>& buffer, int numSamples = -1)
        {
            if (numSamples < 0)
                numSamples = buffer.getNumSamples();

            for (int c = 0; c < juce::jmin (2, buffer.getNumChannels()); ++c)
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const float x = buffer.getSample (c, i);

                    if (! std::isfinite (x))
                        ++nonFinite;
                    else if (std::fpclassify (x) == FP_SUBNORMAL)
                        ++subnormal;
                    else
                        peak = juce::jmax (peak, std::abs (x));
                }
            }

            samples += numSamples;
        }
    };

    inline std::ostream& operator<< (std::ostream& out, const OutputStats& s)
    {
        return out << s.samples << " samples, " << s.nonFinite << " non-finite, " << s.subnormal
                   << " subnormal, peak " << s.peak;
    }
}

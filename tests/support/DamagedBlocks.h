#pragma once

#include <juce_core/juce_core.h>

namespace quorveltest
{
    // How many damaged copies of a good host block to make, and how big the noise may be.
    struct DamageCounts
    {
        int truncations;   // cut lengths spread over the block, short of the closing tag
        int noiseBlocks;   // random bytes, every other one behind the block's magic
        int maxNoiseSize;
        int singleFlips;   // one flipped bit anywhere
        int multiFlips;    // then two to eight
    };

    // Calls tryBlock (block, mustBeRefused) with every damaged copy of good: truncations and noise
    // must be refused, a flipped bit may land inside a value and be accepted.
    template <typename TryBlock>
    void forEachDamagedBlock (const juce::MemoryBlock& good, const DamageCounts& counts,
                              juce::Random& random, TryBlock&& tryBlock)
    {
        const int size = (int) good.getSize();

        for (int length = 0; length < size - 12; length += juce::jmax (1, size / counts.truncations))
            tryBlock (juce::MemoryBlock (good.getData(), (size_t) length), true);

        for (int i = 0; i < counts.noiseBlocks; ++i)
        {
            juce::MemoryBlock noise ((size_t) (1 + random.nextInt (counts.maxNoiseSize)));
            random.fillBitsRandomly (noise.getData(), noise.getSize());

            if (i % 2 == 0 && noise.getSize() >= 4)
                noise.copyFrom ("VC2!", 0, 4);

            tryBlock (noise, true);
        }

        for (int i = 0; i < counts.singleFlips + counts.multiFlips; ++i)
        {
            auto flipped = good;
            auto* bytes = static_cast<juce::uint8*> (flipped.getData());

            for (int k = 0, flips = i < counts.singleFlips ? 1 : 1 + random.nextInt (8); k < flips; ++k)
                bytes[random.nextInt (size)] ^= (juce::uint8) (1 << random.nextInt (8));

            tryBlock (flipped, false);
        }
    }
}

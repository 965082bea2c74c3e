#pragma once

#include <array>
#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/FxType.h"

namespace velvara
{
    // One insert-effect slot holding the state of all ten effect types and running the selected one,
    // in place, on the audio thread. Changing the type clears every state, so a slot never carries
    // one effect's tail into another; the clearing takes constant time, since the audio thread may
    // change all eight slots in one block.
    struct FxUnit
    {
        // Message thread, while no block is processed: sets the rate, sizes the delay line for the
        // longest delay plus headroom, and resets.
        void prepare (double newSampleRate);

        // Clears all state. The delay line is not wiped: what was written before the reset reads as
        // silence until the line has been written over once.
        void reset() noexcept;

        // Processes n samples of both channels in place. type is an FxType; a, b and mix are 0..1.
        void process (int type, float a, float b, float mix, float* left, float* right, int n) noexcept;

        double sampleRate = 44100.0;
        std::array<std::array<float, 2>, 2> svfState {};   // [channel][integrator]
        std::array<float, 2> driveState {};
        std::array<float, 2> foldOut {};
        std::array<float, 2> foldPrev {};
        bool foldSettled = false;                           // foldPrev primed since the last reset
        std::array<float, 2> crushHold {};
        int crushCounter = 0;                               // shared by both channels
        double ringPhase = 0.0;                             // cycles, 0..1
        juce::AudioBuffer<float> delayLine;                 // empty until prepared
        int delayWrite = 0;
        bool delayFilled = false;                           // written all round since the last reset
        float delaySmoothed = -1.0f;                        // samples; -1 until first used after a reset
        int lastType = -1;

    private:
        void processFilter (int type, float a, float b, float mix, float* left, float* right, int n) noexcept;
        void processDrive (float a, float b, float mix, float* left, float* right, int n) noexcept;
        void processFold (float a, float b, float mix, float* left, float* right, int n) noexcept;
        void processCrush (float a, float b, float mix, float* left, float* right, int n) noexcept;
        void processRing (float a, float b, float mix, float* left, float* right, int n) noexcept;
        void processDelay (float a, float b, float mix, float* left, float* right, int n) noexcept;
    };
}

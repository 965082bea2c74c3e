#include "engine/FxUnit.h"

#include <cmath>

namespace velvara
{
    void FxUnit::prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        // The longest delay is 2 s; the extra 0.1 s and 4 samples keep the interpolated read clear of
        // the write index.
        delayLine.setSize (2, 4 + (int) (2.1 * newSampleRate));
        delayLine.clear();
        reset();
    }

    void FxUnit::reset() noexcept
    {
        for (auto& channel : svfState)
            channel.fill (0.0f);

        driveState.fill (0.0f);
        foldOut.fill (0.0f);
        foldPrev.fill (0.0f);
        foldSettled = false;
        crushHold.fill (0.0f);
        crushCounter = 0;
        ringPhase = 0.0;
        delayWrite = 0;
        delayFilled = false;
        delaySmoothed = -1.0f;
        lastType = -1;
    }

    void FxUnit::process (int type, float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        // Reset before the bypass test: choosing Off clears the slot, while mix 0 only freezes it.
        if (type != lastType)
        {
            reset();
            lastType = type;
        }

        if (mix <= 0.0f || n <= 0)
            return;

        switch (type)
        {
            case fxLowPass:
            case fxHighPass:
            case fxBandPass:
            case fxNotch:    processFilter (type, a, b, mix, left, right, n); break;
            case fxDrive:    processDrive (a, b, mix, left, right, n); break;
            case fxFold:     processFold (a, b, mix, left, right, n); break;
            case fxCrush:    processCrush (a, b, mix, left, right, n); break;
            case fxRingMod:  processRing (a, b, mix, left, right, n); break;
            case fxDelay:    processDelay (a, b, mix, left, right, n); break;
            default:         break;   // Off, or out of range: pass through
        }
    }

    // Trapezoidal state-variable filter; all four modes come from the same two integrators.
    void FxUnit::processFilter (int type, float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto cutoff = juce::jmin (0.45 * sampleRate, 20.0 * std::pow (1000.0, (double) a));
        const auto k = 2.0f - 1.96f * b;
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        const auto a1 = 1.0f / (1.0f + g * (g + k));
        const auto a2 = g * a1;
        const auto a3 = g * a2;

        // wet = dry x + band bp + low lp, with the weights of the chosen mode.
        float dry = 0.0f, band = 0.0f, low = 0.0f;

        switch (type)
        {
            case fxLowPass:  low = 1.0f; break;
            case fxHighPass: dry = 1.0f; band = -k; low = -1.0f; break;
            case fxBandPass: band = k; break;
            default:         dry = 1.0f; band = -k; break;   // notch
        }

        // Both channels in one pass: their two recursions overlap instead of running back to back.
        auto l1 = svfState[0][0], l2 = svfState[0][1];
        auto r1 = svfState[1][0], r2 = svfState[1][1];

        for (int i = 0; i < n; ++i)
        {
            const auto inL = left[i];
            const auto inR = right[i];
            const auto wL = inL - l2;
            const auto wR = inR - r2;
            const auto bpL = a1 * l1 + a2 * wL;
            const auto bpR = a1 * r1 + a2 * wR;
            const auto lpL = l2 + a2 * l1 + a3 * wL;
            const auto lpR = r2 + a2 * r1 + a3 * wR;
            l1 = 2.0f * bpL - l1;
            r1 = 2.0f * bpR - r1;
            l2 = 2.0f * lpL - l2;
            r2 = 2.0f * lpR - r2;

            left[i] = inL + mix * (dry * inL + band * bpL + low * lpL - inL);
            right[i] = inR + mix * (dry * inR + band * bpR + low * lpR - inR);
        }

        svfState[0] = { l1, l2 };
        svfState[1] = { r1, r2 };
    }

    // tanh shaper normalised to reach 1 at full scale, then a one-pole low-pass to tame the harmonics.
    void FxUnit::processDrive (float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto drive = 1.0f + 60.0f * a * a;
        const auto norm = 1.0f / std::tanh (drive);
        const auto c = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * 400.0
                                                * std::pow (50.0, (double) b) / sampleRate));

        float* const channels[] = { left, right };

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = channels[ch];
            auto state = driveState[(size_t) ch];

            for (int i = 0; i < n; ++i)
            {
                const auto in = x[i];
                const auto s = std::tanh (in * drive) * norm;
                state += (s - state) * c;
                x[i] = in + mix * (state - in);
            }

            driveState[(size_t) ch] = state;
        }
    }

    // Sine wavefolder; the bias makes it asymmetric, so a DC blocker follows.
    void FxUnit::processFold (float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto bias = 0.8f * b;
        const auto gain = (1.0f + 12.0f * a) * juce::MathConstants<float>::halfPi;

        // A reset blocker starts settled on silence: the bias alone folds to a constant, which would
        // otherwise leave as a click out of silence at every start and every switch to Fold.
        if (! foldSettled)
        {
            foldPrev.fill (std::sin (bias * gain));
            foldSettled = true;
        }

        float* const channels[] = { left, right };

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = channels[ch];
            auto prev = foldPrev[(size_t) ch];
            auto out = foldOut[(size_t) ch];

            for (int i = 0; i < n; ++i)
            {
                const auto in = x[i];
                const auto f = std::sin ((in + bias) * gain);
                out = f - prev + 0.995f * out;
                prev = f;
                x[i] = in + mix * (0.7f * out - in);
            }

            foldPrev[(size_t) ch] = prev;
            foldOut[(size_t) ch] = out;
        }
    }

    // Bit and rate reduction; both channels sample on the same ticks so the stereo image holds.
    void FxUnit::processCrush (float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto q = std::exp2 (16.0f - 14.0f * a);
        const auto hold = 1 + (int) (60.0f * b * b);

        for (int i = 0; i < n; ++i)
        {
            const auto inL = left[i];
            const auto inR = right[i];

            if (crushCounter <= 0)
            {
                crushHold[0] = std::round (q * inL) / q;
                crushHold[1] = std::round (q * inR) / q;
                crushCounter = hold;
            }

            --crushCounter;
            left[i] = inL + mix * (crushHold[0] - inL);
            right[i] = inR + mix * (crushHold[1] - inR);
        }
    }

    // Ring modulation by a carrier that b blends from a sine into a square.
    void FxUnit::processRing (float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto increment = std::pow (4000.0, (double) a) / sampleRate;
        auto phase = ringPhase;

        for (int i = 0; i < n; ++i)
        {
            // The square's sign comes from the phase: in single precision the sine of an exact half
            // cycle comes out a hair below zero and would flip it.
            const auto s = std::sin ((float) (juce::MathConstants<double>::twoPi * phase));
            const auto sign = phase <= 0.5 ? 1.0f : -1.0f;
            phase += increment;
            phase -= std::floor (phase);

            const auto carrier = s + b * (sign - s);
            const auto inL = left[i];
            const auto inR = right[i];
            left[i] = inL + mix * (inL * carrier - inL);
            right[i] = inR + mix * (inR * carrier - inR);
        }

        ringPhase = phase;
    }

    // Ping-pong delay: each channel's echo feeds the other channel's line. The echo is added to the
    // full dry signal rather than crossfaded.
    void FxUnit::processDelay (float a, float b, float mix, float* left, float* right, int n) noexcept
    {
        const auto length = delayLine.getNumSamples();

        if (length == 0)
            return;   // not prepared yet: nothing to read from

        // The clamp keeps the read position inside the line whatever the rate the line was sized for.
        const auto target = juce::jmin ((float) ((0.002f + 1.998f * a * a) * sampleRate), (float) (length - 1));
        const auto feedback = 0.95f * b;

        if (delaySmoothed < 0.0f)
            delaySmoothed = target;

        auto* lineL = delayLine.getWritePointer (0);
        auto* lineR = delayLine.getWritePointer (1);

        // Until the write index first wraps after a reset, the line from the write index on holds
        // another time's audio: it reads as silence.
        const auto tap = [this] (const float* line, int index) noexcept
        {
            return delayFilled || index < delayWrite ? line[index] : 0.0f;
        };

        for (int i = 0; i < n; ++i)
        {
            delaySmoothed += (target - delaySmoothed) * 0.0005f;

            // Double precision: in float, a read position a hair behind index 0 rounds up to the
            // line length once the length is added.
            auto r = (double) delayWrite - (double) delaySmoothed;

            if (r < 0.0)
                r += length;

            auto i0 = (int) r;
            const auto frac = (float) (r - i0);

            if (i0 >= length)
                i0 -= length;

            const auto i1 = i0 + 1 < length ? i0 + 1 : 0;

            const auto l0 = tap (lineL, i0), r0 = tap (lineR, i0);
            const auto echoL = l0 + frac * (tap (lineL, i1) - l0);
            const auto echoR = r0 + frac * (tap (lineR, i1) - r0);
            const auto inL = left[i];
            const auto inR = right[i];

            lineL[delayWrite] = inL + feedback * echoR;
            lineR[delayWrite] = inR + feedback * echoL;

            if (++delayWrite >= length)
            {
                delayWrite = 0;
                delayFilled = true;
            }

            left[i] = inL + mix * echoL;
            right[i] = inR + mix * echoR;
        }
    }
}

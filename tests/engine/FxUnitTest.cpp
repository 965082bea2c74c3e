/*
 * Tests for FxUnit, a stereo effect slot that works in place from a type, two controls a and b,
 * and a dry/wet mix. Each test prepares a unit at a sample rate and feeds synthetic signals
 * through run in 32-sample chunks. The results are compared with closed-form references: a warped
 * analogue filter prototype, a smoothed tanh curve, a sine folder with a DC blocker, a quantiser
 * with sample hold, a sine-to-square carrier and ping-pong echoes. Other tests compare against a
 * freshly prepared unit. Some tests write the unit's delay fields directly to build edge cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>
#include "engine/FxUnit.h"

using velvara::FxUnit;

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    struct Stereo
    {
        // Both channels start as n zeros; size is taken from the left channel.
        explicit Stereo (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
        std::vector<float> left, right;
        int size() const { return (int) left.size(); }
    };

    // Runs the unit over the signal in place, in chunks of 32 as the engine does.
    void run (FxUnit& unit, int type, float a, float b, float mix, Stereo& signal, int start = 0, int end = -1)
    {
        // A negative end means run to the end of the signal.
        if (end < 0)
            end = signal.size();

        // The last chunk may be short: 1000 samples run as 31 chunks of 32 and one of 8.
        for (int i = start; i < end; i += 32)
            unit.process (type, a, b, mix, signal.left.data() + i, signal.right.data() + i, juce::jmin (32, end - i));
    }

    Stereo noise (int n, juce::int64 seed = 7)
    {
        // A fixed seed makes the noise repeat exactly, which the exact-equality comparisons depend
        // on. Values lie in [-0.5, 0.5).
        juce::Random random (seed);
        Stereo s ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            s.left[(size_t) i] = random.nextFloat() - 0.5f;
            s.right[(size_t) i] = random.nextFloat() - 0.5f;
        }

        return s;
    }

    // Amplitude of the component at `frequency` over the last whole periods of y.
    double amplitudeAt (const std::vector<float>& y, double frequency, double sampleRate)
    {
        // Only whole periods within the last 8192 samples are used, so the sine and cosine sums
        // hold no partial cycle. At 1000 Hz and 44100 Hz the period is 44.1 samples, so 185
        // periods give 8158.5, rounded to 8159. The tail is used so start-up transients are left
        // out.
        const auto period = sampleRate / frequency;
        const auto count = (int) std::round (std::floor (8192.0 / period) * period);
        const auto start = (int) y.size() - count;
        double c = 0.0, s = 0.0;

        for (int i = start; i < (int) y.size(); ++i)
        {
            const auto w = 2.0 * pi * frequency * i / sampleRate;
            c += y[(size_t) i] * std::cos (w);
            s += y[(size_t) i] * std::sin (w);
        }

        // A single DFT bin: twice the magnitude over the count gives the amplitude of the
        // sinusoid.
        return 2.0 * std::hypot (c, s) / count;
    }

    // Halves round away from zero: 0.5 gives 1, -0.5 gives -1 and 2.5 gives 3.
    double roundHalfAway (double x) { return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5); }
}

//==============================================================================
TEST (FxUnit, OffMixZeroAndUnknownTypesPassTheSignalUnchanged)
{
    struct Case { int type; float mix; };
    // Off at full mix, plus type -1 and numFxTypes just outside the valid range, plus every type
    // at mix 0. All must leave the samples bit-identical.
    std::vector<Case> cases { { velvara::fxOff, 1.0f }, { -1, 1.0f }, { velvara::numFxTypes, 1.0f } };

    for (int type = 0; type < velvara::numFxTypes; ++type)
        cases.push_back ({ type, 0.0f });

    for (const auto& c : cases)
    {
        FxUnit unit;
        unit.prepare (48000.0);
        const auto input = noise (1000);
        auto signal = input;
        run (unit, c.type, 0.8f, 0.9f, c.mix, signal);

        EXPECT_EQ (signal.left, input.left) << "type " << c.type << " mix " << c.mix;
        EXPECT_EQ (signal.right, input.right) << "type " << c.type << " mix " << c.mix;
    }
}

TEST (FxUnit, FiltersMatchTheAnalogPrototypeWarpedAtTheCutoff)
{
    struct Case { int type; float a, b, mix; double ratio; };   // ratio: test frequency / cutoff
    const Case cases[] {
        { velvara::fxLowPass,  0.5f, 0.0f, 1.0f, 0.5 },
        { velvara::fxLowPass,  0.5f, 0.0f, 1.0f, 1.0 },   // k = 2: -6 dB at the cutoff
        { velvara::fxLowPass,  0.5f, 0.0f, 1.0f, 2.0 },
        { velvara::fxLowPass,  0.6f, 1.0f, 1.0f, 1.0 },   // k = 0.04: +28 dB peak
        { velvara::fxLowPass,  1.0f, 1.0f, 1.0f, 1.0 },   // cutoff held at 0.45 x rate
        { velvara::fxLowPass,  0.6f, 1.0f, 0.5f, 1.0 },   // crossfade with the dry signal
        { velvara::fxHighPass, 0.5f, 0.0f, 1.0f, 0.5 },
        { velvara::fxHighPass, 0.6f, 1.0f, 1.0f, 1.0 },
        { velvara::fxBandPass, 0.5f, 0.0f, 1.0f, 1.0 },   // unity at the centre whatever the damping
        { velvara::fxBandPass, 0.6f, 1.0f, 1.0f, 1.0 },
        { velvara::fxBandPass, 0.6f, 1.0f, 1.0f, 0.8 },
        { velvara::fxNotch,    0.5f, 0.0f, 1.0f, 1.0 },
        { velvara::fxNotch,    0.5f, 0.0f, 1.0f, 0.8 },   // broad notch
        { velvara::fxNotch,    0.6f, 1.0f, 1.0f, 0.8 },   // narrow notch
    };

    const double rate = 44100.0;

    for (const auto& c : cases)
    {
        // Cutoff is 20 × 1000^a Hz, capped at 0.45 × rate. a = 0.5 gives about 632 Hz; a = 1 would
        // give 20000, which is capped to 19845 at 44100 Hz.
        const auto cutoff = std::min (0.45 * rate, 20.0 * std::pow (1000.0, (double) c.a));
        const auto frequency = cutoff * c.ratio;
        // Damping k runs from 2 at b = 0 down to 0.04 at b = 1.
        const auto k = 2.0 - 1.96 * c.b;
        // The ratio of tangents is the bilinear warp, so the digital response equals the analogue
        // one exactly at the cutoff, where omega is 1.
        const auto omega = std::tan (pi * frequency / rate) / std::tan (pi * cutoff / rate);
        const std::complex<double> s (0.0, omega);
        const auto denominator = s * s + k * s + 1.0;
        std::complex<double> response;

        switch (c.type)
        {
            case velvara::fxLowPass:  response = 1.0 / denominator; break;
            case velvara::fxHighPass: response = s * s / denominator; break;
            case velvara::fxBandPass: response = k * s / denominator; break;
            default:                  response = (s * s + 1.0) / denominator; break;
        }

        // The expected gain mixes dry and wet as complex values, so phase matters at partial mix.
        const auto expected = std::abs ((1.0 - c.mix) + (double) c.mix * response);

        FxUnit unit;
        unit.prepare (rate);
        Stereo signal (22050);

        for (int i = 0; i < signal.size(); ++i)
        {
            signal.left[(size_t) i] = (float) (0.25 * std::sin (2.0 * pi * frequency * i / rate));
            // The right channel is -0.5 × left, so it is checked against an amplitude of 0.125.
            // The two channels must be filtered independently and identically.
            signal.right[(size_t) i] = -0.5f * signal.left[(size_t) i];
        }

        run (unit, c.type, c.a, c.b, c.mix, signal);

        // The tolerance is 1% of the expected gain, and never less than 0.01 for gains below 1.
        const auto tolerance = 0.01 * std::max (1.0, expected);
        SCOPED_TRACE (testing::Message() << "type " << c.type << " a " << c.a << " b " << c.b
                                         << " mix " << c.mix << " ratio " << c.ratio);
        EXPECT_NEAR (amplitudeAt (signal.left, frequency, rate) / 0.25, expected, tolerance);
        EXPECT_NEAR (amplitudeAt (signal.right, frequency, rate) / 0.125, expected, tolerance);
    }
}

TEST (FxUnit, DriveFollowsTheNormalisedTanhCurveThroughItsSmoother)
{
    struct Case { float a, b, mix, x; };
    const Case cases[] { { 0.0f, 0.0f, 1.0f, 0.5f }, { 1.0f, 1.0f, 1.0f, 0.05f },
                         { 0.5f, 0.5f, 1.0f, -0.3f }, { 1.0f, 0.0f, 1.0f, 1.0f }, { 0.7f, 0.2f, 0.4f, 0.2f } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        // Drive is 1 + 60a²: a = 0.5 gives 16 and a = 1 gives 61. Dividing by tanh(drive) makes an
        // input of 1 map to 1.
        const auto drive = 1.0 + 60.0 * c.a * c.a;
        const auto shaped = std::tanh (c.x * drive) / std::tanh (drive);
        // One-pole smoothing coefficient for a cutoff of 400 × 50^b Hz.
        const auto coefficient = 1.0 - std::exp (-2.0 * pi * 400.0 * std::pow (50.0, (double) c.b) / rate);

        FxUnit unit;
        unit.prepare (rate);
        Stereo signal (96);
        std::fill (signal.left.begin(), signal.left.end(), c.x);
        std::fill (signal.right.begin(), signal.right.end(), -c.x);
        run (unit, velvara::fxDrive, c.a, c.b, c.mix, signal);

        for (int i = 0; i < signal.size(); ++i)
        {
            // The smoothed output starts from zero, so after i + 1 samples it has covered 1 − (1 −
            // coefficient)^(i+1) of the shaped value.
            const auto wet = shaped * (1.0 - std::pow (1.0 - coefficient, i + 1));
            const auto expected = c.x + c.mix * (wet - c.x);
            ASSERT_NEAR (signal.left[(size_t) i], expected, 1.0e-5) << "a " << c.a << " b " << c.b << " sample " << i;
            // The curve is odd, so the negated right channel must give the negated result.
            ASSERT_NEAR (signal.right[(size_t) i], -expected, 1.0e-5) << "a " << c.a << " b " << c.b << " sample " << i;
        }
    }
}

TEST (FxUnit, FoldIsOddWithoutBiasAndItsDcIsBlocked)
{
    struct Case { float a, b; };
    const Case cases[] { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.4f, 0.5f }, { 1.0f, 1.0f } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "a " << c.a << " b " << c.b);
        FxUnit unit;
        unit.prepare (rate);
        Stereo signal (4800);

        for (int i = 0; i < signal.size(); ++i)
        {
            signal.left[(size_t) i] = (float) (0.5 * std::sin (2.0 * pi * 480.0 * i / rate + 0.3));
            signal.right[(size_t) i] = -signal.left[(size_t) i];
        }

        const auto input = signal;
        run (unit, velvara::fxFold, c.a, c.b, 1.0f, signal);

        // Reference: sine folder with bias, DC blocker (settled on the folded bias), 0.7 output gain.
        double prev = std::sin (0.8 * c.b * (1.0 + 12.0 * c.a) * pi / 2.0), out = 0.0;

        for (int i = 0; i < 64; ++i)
        {
            // Gain is 1 + 12a and bias is 0.8b; sin maps the biased, scaled input back into [-1,
            // 1].
            const auto f = std::sin ((input.left[(size_t) i] + 0.8 * c.b) * (1.0 + 12.0 * c.a) * pi / 2.0);
            // DC blocker with pole 0.995; its output is scaled by 0.7.
            out = f - prev + 0.995 * out;
            prev = f;
            ASSERT_NEAR (signal.left[(size_t) i], 0.7 * out, 1.0e-4) << "sample " << i;
        }

        double asymmetry = 0.0, mean = 0.0;

        // right = −left, so the sum of outputs is zero for an odd curve. Any bias breaks that by
        // more than 0.05.
        for (int i = 0; i < signal.size(); ++i)
            asymmetry = std::max (asymmetry, (double) std::abs (signal.left[(size_t) i] + signal.right[(size_t) i]));

        // At 480 Hz and 48 kHz a period is 100 samples, so the last 1000 samples are ten periods
        // and their mean is the DC left after blocking.
        for (int i = signal.size() - 1000; i < signal.size(); ++i)   // ten whole periods
            mean += signal.left[(size_t) i] / 1000.0;

        if (c.b == 0.0f)
            EXPECT_LT (asymmetry, 1.0e-6);
        else
            EXPECT_GT (asymmetry, 0.05);

        EXPECT_LT (std::abs (mean), 0.01);
    }
}

// Silence through a biased fold stays silence: after preparing, and after switching to Fold from
// another type, the DC blocker starts where silence leaves it rather than clicking.
TEST (FxUnit, FoldOfSilenceIsSilence)
{
    for (const float b : { 0.1f, 0.5f, 1.0f })
    {
        FxUnit unit;
        unit.prepare (44100.0);
        Stereo signal (256);
        // Fold, then Drive, then Fold again from sample 128 with other settings. Each start of
        // Fold must give exact zeros on silent input.
        run (unit, velvara::fxFold, 0.6f, b, 1.0f, signal);
        run (unit, velvara::fxDrive, 0.6f, b, 1.0f, signal);
        run (unit, velvara::fxFold, 0.3f, b, 0.8f, signal, 128);

        for (int i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ (signal.left[(size_t) i], 0.0f) << "b " << b << " sample " << i;
            ASSERT_EQ (signal.right[(size_t) i], 0.0f) << "b " << b << " sample " << i;
        }
    }
}

TEST (FxUnit, CrushQuantisesAndHoldsBothChannelsOnTheSameTicks)
{
    struct Case { float a, b; double levels; int hold; };
    // Level count and hold length for each (a, b) pair, as the unit must produce them.
    const Case cases[] { { 1.0f, 1.0f, 4.0, 61 }, { 0.0f, 0.0f, 65536.0, 1 }, { 0.5f, 0.5f, 512.0, 16 } };

    for (const auto& c : cases)
    {
        FxUnit unit;
        unit.prepare (48000.0);
        const auto input = noise (400);
        auto signal = input;
        run (unit, velvara::fxCrush, c.a, c.b, 1.0f, signal);

        for (int i = 0; i < signal.size(); ++i)
        {
            // Each output repeats the quantised input from the start of its hold block: with a
            // hold of 16, sample 37 uses input 32.
            const auto tick = (size_t) (i - i % c.hold);
            ASSERT_FLOAT_EQ (signal.left[(size_t) i], (float) (roundHalfAway (c.levels * input.left[tick]) / c.levels))
                << "a " << c.a << " b " << c.b << " sample " << i;
            ASSERT_FLOAT_EQ (signal.right[(size_t) i], (float) (roundHalfAway (c.levels * input.right[tick]) / c.levels))
                << "a " << c.a << " b " << c.b << " sample " << i;
        }
    }

    // Halves round away from zero.
    FxUnit unit;
    // This unit is never prepared. With a = 1 and b = 0 the expected values show 4 levels and no
    // hold: 0.375 × 4 = 1.5 rounds to 2, giving 0.5, and −0.9 × 4 = −3.6 rounds to −4, giving −1.
    Stereo signal;
    signal.left = { 0.375f, -0.375f, 0.125f, 0.1f };
    signal.right = { -0.125f, 0.0f, 0.6f, -0.9f };
    run (unit, velvara::fxCrush, 1.0f, 0.0f, 1.0f, signal);
    EXPECT_EQ (signal.left, (std::vector<float> { 0.5f, -0.5f, 0.25f, 0.0f }));
    EXPECT_EQ (signal.right, (std::vector<float> { -0.25f, 0.0f, 0.5f, -1.0f }));
}

TEST (FxUnit, RingModulatesWithASineBlendedIntoASquare)
{
    struct Case { float a, b; double frequency; };
    // The carrier frequency for a = 0, 1 and 0.5 is 1, 4000 and √4000 Hz, the geometric midpoint.
    const Case cases[] { { 0.0f, 0.0f, 1.0 }, { 1.0f, 0.0f, 4000.0 }, { 1.0f, 1.0f, 4000.0 }, { 0.5f, 0.5f, std::sqrt (4000.0) } };
    const double rate = 44100.0;

    for (const auto& c : cases)
    {
        FxUnit unit;
        unit.prepare (rate);
        Stereo signal (44100);
        // A constant input makes the output the carrier itself, at full scale on the left and half
        // scale on the right.
        std::fill (signal.left.begin(), signal.left.end(), 1.0f);
        std::fill (signal.right.begin(), signal.right.end(), 0.5f);
        run (unit, velvara::fxRingMod, c.a, c.b, 1.0f, signal);

        for (int i = 0; i < signal.size(); ++i)
        {
            const auto s = std::sin (2.0 * pi * c.frequency * i / rate);

            if (c.b > 0.0f && std::abs (s) < 1.0e-3)
                continue;   // the square's sign at a zero crossing is rounding

            // b blends the sine towards its sign: at b = 0 it is a sine, at b = 1 a ±1 square. s ≥
            // 0 counts as positive.
            const auto carrier = s + c.b * ((s >= 0.0 ? 1.0 : -1.0) - s);
            ASSERT_NEAR (signal.left[(size_t) i], carrier, 1.0e-4) << "a " << c.a << " b " << c.b << " sample " << i;
            ASSERT_NEAR (signal.right[(size_t) i], 0.5 * carrier, 1.0e-4) << "a " << c.a << " b " << c.b << " sample " << i;
        }
    }
}

// At 48 kHz a 4 kHz carrier has 12 samples a cycle and its phase lands exactly on the half cycle,
// where the sine is 0: the square is +1 for samples 0..6 of every cycle and -1 for 7..11.
TEST (FxUnit, RingSquareSignFollowsThePhaseAtTheHalfCycle)
{
    FxUnit unit;
    unit.prepare (48000.0);
    Stereo signal (48000);
    std::fill (signal.left.begin(), signal.left.end(), 1.0f);
    std::fill (signal.right.begin(), signal.right.end(), -1.0f);
    run (unit, velvara::fxRingMod, 1.0f, 1.0f, 1.0f, signal);

    for (int i = 0; i < signal.size(); ++i)
    {
        // Sample 6 of each cycle lands where the sine is exactly 0 and counts as +1.
        const auto expected = i % 12 <= 6 ? 1.0f : -1.0f;
        ASSERT_EQ (signal.left[(size_t) i], expected) << "sample " << i;
        ASSERT_EQ (signal.right[(size_t) i], -expected) << "sample " << i;
    }
}

TEST (FxUnit, DelayEchoesPingPongLeftRightLeftAtTheSetTime)
{
    struct Case { float a, b; double seconds; };
    // Delay time for a = 0, 0.5 and 1: 0.002, 0.5015 and 2 seconds; at 48 kHz, 0.5015 s is 24072
    // samples.
    const Case cases[] { { 0.0f, 1.0f, 0.002 }, { 0.5f, 0.6f, 0.5015 }, { 1.0f, 1.0f, 2.0 } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "a " << c.a << " b " << c.b);
        const auto delay = c.seconds * rate;
        // Feedback is 0.95b, so b = 0.6 gives 0.57.
        const auto feedback = 0.95 * c.b;

        FxUnit unit;
        unit.prepare (rate);
        Stereo signal ((size_t) (3.0 * delay) + 64);
        signal.left[0] = 1.0f;
        run (unit, velvara::fxDelay, c.a, c.b, 1.0f, signal);

        struct Echo { double time; double leftGain, rightGain; };
        // An impulse on the left returns on the left after one delay at gain 1, on the right after
        // two at the feedback gain, and on the left again after three at feedback².
        const Echo echoes[] { { delay, 1.0, 0.0 }, { 2.0 * delay, 0.0, feedback }, { 3.0 * delay, feedback * feedback, 0.0 } };
        double heard = 0.0;

        for (const auto& echo : echoes)
        {
            double left = 0.0, right = 0.0, moment = 0.0;

            // A fractional delay spreads each echo over nearby samples, so seven samples are
            // summed. Their centroid must land within 0.01 of the exact time.
            for (auto i = (int) echo.time - 3; i <= (int) echo.time + 3; ++i)
            {
                left += signal.left[(size_t) i];
                right += signal.right[(size_t) i];
                moment += i * (signal.left[(size_t) i] + signal.right[(size_t) i]);
            }

            EXPECT_NEAR (left, echo.leftGain, 1.0e-4);
            EXPECT_NEAR (right, echo.rightGain, 1.0e-4);
            EXPECT_NEAR (moment / (left + right), echo.time, 0.01);
            heard += std::abs (left) + std::abs (right);
        }

        double total = 0.0;

        // Sample 0 is the dry impulse, so the sum starts at 1; everything after must belong to the
        // three echoes.
        for (int i = 1; i < signal.size(); ++i)
            total += std::abs (signal.left[(size_t) i]) + std::abs (signal.right[(size_t) i]);

        EXPECT_NEAR (total, heard, 1.0e-4);   // nothing outside the three echoes
        EXPECT_EQ (signal.left[0], 1.0f);     // the dry signal passes in full
    }
}

TEST (FxUnit, DelayTimeGlidesWithATimeConstantOf2000Samples)
{
    const double rate = 48000.0;
    FxUnit unit;
    unit.prepare (rate);
    Stereo signal (32 + 2016);
    // The first 32 samples at a = 0.5 set the delay to 0.5015 s without gliding.
    run (unit, velvara::fxDelay, 0.5f, 0.0f, 1.0f, signal, 0, 32);
    const auto from = 0.5015 * rate;
    EXPECT_NEAR (unit.delaySmoothed, from, 0.01);   // the first time is taken without glide

    run (unit, velvara::fxDelay, 1.0f, 0.0f, 1.0f, signal, 32, signal.size());
    const auto to = 2.0 * rate;
    // Then a = 1 glides towards 2 s, closing 0.0005 of the gap per sample, a time constant of 2000
    // samples. After 2016 samples the remaining gap is scaled by (1 − 0.0005)^2016.
    EXPECT_NEAR (unit.delaySmoothed, to - (to - from) * std::pow (1.0 - 0.0005, 2016), 1.0);
}

TEST (FxUnit, ChangingTheTypeClearsEveryState)
{
    for (int type = velvara::fxLowPass; type < velvara::numFxTypes; ++type)
    {
        // Each type is left through Off and through one other type, then resumed; it must match a
        // fresh unit bit for bit.
        for (const auto between : { (int) velvara::fxOff, type % 9 + 1 })
        {
            FxUnit used, fresh;
            used.prepare (48000.0);
            fresh.prepare (48000.0);

            auto history = noise (3000, 3);
            run (used, type, 0.1f, 0.9f, 1.0f, history);
            Stereo chunk = noise (32, 4);
            run (used, between, 0.3f, 0.5f, 1.0f, chunk);

            auto a = noise (6000, 5);
            auto b = a;
            run (used, type, 0.1f, 0.9f, 1.0f, a);
            run (fresh, type, 0.1f, 0.9f, 1.0f, b);

            EXPECT_EQ (a.left, b.left) << "type " << type << " via " << between;
            EXPECT_EQ (a.right, b.right) << "type " << type << " via " << between;
        }
    }
}

// A reset leaves the old audio in the line and reads it as silence until it has been written over:
// through the first wrap of the write index and beyond, the slot sounds exactly like a fresh one.
TEST (FxUnit, AResetDelayMatchesAFreshOneThroughTheWholeLine)
{
    // Line length is 4 + 2.1 × rate samples: 16804 here, 92614 at 44100 and 100804 at 48000.
    const double rate = 8000.0;   // a short line: 16,804 samples
    FxUnit used, fresh;
    used.prepare (rate);
    fresh.prepare (rate);

    auto history = noise (40000, 11);
    // 40000 samples at full delay and feedback fill the line and wrap it more than twice.
    run (used, velvara::fxDelay, 1.0f, 1.0f, 1.0f, history);

    auto between = noise (32, 12);
    // One chunk of Off sits between the two uses of the delay.
    run (used, velvara::fxOff, 0.0f, 0.0f, 1.0f, between);

    for (const float a : { 1.0f, 0.3f })   // the longest delay, then a shorter one reading older parts
    {
        // Three line lengths of input take the write index through its wrap and beyond.
        auto x = noise (3 * used.delayLine.getNumSamples(), 13);
        auto y = x;
        run (used, velvara::fxDelay, a, 0.8f, 1.0f, x);
        run (fresh, velvara::fxDelay, a, 0.8f, 1.0f, y);

        EXPECT_EQ (x.left, y.left) << "a " << a;
        EXPECT_EQ (x.right, y.right) << "a " << a;
    }
}

TEST (FxUnit, MixZeroFreezesTheDelayInsteadOfClearingIt)
{
    FxUnit paused, continuous;
    paused.prepare (48000.0);
    continuous.prepare (48000.0);

    const auto a = 0.1f;   // about 1055 samples
    // The paused unit runs 320 samples wet, then 3200 at mix 0, then 2000 wet. The continuous unit
    // runs 320 then 2000.
    Stereo p (320 + 3200 + 2000), c (320 + 2000);
    p.left[0] = c.left[0] = 1.0f;

    run (paused, velvara::fxDelay, a, 0.7f, 1.0f, p, 0, 320);
    run (paused, velvara::fxDelay, a, 0.7f, 0.0f, p, 320, 3520);
    run (paused, velvara::fxDelay, a, 0.7f, 1.0f, p, 3520, p.size());
    run (continuous, velvara::fxDelay, a, 0.7f, 1.0f, c);

    // The output after the pause must equal the uninterrupted output, so at mix 0 the delay state
    // neither advances nor clears.
    EXPECT_TRUE (std::equal (c.left.begin() + 320, c.left.end(), p.left.begin() + 3520));
    EXPECT_TRUE (std::equal (c.right.begin() + 320, c.right.end(), p.right.begin() + 3520));
    EXPECT_GT (*std::max_element (c.left.begin() + 320, c.left.end()), 0.5f);   // the echo is in there
}

TEST (FxUnit, DelayReadJustBehindIndexZeroStaysInsideTheLine)
{
    // Write index 88 and a delay a hair above 88 samples: the read position lies just below the line
    // length after wrapping, which single precision rounds up to the length itself.
    FxUnit unit;
    unit.prepare (44100.0);
    const auto length = unit.delayLine.getNumSamples();
    // At 44100 Hz the line holds 4 + 92610 samples.
    ASSERT_EQ (length, 4 + 92610);

    unit.lastType = velvara::fxDelay;
    // Write index 88 with a delay just over 88 puts the read position just below the line length
    // after wrapping.
    unit.delayWrite = 88;
    unit.delayFilled = true;
    unit.delaySmoothed = 88.002f;
    unit.delayLine.setSample (0, length - 1, 1.0f);
    unit.delayLine.setSample (0, 0, 2.0f);
    unit.delayLine.setSample (1, length - 1, 3.0f);
    unit.delayLine.setSample (1, 0, 4.0f);

    float left = 0.0f, right = 0.0f;
    unit.process (velvara::fxDelay, 0.0f, 0.0f, 1.0f, &left, &right, 1);

    // The delay glides 0.0005 of the way to its 2 ms target first; the read position then lies that
    // far past 88 samples behind the write index, between the last sample and index 0.
    const auto delay = 88.002 + (0.002 * 44100.0 - 88.002) * 0.0005;
    const auto towardsZero = 1.0 - (delay - 88.0);
    EXPECT_NEAR (left, 1.0 + towardsZero * (2.0 - 1.0), 1.0e-4);
    EXPECT_NEAR (right, 3.0 + towardsZero * (4.0 - 3.0), 1.0e-4);
    // One processed sample moves the write index on by one.
    EXPECT_EQ (unit.delayWrite, 89);
}

TEST (FxUnit, AnUnpreparedDelayPassesItsInputThrough)
{
    FxUnit unit;
    const auto input = noise (500);
    auto signal = input;
    // Before prepare, the delay leaves the input unchanged even at full mix.
    run (unit, velvara::fxDelay, 0.0f, 0.5f, 1.0f, signal);

    EXPECT_EQ (signal.left, input.left);
    EXPECT_EQ (signal.right, input.right);

    unit.prepare (48000.0);
    EXPECT_EQ (unit.delayLine.getNumChannels(), 2);
    // Preparing at 48000 Hz gives two channels of 4 + 2.1 × 48000 samples.
    EXPECT_EQ (unit.delayLine.getNumSamples(), 4 + 100800);

    run (unit, velvara::fxDelay, 0.0f, 0.5f, 1.0f, signal);
    EXPECT_NE (signal.left, input.left);
}

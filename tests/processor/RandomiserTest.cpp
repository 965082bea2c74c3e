/*
 * Checks the processor's randomise against its scopes. It covers which parameters each scope
 * writes and in what order, how each write reaches the host, the spans and steps of the values,
 * how often gated values land on zero, and the form of randomised paths and envelopes. HostLog
 * records each gesture begin, value change and gesture end with its parameter index, so a test can
 * read every write as a begin–change–end triple. Helpers build the expected id lists with
 * velvara's id functions, in the order the writes are expected to reach the host.
 */
#include <gtest/gtest.h>
#include <set>
#include "processor/Randomiser.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    // Everything the processor tells a host while the randomiser runs.
    struct HostLog : juce::AudioProcessorListener
    {
        // Each event keeps its parameter index, so a test can check that all three events of a
        // triple name the same parameter.
        enum Kind { begin, change, end };
        struct Event { Kind kind; int index; };

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ({ change, index }); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ begin, index }); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ end, index }); }
        // Overridden to do nothing, since only parameter traffic is logged.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<Event> events;
    };

    juce::String idAt (VelvaraProcessor& p, int index)
    {
        // Maps a host parameter index back to its string id, so logged events can be compared with
        // lists of ids.
        return dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index])->getParameterID();
    }

    float raw (VelvaraProcessor& p, const juce::String& id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    // Gives the normalised 0–1 value of every parameter in host order, for a before-and-after
    // comparison.
    std::vector<float> normalisedValues (VelvaraProcessor& p)
    {
        std::vector<float> values;

        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Takes pointers to bool members of RandomScopes and sets each one true on a
    // default-constructed set. For example, scopes ({ &S::amp, &S::output }) names only those two.
    RandomScopes scopes (std::initializer_list<bool RandomScopes::*> flags)
    {
        RandomScopes s;

        for (auto flag : flags)
            s.*flag = true;

        return s;
    }

    juce::StringArray layerIds()
    {
        juce::StringArray ids;

        // Lists ids layer by layer, with the suffix as the inner loop, which is the order the
        // layers scope is expected to write them.
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            for (auto* suffix : { "level", "pos", "scan", "spray", "size", "density", "pitch", "detune", "reverse", "width", "shape" })
                ids.add (velvara::layerParamId (layer, suffix));

        return ids;
    }

    juce::StringArray fxIds()
    {
        juce::StringArray ids;

        // Two fx slots per layer. The slot loop sits inside the layer loop, and the suffix loop
        // inside the slot loop.
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            for (int slot = 0; slot < 2; ++slot)
                for (auto* suffix : { "type", "a", "b", "mix" })
                    ids.add (velvara::fxParamId (layer, slot, suffix));

        return ids;
    }

    juce::StringArray envelopeIds()
    {
        juce::StringArray ids;

        // Four ids per envelope, in the order the envelopes scope is expected to write them.
        for (int e = 0; e < velvara::numEnvelopes; ++e)
            for (auto* suffix : { "dest", "depth", "time", "loop" })
                ids.add (velvara::envParamId (e, suffix));

        return ids;
    }

    // Joins the lists in argument order, which matches the order in which writes from combined
    // scopes reach the host.
    juce::StringArray join (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;

        for (const auto& part : parts)
            all.addArray (part);

        return all;
    }
}

TEST (Randomiser, EachScopeWritesExactlyItsParametersOnceInsideOneGesture)
{
    using S = RandomScopes;
    // Fixed id lists for the scopes whose parameters are not repeated per layer or per envelope.
    const juce::StringArray morph { "path_rate", "path_mode", "path_on" };
    const juce::StringArray amp { "amp_a", "amp_r" };
    const juce::StringArray output { "rev_size", "rev_damp", "rev_mix" };

    struct Case
    {
        const char* name;
        RandomScopes scopes;
        juce::StringArray writes;   // in the order they reach the host
        // The amount shapeVersion must rise by: 1 for the morph path and 1 per envelope shape, so
        // 9 when both scopes are on.
        int shapeWrites;
    };

    // global writes amp and output too, and "global overlaps" shows each parameter is still
    // written only once. "everything" expects the groups in the order layers, fx, morph,
    // envelopes, amp, output.
    const Case cases[] = {
        { "nothing",           {},                                     {},                                     0 },
        { "layers",            scopes ({ &S::layers }),                layerIds(),                             0 },
        { "fx",                scopes ({ &S::fx }),                    fxIds(),                                0 },
        { "morph",             scopes ({ &S::morph }),                 morph,                                  1 },
        { "envelopes",         scopes ({ &S::envelopes }),             envelopeIds(),                          8 },
        { "global",            scopes ({ &S::global }),                join ({ amp, output }),                 0 },
        { "amp",               scopes ({ &S::amp }),                   amp,                                    0 },
        { "output",            scopes ({ &S::output }),                output,                                 0 },
        { "amp and output",    scopes ({ &S::amp, &S::output }),       join ({ amp, output }),                 0 },
        { "global overlaps",   scopes ({ &S::global, &S::amp, &S::output }), join ({ amp, output }),           0 },
        { "everything",        scopes ({ &S::layers, &S::fx, &S::morph, &S::envelopes, &S::global, &S::amp, &S::output }),
                               join ({ layerIds(), fxIds(), morph, envelopeIds(), amp, output }),              9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelvaraProcessor p;
        HostLog log;
        // The listener is attached only around randomise, so traffic from construction is not
        // logged.
        p.addListener (&log);

        const auto before = normalisedValues (p);
        const int shapeVersion = p.shapeVersion;
        const int generation = p.stateGeneration;

        p.randomise (c.scopes);
        p.removeListener (&log);

        // Every write is begin, change, end on one parameter, nothing in between.
        ASSERT_EQ (log.events.size() % 3, 0u);
        juce::StringArray written;

        // Walks the log in steps of three: i is the begin, i + 1 the change and i + 2 the end.
        for (size_t i = 0; i < log.events.size(); i += 3)
        {
            const int index = log.events[i].index;
            EXPECT_EQ (log.events[i].kind, HostLog::begin);
            EXPECT_EQ (log.events[i + 1].kind, HostLog::change);
            EXPECT_EQ (log.events[i + 2].kind, HostLog::end);
            EXPECT_EQ (log.events[i + 1].index, index);
            EXPECT_EQ (log.events[i + 2].index, index);
            written.add (idAt (p, index));
        }

        // StringArray equality keeps order, so this checks both which parameters were written and
        // the order of the writes.
        EXPECT_EQ (written, c.writes);

        // Nothing outside the scope moved, not even without telling the host.
        const auto after = normalisedValues (p);

        // Every parameter outside the expected list must keep its exact normalised value. This
        // catches writes that skipped the host notification.
        for (int i = 0; i < (int) after.size(); ++i)
            if (! c.writes.contains (idAt (p, i)))
                EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << idAt (p, i);

        // Randomise moves shapes by raising shapeVersion but leaves stateGeneration alone, so it
        // is not treated as a restored state.
        EXPECT_EQ (p.shapeVersion.load(), shapeVersion + c.shapeWrites);
        EXPECT_EQ (p.stateGeneration.load(), generation);
    }
}

TEST (Randomiser, ValuesStayInsideTheirSpans)
{
    // Seven flags given by position, with the last two off. The untouched list below expects seven
    // parameters to survive 150 calls.
    const RandomScopes everything { true, true, true, true, true, false, false };
    // l4_pitch must come out exactly on one of these values, which is checked by counting it in
    // the set.
    const std::set<float> pitchSteps { -24.0f, -12.0f, -7.0f, -5.0f, 0.0f, 5.0f, 7.0f, 12.0f, 19.0f };

    // normalised chooses whether the span applies to the 0–1 host value or to the raw value in the
    // parameter's own units.
    struct Span { const char* id; bool normalised; float low, high; };
    const Span spans[] = {
        { "l3_level",    true,  0.5f,   1.0f },   { "l3_pos",     true,  0.0f,  1.0f },
        { "l3_scan",     false, -0.4f,  0.4f },   { "l3_spray",   true,  0.0f,  0.6f },
        { "l3_size",     true,  0.15f,  0.9f },   { "l3_density", true,  0.2f,  0.8f },
        { "l3_detune",   false, 0.0f,   4.0f },   { "l3_reverse", true,  0.0f,  1.0f },
        { "l3_width",    true,  0.0f,   1.0f },   { "l3_shape",   true,  0.0f,  0.7f },
        { "l2_fx2a",     true,  0.15f,  0.9f },   { "l2_fx2b",    true,  0.0f,  0.8f },
        { "l2_fx2mix",   true,  0.4f,   1.0f },   { "path_rate",  false, 0.03f, 1.0f },
        { "e5_depth",    false, -0.5f,  0.5f },   { "e5_time",    false, 0.3f,  10.0f },
        { "amp_a",       true,  0.0f,   0.6f },   { "amp_r",      true,  0.2f,  0.8f },
        { "rev_size",    true,  0.0f,   1.0f },   { "rev_damp",   true,  0.0f,  1.0f },
        { "rev_mix",     true,  0.0f,   0.6f },
    };

    VelvaraProcessor p;
    // Parameters that these scopes must never write. They are read before the loop and compared
    // after it.
    const float untouched[] = { raw (p, "voices"), raw (p, "master"), raw (p, "rev_width"), raw (p, "amp_d"),
                                raw (p, "amp_s"), raw (p, "morph_x"), raw (p, "l1_keytrack") };
    std::set<float> levels;

    for (int call = 0; call < 150; ++call)
    {
        // path_on is forced off before each call, so the check below shows that randomise turns
        // the path on every time.
        p.apvts.getParameter ("path_on")->setValueNotifyingHost (0.0f);
        p.randomise (everything);

        for (const auto& s : spans)
        {
            auto* parameter = p.apvts.getParameter (s.id);
            const float value = s.normalised ? parameter->getValue() : raw (p, s.id);
            // The tolerance is one ten-thousandth of the span. For e5_time, which runs from 0.3 to
            // 10, that is about 0.00097.
            const float slack = 1.0e-4f * (s.high - s.low);
            EXPECT_GE (value, s.low - slack) << s.id;
            EXPECT_LE (value, s.high + slack) << s.id;
        }

        EXPECT_EQ (pitchSteps.count (raw (p, "l4_pitch")), 1u) << raw (p, "l4_pitch");
        EXPECT_EQ (raw (p, "path_on"), 1.0f);
        // Collects raw l1_level values, so the test can check that 150 calls give more than 140
        // distinct results.
        levels.insert (raw (p, "l1_level"));
    }

    const float now[] = { raw (p, "voices"), raw (p, "master"), raw (p, "rev_width"), raw (p, "amp_d"),
                          raw (p, "amp_s"), raw (p, "morph_x"), raw (p, "l1_keytrack") };
    EXPECT_TRUE (std::equal (std::begin (now), std::end (now), std::begin (untouched)));

    // A fresh generator per call: the calls do not repeat one another.
    EXPECT_GT (levels.size(), 140u);
}

TEST (Randomiser, GatesKeepTheirShares)
{
    // Seven flags given by position. The counts below read layer, fx slot and envelope route
    // parameters, so the scope must write all of them.
    const RandomScopes scope { true, true, false, true, false, false, false };
    constexpr int calls = 300;
    // Each counter adds one for every parameter that lands exactly on 0.
    int scanZero = 0, detuneZero = 0, reverseZero = 0, pitchZero = 0, fxOff = 0, unrouted = 0;

    VelvaraProcessor p;

    for (int call = 0; call < calls; ++call)
    {
        p.randomise (scope);

        for (int layer = 0; layer < velvara::numLayers; ++layer)
        {
            scanZero    += raw (p, velvara::layerParamId (layer, "scan")) == 0.0f;
            detuneZero  += raw (p, velvara::layerParamId (layer, "detune")) == 0.0f;
            reverseZero += raw (p, velvara::layerParamId (layer, "reverse")) == 0.0f;
            pitchZero   += raw (p, velvara::layerParamId (layer, "pitch")) == 0.0f;

            for (int slot = 0; slot < 2; ++slot)
                fxOff += raw (p, velvara::fxParamId (layer, slot, "type")) == 0.0f;
        }

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            unrouted += raw (p, velvara::envParamId (e, "dest")) == 0.0f;
    }

    // Layer counts divide by 4 × calls, and fx and envelope counts by 8 × calls. The draws
    // therefore assume numLayers is four, with two fx slots each, and numEnvelopes is eight.
    struct Share { const char* name; int hits; int draws; double expected; };
    // Each share must fall within 0.07. For reverse, p = 0.5 over 1200 draws gives a standard
    // deviation of sqrt(0.25 / 1200) ≈ 0.0144, so 0.07 is about 4.9 of them.
    const Share shares[] = {
        { "scan 0",       scanZero,    4 * calls, 0.65 },
        { "detune 0",     detuneZero,  4 * calls, 0.70 },
        { "reverse 0",    reverseZero, 4 * calls, 0.50 },
        { "pitch 0",      pitchZero,   4 * calls, 1.0 / 3.0 },
        { "fx off",       fxOff,       8 * calls, 0.35 },
        { "unrouted",     unrouted,    8 * calls, 0.40 },
    };

    // About five standard deviations at these counts.
    for (const auto& s : shares)
        EXPECT_NEAR ((double) s.hits / s.draws, s.expected, 0.07) << s.name;
}

TEST (Randomiser, PathsAndStepShapes)
{
    VelvaraProcessor p;
    RandomScopes scope;
    // Only morph and envelopes are on, so each call redraws the path and all eight envelope
    // shapes.
    scope.morph = scope.envelopes = true;

    for (int call = 0; call < 100; ++call)
    {
        p.randomise (scope);

        const auto path = p.getMorphPath();
        // The morph path must have 3 to 10 points, each coordinate in [0, 1).
        EXPECT_GE (path.count, 3);
        EXPECT_LE (path.count, 10);

        for (int i = 0; i < path.count; ++i)
        {
            EXPECT_GE (path.points[(size_t) i].x, 0.0f);
            EXPECT_LT (path.points[(size_t) i].x, 1.0f);
            EXPECT_GE (path.points[(size_t) i].y, 0.0f);
            EXPECT_LT (path.points[(size_t) i].y, 1.0f);
        }

        for (int e = 0; e < velvara::numEnvelopes; ++e)
        {
            const auto shape = p.getEnvelopeShape (e);
            ASSERT_GE (shape.count, 3);
            ASSERT_LE (shape.count, 8);
            // Envelope shapes must have 3 to 8 points, start at x = 0, end at x = 1 and have
            // strictly rising x between. The count checks are ASSERTs so that points[count - 1] is
            // never read out of range.
            EXPECT_EQ (shape.points[0].x, 0.0f);
            EXPECT_EQ (shape.points[(size_t) shape.count - 1].x, 1.0f);

            for (int i = 1; i < shape.count; ++i)
                EXPECT_GT (shape.points[(size_t) i].x, shape.points[(size_t) i - 1].x);

            for (int i = 0; i < shape.count; ++i)
            {
                EXPECT_GE (shape.points[(size_t) i].y, 0.0f);
                EXPECT_LT (shape.points[(size_t) i].y, 1.0f);
            }
        }
    }
}

TEST (Randomiser, WritesGoThroughTheClampedGesture)
{
    VelvaraProcessor p;
    HostLog log;
    p.addListener (&log);

    // A value above 1 is clamped to the top of the normalised range and still written.
    velvara::setParameterClamped (p.apvts.getParameter ("master"), 1.7f);
    EXPECT_EQ (p.apvts.getParameter ("master")->getValue(), 1.0f);

    // setParameterReal takes a value in the parameter's own units. Here 7.004 must land on exactly
    // 7.
    velvara::setParameterReal (p, "l1_pitch", 7.004f);
    EXPECT_FLOAT_EQ (raw (p, "l1_pitch"), 7.0f);

    // A null parameter and an unknown id must be ignored without a gesture. That is why the log
    // holds six events: two triples from the two real writes.
    velvara::setParameterClamped (nullptr, 0.5f);
    velvara::setParameterReal (p, "no_such_parameter", 0.5f);
    p.removeListener (&log);

    ASSERT_EQ (log.events.size(), 6u);
    EXPECT_EQ (log.events[0].kind, HostLog::begin);
    EXPECT_EQ (log.events[2].kind, HostLog::end);
    EXPECT_EQ (log.events[3].kind, HostLog::begin);
    EXPECT_EQ (log.events[5].kind, HostLog::end);
}

/*
 * Checks when the processor tells a host that its project has changed, first through
 * ProjectChangeNotice alone and then through a whole processor. A notice's callback runs only from
 * the message loop after changed() returns, so each test makes its change, then pumps messages for
 * afterBurst so that any closing notice has time to go out before anything is counted. The
 * UserChanges and NoProjectChange suites share the Operation cases and a Bench. The prepare step
 * runs, and its notices drain, before a ProjectChangeLog starts counting, so only the operate step
 * is measured. User operations must cost exactly one notice; restores, program choices and saves
 * made by the host, and edits that change nothing, must cost none.
 */
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "processor/ProjectChangeNotice.h"
#include "processor/Randomiser.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/ChooseProgram.h"
#include "support/MessagePump.h"
#include "support/ProjectChangeLog.h"

using quorveltest::pumpMessages;
using quorveltest::pumpMessagesUntil;

namespace
{
    // Long enough for a burst to have ended and its last notice to have gone out.
    constexpr int afterBurst = velvara::ProjectChangeNotice::quietMs + 300;

    juce::MemoryBlock saveBlock (VelvaraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Members are built in declaration order, so the folder exists before sample names a file in
    // it. The constructor body then writes a 256-frame mono sine there before any operation runs.
    struct Bench
    {
        Bench()
        {
            EXPECT_TRUE (quorveltest::writeSine (sample, 1, 256, 44100.0, 440.0));
        }

        quorveltest::TempFolder files;
        juce::File sample = files.file ("tone.wav");
        VelvaraProcessor processor;
    };

    // A state unlike a fresh instance's in every part the host saves.
    juce::MemoryBlock differentState (const juce::File& sample)
    {
        // Each line changes a different part that the host saves: the program, a sample on layer
        // 2, one vary depth, the vary rate index and envelope 6's shape. A restore of this block
        // therefore replaces all of them at once.
        VelvaraProcessor other;
        quorveltest::chooseProgram (other, 3);
        other.loadSample (2, sample);
        other.varyModel.depth[1] = 0.25f;
        other.varyModel.rateIndex = 4;
        other.setEnvelopeShape (5, velvara::envelopeShapePoints (2));
        return saveBlock (other);
    }

    // Either step may be left empty. Both suites test prepare against nullptr and skip the drain
    // when it is empty.
    struct Operation
    {
        const char* name;
        std::function<void (Bench&)> prepare;   // done, and its notices gone, before the log starts
        std::function<void (Bench&)> operate;
    };

    std::ostream& operator<< (std::ostream& out, const Operation& o)   { return out << o.name; }

    // A case's name as a test name: its words run together.
    template <typename Case>
    std::string caseName (const ::testing::TestParamInfo<Case>& info)
    {
        // gtest accepts only letters, digits and underscores in parameter names. So the name is
        // split at spaces, commas and apostrophes, each word gets a capital first letter, and
        // every other character is dropped. For example, "a program the host chooses, made at
        // once" becomes "AProgramTheHostChoosesMadeAtOnce".
        std::string name;

        for (const auto word : juce::StringArray::fromTokens (info.param.name, " ,'", {}))
            if (word.isNotEmpty())
                name += (word.substring (0, 1).toUpperCase() + word.substring (1)).retainCharacters (
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();

        return name;
    }
}

//==============================================================================
// The rule on its own: one notice as a burst starts, one more as it ends if changes came after the
// first, none inside the call that made a change and none once the notice is gone.
struct BurstCase
{
    const char* name;
    int changes;        // per burst
    int spacingMs;      // message loop run between two changes (0: all in one turn)
    int bursts;         // separated by a quiet spell
    // This follows from the rule. With spacing 0, every change lands before the loop runs, so
    // nothing follows the first notice and a burst costs 1. With 4 ms spacing, the first notice
    // goes out mid-drag and the later steps earn the closing one, so each drag costs 2.
    int expected;
};

std::ostream& operator<< (std::ostream& out, const BurstCase& c)   { return out << c.name; }

class ProjectChangeBursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P (ProjectChangeBursts, CostOneNoticeAtTheStartAndOneAtTheEnd)
{
    const auto c = GetParam();
    int sent = 0;
    velvara::ProjectChangeNotice notice ([&] { ++sent; });

    for (int b = 0; b < c.bursts; ++b)
    {
        for (int i = 0; i < c.changes; ++i)
        {
            // Records the count before the call, to check that the callback never runs
            // synchronously inside changed().
            const int before = sent;
            notice.changed();
            EXPECT_EQ (sent, before) << "sent inside the call";

            if (c.spacingMs > 0)
                pumpMessages (c.spacingMs);
        }

        // Pumping past quietMs ends the burst, so the next outer iteration starts a fresh one.
        pumpMessages (afterBurst);
    }

    EXPECT_EQ (sent, c.expected);
}

// "two drags apart" is two bursts of the 2-notice drag, which gives 4. "three single changes
// apart" gives 3 because each lone change opens its own burst and nothing follows it.
INSTANTIATE_TEST_SUITE_P (Bursts, ProjectChangeBursts, ::testing::Values (
    BurstCase { "one change",                         1,  0, 1, 1 },
    BurstCase { "fifty changes in one call",         50,  0, 1, 1 },
    BurstCase { "a drag of a hundred steps",        100,  4, 1, 2 },
    BurstCase { "three single changes apart",         1,  0, 3, 3 },
    BurstCase { "two drags apart",                  100,  4, 2, 4 }), caseName<BurstCase>);

TEST (ProjectChangeNotice, IsSentFromTheMessageLoopAfterTheCall)
{
    int sent = 0;
    velvara::ProjectChangeNotice notice ([&] { ++sent; });

    notice.changed();
    EXPECT_EQ (sent, 0);
    // The notice comes through the message loop, so the test waits for it with a 1000 ms cap
    // instead of expecting it at once.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return sent == 1; }, 1000));
}

TEST (ProjectChangeNotice, NothingIsSentOnceItIsGone)
{
    int sent = 0;

    // Covers two cases. In the first, the notice is destroyed before its opening notice goes out.
    // In the second, it is destroyed after the opening notice while a later change still waits for
    // its closing one.
    for (const bool midBurst : { false, true })
    {
        auto notice = std::make_unique<velvara::ProjectChangeNotice> ([&] { ++sent; });
        notice->changed();

        if (midBurst)
        {
            // Waits for the opening notice, then makes a change that is owed a closing notice. 20
            // ms is shorter than the quiet spell, so that notice is still pending when sent is
            // reset and the object is destroyed.
            pumpMessagesUntil ([&] { return sent == 1; }, 1000);
            notice->changed();
            pumpMessages (20);
            sent = 0;
        }

        // The callback captures sent by reference, and the test expects destruction to drop
        // whatever callback was still pending.
        notice.reset();
        pumpMessages (afterBurst);
        EXPECT_EQ (sent, 0) << (midBurst ? "gone mid-burst" : "gone before the first notice");
    }
}

//==============================================================================
// Every change the user makes through the processor's own operations that the host saves but
// hears of through no parameter: the host is told once, from the message loop, after the call.
class UserChanges : public ::testing::TestWithParam<Operation> {};

TEST_P (UserChanges, TellTheHostOnceAfterTheCall)
{
    const auto& c = GetParam();
    Bench bench;

    // The prepare step's own notices are drained for afterBurst before the log attaches, so they
    // are not counted against operate.
    if (c.prepare != nullptr)
    {
        c.prepare (bench);
        pumpMessages (afterBurst);
    }

    quorveltest::ProjectChangeLog log (bench.processor);

    // during() marks the span of the call, so the log can tell notices that arrive inside it from
    // those that arrive after it.
    log.during ([&] { c.operate (bench); });

    // First waits up to 2000 ms for a notice. It then waits out the burst, so that a second,
    // trailing notice would also be seen and would fail the count of 1.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.notices > 0; }, 2000)) << "the host never heard of it";
    pumpMessages (afterBurst);
    EXPECT_EQ (log.notices, 1);
    EXPECT_EQ (log.insideTheCall, 0);
    EXPECT_EQ (log.offTheMessageThread, 0);
}

// Loading the same file again into the same layer counts as a change here, even though the file is
// unchanged.
INSTANTIATE_TEST_SUITE_P (Kinds, UserChanges, ::testing::Values (
    Operation { "a sample loaded", {}, [] (Bench& b) { EXPECT_TRUE (b.processor.loadSample (0, b.sample)); } },
    Operation { "the same sample loaded again",
                [] (Bench& b) { b.processor.loadSample (3, b.sample); },
                [] (Bench& b) { EXPECT_TRUE (b.processor.loadSample (3, b.sample)); } },
    Operation { "a sample cleared",
                [] (Bench& b) { b.processor.loadSample (1, b.sample); },
                [] (Bench& b) { b.processor.clearSample (1); } },
    Operation { "the morph path set", {}, [] (Bench& b) { b.processor.setMorphPath (velvara::pathShapePoints (1)); } },
    Operation { "envelope 1 set", {}, [] (Bench& b) { b.processor.setEnvelopeShape (0, velvara::envelopeShapePoints (3)); } },
    Operation { "envelope 8 set", {}, [] (Bench& b) { b.processor.setEnvelopeShape (7, velvara::envelopeShapePoints (0)); } },
    Operation { "a preset tree applied", {}, [] (Bench& b)
                {
                    // A tree given through applyState counts as a user change. A state given
                    // through setStateInformation in NoProjectChange does not.
                    VelvaraProcessor other;
                    b.processor.applyState (other.buildState());
                } },
    Operation { "a vary depth edited", {}, [] (Bench& b)
                {
                    // Writing varyModel directly tells nobody. The varyDepthsEdited call that
                    // follows is what must produce the notice.
                    b.processor.varyModel.depth[2] = 0.3f;
                    b.processor.varyDepthsEdited();
                } },
    Operation { "a program chosen in the editor", {}, [] (Bench& b) { b.processor.chooseProgram (3); } },
    Operation { "the morph path randomised", {}, [] (Bench& b) { b.processor.randomise (RandomScopes { .morph = true }); } },
    Operation { "the envelopes randomised", {}, [] (Bench& b) { b.processor.randomise (RandomScopes { .envelopes = true }); } },
    Operation { "everything randomised", {}, [] (Bench& b)
                {
                    // This call writes many parameters and every shape at once, yet the host must
                    // still hear of it exactly once.
                    b.processor.randomise (RandomScopes { .layers = true, .fx = true, .morph = true, .envelopes = true, .global = true });
                } }), caseName<Operation>);

//==============================================================================
// What the host makes happen (a state it restores, a program it chooses, a save), a fresh
// instance, and operations that leave the state as it was: no notice, even after the burst.
class NoProjectChange : public ::testing::TestWithParam<Operation> {};

TEST_P (NoProjectChange, TellsTheHostNothing)
{
    const auto& c = GetParam();
    Bench bench;

    if (c.prepare != nullptr)
    {
        c.prepare (bench);
        pumpMessages (afterBurst);
    }

    quorveltest::ProjectChangeLog log (bench.processor);

    // Runs without log.during, because here any notice counts as a failure, whether it arrives
    // inside the call or after it.
    c.operate (bench);
    pumpMessages (afterBurst);
    EXPECT_EQ (log.notices, 0);
}

// "a fresh instance" checks that construction alone leaves no notice pending.
INSTANTIATE_TEST_SUITE_P (Kinds, NoProjectChange, ::testing::Values (
    Operation { "a fresh instance", {}, [] (Bench&) {} },
    Operation { "a state the host restores", {}, [] (Bench& b)
                {
                    const auto block = differentState (b.sample);
                    b.processor.setStateInformation (block.getData(), (int) block.getSize());
                    // The sample on layer 2 shows that the restore took effect, so the missing
                    // notice is not explained by a restore that did nothing.
                    EXPECT_NE (b.processor.samples[2].load(), nullptr);
                } },
    Operation { "a state restored over the user's changes",
                [] (Bench& b) { b.processor.loadSample (0, b.sample); b.processor.setMorphPath (velvara::pathShapePoints (2)); },
                [] (Bench& b)
                {
                    // The sample and path set in prepare are overwritten by a fresh instance's
                    // state. The content really changes, but the host caused the change.
                    VelvaraProcessor fresh;
                    const auto block = saveBlock (fresh);
                    b.processor.setStateInformation (block.getData(), (int) block.getSize());
                } },
    Operation { "a program the host chooses, made at once", {}, [] (Bench& b) { quorveltest::chooseProgram (b.processor, 2); } },
    Operation { "a program the host chooses, made by the message loop", {}, [] (Bench& b)
                {
                    // The program is made later on the message loop, so the loop is pumped until
                    // the state text changes, with a 2000 ms cap.
                    const auto before = b.processor.buildState().toXmlString();
                    b.processor.setCurrentProgram (4);
                    EXPECT_TRUE (pumpMessagesUntil ([&] { return b.processor.buildState().toXmlString() != before; }, 2000));
                } },
    Operation { "a save", {}, [] (Bench& b) { saveBlock (b.processor); b.processor.buildState(); } },
    Operation { "a shape set to what it is", {}, [] (Bench& b)
                {
                    // Each shape is set to its own current value, which must not count as a
                    // change.
                    b.processor.setMorphPath (b.processor.getMorphPath());
                    b.processor.setEnvelopeShape (4, b.processor.getEnvelopeShape (4));
                } },
    Operation { "an empty layer cleared", {}, [] (Bench& b) { b.processor.clearSample (2); } },
    Operation { "a file that is no sample", {}, [] (Bench& b)
                {
                    // Text saved under a .wav name makes loadSample fail, so layer 0 keeps what it
                    // had.
                    b.files.file ("notes.wav").replaceWithText ("not audio");
                    EXPECT_FALSE (b.processor.loadSample (0, b.files.file ("notes.wav")));
                } },
    Operation { "a tree of another type", {}, [] (Bench& b) { b.processor.applyState (juce::ValueTree ("NOTES")); } }), caseName<Operation>);

#include <atomic>
#include <limits>
#include <thread>
#include "host/RobustHost.h"

using namespace quorveltest;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A value a host may send: anything in 0..1, and often exactly one of the ends.
    float fuzzValue (juce::Random& random)
    {
        const int pick = random.nextInt (10);
        return pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.nextFloat();
    }

    void setAll (juce::AudioPluginInstance& instance, juce::Random& random, int mode)
    {
        const auto& parameters = instance.getParameters();

        for (int i = 0; i < numInstrumentParameters; ++i)
            parameters[i]->setValueNotifyingHost (mode == 0 ? 0.0f : mode == 1 ? 1.0f : fuzzValue (random));
    }

    // A random note on or off (or nothing) somewhere in the next block.
    void playSomething (Player& player, juce::Random& random)
    {
        const int note = 36 + random.nextInt (48);
        const int offset = random.nextInt (blockSize);

        switch (random.nextInt (4))
        {
            case 0:  player.noteOn (note, 0.05f + 0.95f * random.nextFloat(), offset); break;
            case 1:  player.noteOff (note, offset); break;
            case 2:  player.queue (juce::MidiMessage::allNotesOff (1), offset); break;
            default: break;
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> playingInstrument (const LayerFiles& files)
    {
        auto instance = loadInstrument (rate, blockSize);

        if (instance != nullptr)
            loadLayers (*instance, files);

        return instance;
    }
}

// Between blocks: every parameter to a random value, to all zeros or to all ones, four hundred
// times, with notes coming and going.
TEST (ParameterFuzz, RandomAndExtremeValuesBetweenBlocks)
{
    LayerFiles files;
    auto instance = playingInstrument (files);
    ASSERT_NE (instance, nullptr);

    juce::Random random (20240611);
    Player player (*instance, blockSize);
    OutputStats stats;

    for (int round = 0; round < 400; ++round)
    {
        setAll (*instance, random, round % 7 == 3 ? 0 : round % 7 == 5 ? 1 : 2);

        for (int b = 0; b < 3; ++b)
        {
            playSomething (player, random);
            player.block (blockSize, stats);
        }
    }

    EXPECT_EQ (stats.nonFinite, 0) << stats;
    EXPECT_EQ (stats.subnormal, 0) << stats;
    EXPECT_LT (stats.peak, boundedPeak) << stats;
    EXPECT_GT (stats.peak, 0.01f) << "nothing sounded: " << stats;
}

// A host with a bug may send what is no normalised value at all: NaN, infinities, values outside
// 0..1. The instrument keeps playing finite audio, and sounds again once the values are sane.
TEST (ParameterFuzz, ValuesOutsideTheNormalisedRange)
{
    LayerFiles files;
    auto instance = playingInstrument (files);
    ASSERT_NE (instance, nullptr);

    const float insane[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -3.0f, 7.5f, 1.0e30f, -1.0e-30f };
    juce::Random random (3);
    Player player (*instance, blockSize);
    OutputStats stats, after;
    const auto& parameters = instance->getParameters();

    for (const float value : insane)
    {
        for (int i = 0; i < numInstrumentParameters; ++i)
            parameters[i]->setValueNotifyingHost (random.nextBool() ? value : fuzzValue (random));

        for (int b = 0; b < 20; ++b)
        {
            playSomething (player, random);
            player.block (blockSize, stats);
        }
    }

    // A program brings every parameter back: it plays as it should.
    ASSERT_TRUE (quorvel::host::selectProgram (*instance, 4));
    player.noteOn (60, 0.9f);
    player.run (samplesFor (0.5, rate), blockSize, after);

    EXPECT_EQ (stats.nonFinite + after.nonFinite, 0) << stats;
    EXPECT_EQ (stats.subnormal + after.subnormal, 0) << stats;
    EXPECT_LT (stats.peak, boundedPeak) << stats;
    EXPECT_GT (after.peak, 0.01f) << after;
}

// During blocks: one thread plays, another moves random parameters all the while, and the message
// thread hands the host's values to the plug-in's controller as a DAW's would.
TEST (ThreadsParameterFuzz, RandomValuesWhileTheAudioThreadPlays)
{
    LayerFiles files;
    auto instance = playingInstrument (files);
    ASSERT_NE (instance, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, changes { 0 };
    OutputStats stats;

    std::thread audio ([&]
    {
        juce::Random random (7);
        Player player (*instance, blockSize);

        while (running)
        {
            playSomething (player, random);
            player.block (1 + random.nextInt (blockSize), stats);
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (11);
        auto& parameters = instance->getParameters();

        while (running)
        {
            parameters[random.nextInt (numInstrumentParameters)]->setValueNotifyingHost (fuzzValue (random));
            ++changes;

            if (changes % 64 == 0)
                std::this_thread::yield();
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 2000;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    running = false;
    audio.join();
    automation.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (changes.load(), 1000);
    EXPECT_EQ (stats.nonFinite, 0) << stats;
    EXPECT_EQ (stats.subnormal, 0) << stats;
    EXPECT_LT (stats.peak, boundedPeak) << stats;
    EXPECT_GT (stats.peak, 0.01f) << "nothing sounded: " << stats;
}

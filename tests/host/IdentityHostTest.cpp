/*
 * Checks the built VST3 module's identity at three levels: the host's scan of the bundle, a loaded
 * instance's buses and MIDI flags, and the binary itself. The binary is examined twice. First its
 * exported dynamic symbols are listed with nm through a pipe. Then it is loaded with dlopen, and
 * the Module helper calls its entry points directly to read the factory's records and class IDs.
 * wordsOf turns a class ID's raw bytes back into four 32-bit words, so the expected IDs can be
 * compared as numbers.
 */
#include <cstdio>
#include <dlfcn.h>
#include "host/HostFixture.h"
#include "pluginterfaces/base/ipluginbase.h"

using namespace quorveltest;

TEST (Identity, HostSeesTheInstrument)
{
    auto types = quorvel::host::scan (builtBundle());
    // The bundle must yield exactly one description, which the fields below are then read from.
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Brisklane Quorvel");
    EXPECT_EQ (d.manufacturerName, "Brisklane Audio");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Instrument|Sampler");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Identity, OneStereoOutputBusAndNoInput)
{
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 8.0);
}

TEST (Identity, ModuleExportsOnlyTheVst3EntryPoints)
{
    // -D reads the dynamic symbol table and --defined-only drops the symbols the module imports,
    // so only what it exports is listed.
    const auto command = "nm -D --defined-only \"" + builtBinary().getFullPathName() + "\"";
    // pclose is the deleter, so the pipe is closed on every way out of the test, including a
    // failed ASSERT.
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.toRawUTF8(), "r"), pclose);
    ASSERT_NE (pipe, nullptr);

    juce::StringArray functions;
    char line[4096];

    while (fgets (line, sizeof (line), pipe.get()) != nullptr)
    {
        // A defined symbol's line has three fields: address, type letter and name. Type T marks a
        // symbol in the text section, so only exported functions are kept.
        auto tokens = juce::StringArray::fromTokens (juce::String (line).trim(), " ", {});
        if (tokens.size() == 3 && tokens[1] == "T")
            functions.add (tokens[2]);
    }

    // sort (false) is case-sensitive, which puts the names in the same order as the expected list.
    functions.sort (false);
    EXPECT_EQ (functions, juce::StringArray ({ "GetPluginFactory", "ModuleEntry", "ModuleExit" }));
}

namespace
{
    using namespace Steinberg;

    // The four 32-bit words of a class ID, read in the SDK's byte order for this platform.
    std::array<uint32, 4> wordsOf (const TUID id)
    {
        // Each byte goes through uint8 first, so a negative char cannot sign-extend into the upper
        // bits when it is widened.
        auto b = [&] (int i) { return (uint32) (uint8) id[i]; };
        auto be = [&] (int i) { return (b (i) << 24) | (b (i + 1) << 16) | (b (i + 2) << 8) | b (i + 3); };
       #if COM_COMPATIBLE
        // Here the first word is little-endian, and the second word's two 16-bit halves are each
        // little-endian. Bytes 01 02 03 04 at positions 4 to 7 give 0x02010403. The last two words
        // are big-endian in both layouts.
        const uint32 w1 = b (0) | (b (1) << 8) | (b (2) << 16) | (b (3) << 24);
        const uint32 w2 = ((b (4) | (b (5) << 8)) << 16) | b (6) | (b (7) << 8);
        return { w1, w2, be (8), be (12) };
       #else
        return { be (0), be (4), be (8), be (12) };
       #endif
    }

    // The constructor loads the module, calls ModuleEntry and fetches the factory. The destructor
    // undoes these in reverse. If dlopen fails, nothing else runs and every member keeps its
    // initial value.
    struct Module
    {
        Module()
        {
            // RTLD_NOW resolves every symbol at load, so an unresolved one fails here. RTLD_LOCAL
            // keeps the module's symbols out of the global namespace.
            handle = dlopen (builtBinary().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                return;

            if (auto entry = (bool (*) (void*)) dlsym (handle, "ModuleEntry"))
                entered = entry (handle);

            if (auto get = (IPluginFactory* (*)()) dlsym (handle, "GetPluginFactory"))
                factory = get();
        }

        // The factory is released first. ModuleExit is called only if ModuleEntry returned true,
        // and dlclose comes last.
        ~Module()
        {
            if (factory != nullptr)
                factory->release();

            if (entered)
                if (auto exit = (bool (*)()) dlsym (handle, "ModuleExit"))
                    exit();

            if (handle != nullptr)
                dlclose (handle);
        }

        void* handle = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
    };
}

TEST (Identity, FactoryRecordsAndClassIds)
{
    Module module;
    // If dlopen failed, dlerror's message explains why.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Brisklane Audio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    ASSERT_EQ (module.factory->countClasses(), 2);

    const TUID factory2Iid = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    IPluginFactory2* factory2 = nullptr;
    // A successful queryInterface hands back a counted reference, which is released at the end of
    // the test.
    ASSERT_EQ (module.factory->queryInterface (factory2Iid, (void**) &factory2), kResultOk);
    ASSERT_NE (factory2, nullptr);

    // Only the first two words differ between the two classes. The last eight bytes are shared and
    // are checked below both as words and as raw characters.
    struct Expected { const char* category; uint32 w1, w2; };
    const Expected classes[] = { { "Audio Module Class",         0xABCDEF01, 0x9182FAEB },
                                 { "Component Controller Class", 0xABCDEF01, 0x1234ABCD } };

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (classes[i].category);
        PClassInfo2 c {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), kResultOk);

        const auto words = wordsOf (c.cid);
        EXPECT_EQ (words[0], classes[i].w1);
        EXPECT_EQ (words[1], classes[i].w2);
        EXPECT_EQ (words[2], 0x486C766Eu); // "Hlvn"
        EXPECT_EQ (words[3], 0x566C7672u); // "Vlvr"
        // Reading the raw bytes checks the same eight bytes without going through the platform's
        // word order.
        EXPECT_EQ (std::string ((const char*) c.cid + 8, 8), "HlvnVlvr");

        EXPECT_EQ (c.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (c.category, classes[i].category);
        EXPECT_STREQ (c.name, "Brisklane Quorvel");
        EXPECT_EQ (c.classFlags, 2u);
        EXPECT_STREQ (c.subCategories, "Instrument|Sampler");
        EXPECT_STREQ (c.vendor, "Brisklane Audio");
        EXPECT_STREQ (c.version, "1.0.0");
        EXPECT_STREQ (c.sdkVersion, "VST 3.8.0");
    }

    factory2->release();
}

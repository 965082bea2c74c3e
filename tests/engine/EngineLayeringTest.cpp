#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// The engine sits at the bottom, on the platform layer only: the processor, the kit and the editor
// build on it, so none of its files may include theirs. Includes in quotes must name engine or
// platform headers; JUCE and the standard library come in angle brackets.
TEST (EngineLayering, IncludesNothingAboveTheEngine)
{
    const juce::File engine (juce::String (QUORVEL_SOURCE_DIR) + "/engine");
    ASSERT_TRUE (engine.isDirectory()) << engine.getFullPathName();

    const auto files = engine.findChildFiles (juce::File::findFiles, false, "*.h;*.cpp");
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::StringArray lines;
        file.readLines (lines);

        for (const auto& line : lines)
        {
            const auto trimmed = line.trim();

            if (! trimmed.startsWith ("#") || ! trimmed.contains ("include") || ! trimmed.contains ("\""))
                continue;

            const auto path = trimmed.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            EXPECT_TRUE (path.startsWith ("engine/") || path.startsWith ("platform/"))
                << file.getFileName() << ": " << trimmed;
        }
    }
}

#pragma once

#include <juce_core/juce_core.h>

namespace velvara::presets
{
    inline const juce::String fileExtension { "vlpreset" };

    // Item ids of the preset box: factory program i is i + 1, user file i is firstUserId + i, and the
    // load item comes last. User ids must stay below the load item's, which caps the listed files.
    constexpr int firstUserId = 1001;
    constexpr int loadItemId = 9000;
    constexpr int maxUserFiles = loadItemId - firstUserId;

    // Documents / Halvorn Sounds / Presets / Velvara. Not created here.
    juce::File userPresetFolder();

    // The preset files directly in the folder (regular files with the preset extension, in any
    // case, not hidden), sorted by name ignoring case with an exact tie-break, at most
    // maxUserFiles of them. Empty when the folder is missing.
    juce::Array<juce::File> listUserPresets (const juce::File& folder);
}

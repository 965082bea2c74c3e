#include <gtest/gtest.h>
#include "platform/Platform.h"

TEST (Platform, DocumentsFolderIsAlwaysAbsolute)
{
    const auto docs = velvara::platform::documentsFolder();
    EXPECT_TRUE (juce::File::isAbsolutePath (docs.getFullPathName())) << docs.getFullPathName();
}

TEST (Platform, PerformanceCounterMoves)
{
    const auto first = velvara::platform::performanceCounter32();
    juce::Thread::sleep (2);
    EXPECT_NE (velvara::platform::performanceCounter32(), first);
}

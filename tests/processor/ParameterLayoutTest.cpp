#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"

TEST (ParameterLayout, HoldsAll129Parameters)
{
    VelvaraProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 129);
}

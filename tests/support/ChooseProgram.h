#pragma once

#include "processor/VelvaraProcessor.h"

namespace quorveltest
{
    // Chooses a program as a host or the editor does, and has it made now, as the message thread
    // does a moment after the choice.
    inline void chooseProgram (VelvaraProcessor& processor, int program)
    {
        processor.setCurrentProgram (program);
        processor.makeRequestedProgram();
    }
}

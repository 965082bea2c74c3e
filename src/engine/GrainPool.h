#pragma once

namespace velvara
{
    // The 64 grain slots of one voice and layer.
    struct GrainPool
    {
    };
}

#pragma once

namespace velvara
{
    // One insert-effect slot holding all ten effect types.
    struct FxUnit
    {
    };
}

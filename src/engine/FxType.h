#pragma once

namespace velvara
{
    // Insert-effect types, in the order of every "l<n>_fx<k>type" choice.
    enum FxType
    {
        fxOff = 0, fxLowPass, fxHighPass, fxBandPass, fxNotch,
        fxDrive, fxFold, fxCrush, fxRingMod, fxDelay,
        numFxTypes
    };
}

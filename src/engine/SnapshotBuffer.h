#pragma once

namespace velvara
{
    // Lock-free triple buffer carrying engine snapshots from the audio thread to the editor.
    struct SnapshotBuffer
    {
    };
}

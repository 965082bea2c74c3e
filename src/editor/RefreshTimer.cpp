#include "editor/VelvaraEditor.h"

// The editor learns about the engine and the processor only by polling, every 16 ms.
void VelvaraEditor::timerCallback()
{
}

#include "editor/VelvaraEditor.h"

// The header's builder; its controls are placed in their own file once they exist.

void VelvaraEditor::layoutHeader()  {}

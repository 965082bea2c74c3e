/*
 * Shows the editor's warnings and OK/Cancel questions without blocking. When a handler is
 * installed, the message goes to it instead of a window. Otherwise a non-modal alert window is
 * shown and tied to the editor. Answers come back later through a callback.
 */
#include "editor/VelvaraEditor.h"

// Alerts never run a modal loop: the host's message thread must keep going while one is open.

void VelvaraEditor::showWarning (const juce::String& message)
{
    // A set handler alone takes the message, and no window opens.
    if (warningHandler != nullptr)
    {
        warningHandler (message);
        return;
    }

    // The null callback means that pressing OK runs nothing.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Velvara")
                                      .withMessage (message)
                                      .withButton (TRANS ("OK"))
                                      .withAssociatedComponent (this),
                                  static_cast<juce::ModalComponentManager::Callback*> (nullptr));
}

void VelvaraEditor::askOkCancel (const juce::String& message, std::function<void (bool)> answer)
{
    // The handler takes ownership of the answer callback and decides when to call it.
    if (questionHandler != nullptr)
    {
        questionHandler (message, std::move (answer));
        return;
    }

    // The editor may be gone by the time the user answers; the answer is then dropped.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle ("Velvara")
                                      .withMessage (message)
                                      .withButton (TRANS ("OK"))
                                      .withButton (TRANS ("Cancel"))
                                      .withAssociatedComponent (this),
                                  [safe = juce::Component::SafePointer<VelvaraEditor> (this),
                                   answer = std::move (answer)] (int result)
                                  {
                                      // An empty std::function would throw if called, hence the
                                      // check. A result of 1 counts as OK and gives true; any
                                      // other result, Cancel included, gives false.
                                      if (safe != nullptr && answer != nullptr)
                                          answer (result == 1);
                                  });
}

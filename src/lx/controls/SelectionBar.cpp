#include "lx/controls/SelectionBar.h"

namespace lx
{
    SelectionBar::SelectionBar (const layout::Selection& selection)
        : ChoiceButtons (selection.choices, false),
          choiceCount (selection.choices.size())
    {
        setSelected (selection.selected);

        ChoiceButtons::onClick = [this] (int index, bool)
        {
            if (onSelect)
                onSelect (index);
        };
    }

    SelectionBar::~SelectionBar()
    {
        // The base's buttons outlive this part of the object: nothing may reach onSelect from here on.
        onSelect = nullptr;
    }
}

/*
 * Walks the parent chain, letting the nearest component with a dark hint decide isOnDark.
 */
#include "lx/look/PropertyKeys.h"

namespace lx
{
    bool isOnDark (const juce::Component& component)
    {
        int offset = 0;

        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        {
            const auto& properties = c->getProperties();

            if (const auto* onDark = properties.getVarPointer (keys::onDark))
                return (bool) *onDark;

            if (c != &component)
                if (const auto* darkTop = properties.getVarPointer (keys::darkTop))
                    return (int) *darkTop + 1 >= offset + component.getHeight();

            // Summing each walked component's y gives, at an ancestor, the component's top in that
            // ancestor's coordinates.
            offset += c->getY();
        }

        return false;
    }
}

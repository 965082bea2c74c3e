#pragma once

#include <cstddef>

namespace velvara
{
    // The framework's XML parser descends once per element level on the calling thread's stack, so
    // a text nested a few thousand levels deep overflows it. A state tree is two levels deep (the
    // root and its children); this leaves room for children a later version may nest below them.
    constexpr int maxStateNesting = 16;

    // Whether the framework's parser can be given this text (up to numBytes or its first zero
    // byte) and descend at most maxDepth element levels. The text is walked the way the parser
    // walks it, without recursion, and must be a document in the plain form the framework writes:
    // elements, attributes in quotes, text, comments, CDATA, processing instructions, the five
    // named entities and character references. Anything else (a document type, another entity, a
    // stray quote, something left open) is refused, since the parser's reading of it could nest
    // deeper than a count sees.
    bool isShallowXml (const char* text, size_t numBytes, int maxDepth);
}

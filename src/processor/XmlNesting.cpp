/*
 * Decides, without recursion, whether a text can be handed to the framework's XML parser without
 * that parser descending more than a given number of element levels. Scanner is a cursor with one
 * step per construct (space and comments, names, entities, tags, element content), and each step
 * refuses anything outside the plain form it follows. isShallowXml drives these steps in a loop.
 * It reads a tag and counts a level down if the tag is not empty, then reads content until a
 * child's tag appears or a closing tag brings the count back up. The text ends at numBytes or at
 * its first zero byte, whichever comes first.
 */
#include "processor/XmlNesting.h"

#include <cstring>
#include <initializer_list>

namespace velvara
{
    namespace
    {
        // Only ASCII letters, digits and _ - : . count; a byte of 0x80 or above fails every range
        // whether char is signed or not, so names with non-ASCII bytes are refused.
        bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        bool isSpace (char c) noexcept
        {
            // A plain space or one of the control codes 9 to 13 (tab, line feed, vertical tab,
            // form feed, carriage return).
            return c == ' ' || (c >= 9 && c <= 13);
        }

        bool isDigit (char c) noexcept
        {
            return c >= '0' && c <= '9';
        }

        bool isHexDigit (char c) noexcept
        {
            return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        }

        char lower (char c) noexcept
        {
            // ASCII-only lowering, used so the entity names match whatever their case.
            return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
        }

        // A cursor over the text with the parser's steps. Every step returns false where the
        // parser would report an error, run out of text, or read on in a way not followed here.
        struct Scanner
        {
            // Only moves forward; each step checks atEnd, peek or startsWith before it moves past
            // a byte.
            const char* p;
            // One past the last byte read: either numBytes in or the first zero byte.
            const char* end;

            bool atEnd() const noexcept             { return p >= end; }
            // Gives 0 past the end, and no step accepts 0 as a marker or name character, so
            // looking ahead off the end fails instead of reading beyond it.
            char peek (size_t k = 0) const noexcept { return (size_t) (end - p) > k ? p[k] : 0; }

            bool startsWith (const char* s, bool ignoreCase = false) const noexcept
            {
                // When ignoreCase is set, only the text side is lowered, so s must already be
                // lower case; for example "AMP;" in the text matches "amp;".
                const auto n = std::strlen (s);

                if ((size_t) (end - p) < n)
                    return false;

                for (size_t i = 0; i < n; ++i)
                    if ((ignoreCase ? lower (p[i]) : p[i]) != s[i])
                        return false;

                return true;
            }

            bool skipPast (const char* marker) noexcept
            {
                // Moves one byte at a time; on success p sits just after the marker, and on
                // failure p is left at end.
                for (; ! atEnd(); ++p)
                {
                    if (startsWith (marker))
                    {
                        p += std::strlen (marker);
                        return true;
                    }
                }

                return false;
            }

            // White space, comments and processing instructions, as the parser skips them between
            // tokens; false when nothing follows them.
            bool skipSpaceAndComments() noexcept
            {
                for (;;)
                {
                    while (! atEnd() && isSpace (*p))
                        ++p;

                    if (atEnd())
                        return false;

                    // An unterminated comment or processing instruction makes the whole step fail,
                    // not just stop.
                    if (startsWith ("<!--"))
                    {
                        p += 4;

                        if (! skipPast ("-->"))
                            return false;
                    }
                    else if (startsWith ("<?"))
                    {
                        p += 2;

                        if (! skipPast ("?>"))
                            return false;
                    }
                    else
                    {
                        return true;
                    }
                }
            }

            bool name() noexcept
            {
                // True only if at least one name character was consumed.
                const auto* start = p;

                while (! atEnd() && isNameChar (*p))
                    ++p;

                return p != start;
            }

            // At '&': one of the five named entities or a character reference. Each stands for one
            // character, so none of them is ever read as markup.
            bool entity() noexcept
            {
                // Steps over the '&' the caller found.
                ++p;

                for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
                {
                    if (startsWith (named, true))
                    {
                        p += std::strlen (named);
                        return true;
                    }
                }

                if (peek() != '#')
                    return false;

                ++p;
                // Hex references may have up to 8 digits and decimal ones up to 12. A longer run
                // stops at the limit and then fails the ';' test, so a decimal reference with 13
                // digits is refused.
                const bool hex = peek() == 'x' || peek() == 'X';
                p += hex ? 1 : 0;
                const int maxDigits = hex ? 8 : 12;
                int digits = 0;

                while (digits < maxDigits && (hex ? isHexDigit (peek()) : isDigit (peek())))
                {
                    ++p;
                    ++digits;
                }

                // At least one digit and a closing ';' are required; "&#;" and "&#x;" fail.
                if (digits == 0 || peek() != ';')
                    return false;

                ++p;
                return true;
            }

            // At '<': the tag name and its attributes, up to and including '>' or '/>'.
            bool tag (bool& isEmpty) noexcept
            {
                // The name must follow '<' at once, so "< a>" is refused.
                ++p;

                if (! name())
                    return false;

                for (;;)
                {
                    // Space and comments between attributes are skipped the same way as between
                    // tokens.
                    if (! skipSpaceAndComments())
                        return false;

                    if (startsWith ("/>"))
                    {
                        p += 2;
                        isEmpty = true;
                        return true;
                    }

                    if (peek() == '>')
                    {
                        ++p;
                        isEmpty = false;
                        return true;
                    }

                    // An attribute is a name, optional space, '=', optional space and a quoted
                    // value; a bare name without a value is refused.
                    if (! name() || ! skipSpaceAndComments() || peek() != '=')
                        return false;

                    ++p;

                    if (! skipSpaceAndComments())
                        return false;

                    const char quote = peek();

                    if (quote != '"' && quote != '\'')
                        return false;

                    // The value runs to the matching quote, so the other quote character and '<'
                    // may appear inside it; each '&' must start a valid entity.
                    for (++p;;)
                    {
                        if (atEnd())
                            return false;

                        if (*p == quote)
                        {
                            ++p;
                            break;
                        }

                        if (*p == '&')
                        {
                            if (! entity())
                                return false;
                        }
                        else
                        {
                            ++p;
                        }
                    }
                }
            }

            // child leaves p on the child's '<' without consuming it; close means the closing tag
            // was consumed; refused ends the whole check with false.
            enum class Next { child, close, refused };

            // Inside an element: text, comments and CDATA up to the next child's tag or to the
            // element's closing tag, which is consumed.
            Next content() noexcept
            {
                for (;;)
                {
                    if (! skipSpaceAndComments())
                        return Next::refused;

                    if (peek() == '<')
                    {
                        // Everything up to the next '>' is consumed as the closing tag; its name
                        // is not compared with the open element.
                        if (peek (1) == '/')
                            return skipPast (">") ? Next::close : Next::refused;

                        if (startsWith ("<![CDATA["))
                        {
                            // A CDATA section is skipped whole, so a '<' inside it never counts as
                            // markup.
                            p += 9;

                            if (! skipPast ("]]>"))
                                return Next::refused;

                            continue;
                        }

                        // '<' followed by a name character starts a child; anything else here,
                        // such as "<!DOCTYPE" or "<<", is refused.
                        return isNameChar (peek (1)) ? Next::child : Next::refused;
                    }

                    // A run of text up to the next '<'; running out of text inside an element
                    // means something was left open.
                    while (peek() != '<')
                    {
                        if (atEnd())
                            return Next::refused;

                        if (*p == '&')
                        {
                            if (! entity())
                                return Next::refused;
                        }
                        else
                        {
                            ++p;
                        }
                    }
                }
            }
        };
    }

    bool isShallowXml (const char* text, size_t numBytes, int maxDepth)
    {
        if (text == nullptr)
            return false;

        // Finds the first zero byte within numBytes so the scan stops there.
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
        Scanner scan { text, zero != nullptr ? zero : text + numBytes };

        // After leading space, comments and processing instructions, the text must open an
        // element; a document type is refused.
        if (! scan.skipSpaceAndComments() || scan.startsWith ("<!DOCTYPE") || scan.peek() != '<')
            return false;

        // Elements open on the way down; the document is read once its outermost element closes
        // (the parser ignores what follows it).
        for (int depth = 0;;)
        {
            bool isEmpty = false;

            // The new level is checked before its tag is read. With maxDepth 2, a root and its
            // child pass, but a grandchild's tag is refused; with maxDepth 0 every text is
            // refused.
            if (depth + 1 > maxDepth || ! scan.tag (isEmpty))
                return false;

            // An empty-element tag leaves the depth unchanged, and an empty root element is the
            // whole document.
            if (! isEmpty)
                ++depth;
            else if (depth == 0)
                return true;

            // Consumes closing tags until a child's tag appears (back to the outer loop) or the
            // root closes.
            for (;;)
            {
                const auto next = scan.content();

                if (next == Scanner::Next::refused)
                    return false;

                if (next == Scanner::Next::child)
                    break;

                // Trace of "<a><b/></a>": a raises depth to 1, content reports a child, b is empty
                // so depth stays 1, content consumes "</a>", and depth 0 gives true.
                if (--depth == 0)
                    return true;
            }
        }
    }
}

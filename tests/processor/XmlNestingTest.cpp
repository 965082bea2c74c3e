/*
 * Checks that velvara::isShallowXml accepts exactly the XML texts it should, using a table of
 * named cases and a default limit of velvara::maxStateNesting. For every accepted case, the text
 * is also parsed with juce::parseXML, and the resulting element tree must be no deeper than that
 * limit. The parser's own depth therefore backs the checker's verdict. A second test serialises a
 * real processor state, with an extra nested child added, in both single-line and multi-line form.
 * It confirms the default limit and a limit of 3 pass while 2 fails.
 */
#include <gtest/gtest.h>

#include <string>
#include "processor/VelvaraProcessor.h"
#include "processor/XmlNesting.h"
#include "support/ChooseProgram.h"

using velvara::isShallowXml;

namespace
{
    // Concatenates n copies of s. Zero or a negative n gives an empty string, so repeat ("<a>",
    // 16) yields 16 opening tags.
    std::string repeat (const std::string& s, int n)
    {
        std::string out;

        for (int i = 0; i < n; ++i)
            out += s;

        return out;
    }

    // Passes the pointer and the byte count rather than a C string, so embedded zero bytes, as in
    // the zero_byte cases, reach the checker.
    bool shallow (const std::string& text, int maxDepth = velvara::maxStateNesting)
    {
        return isShallowXml (text.data(), text.size(), maxDepth);
    }

    struct NestingCase
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    // GoogleTest calls this to print a parameter in failure messages, so a failure shows the short
    // case name rather than the full text, which runs to 5000 repetitions in siblings_are_flat.
    void PrintTo (const NestingCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

class XmlNestingCases : public ::testing::TestWithParam<NestingCase> {};

// Whatever is accepted, the framework's parser reads into an element no deeper than allowed.
TEST_P (XmlNestingCases, AcceptsOnlyWhatTheParserReadsShallowly)
{
    const auto& c = GetParam();
    EXPECT_EQ (shallow (c.text), c.accepted);

    if (! c.accepted)
        return;

    // Only accepted texts get here; the parser must then produce a root element, otherwise the
    // checker accepted something the framework cannot read.
    const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
    ASSERT_NE (xml, nullptr);

    // Counts the root as 1 and skips text elements, which the framework stores as children. For
    // example, <PARAMS>text<PARAM/></PARAMS> gives PARAM 1 and PARAMS 2.
    std::function<int (const juce::XmlElement&)> depthOf = [&] (const juce::XmlElement& e)
    {
        int deepest = 0;

        for (auto* child : e.getChildIterator())
            if (! child->isTextElement())
                deepest = std::max (deepest, depthOf (*child));

        return 1 + deepest;
    };

    EXPECT_LE (depthOf (*xml), velvara::maxStateNesting);
}

// The table expects the default limit to admit 16 nested elements and reject 17, and an empty
// element at depth 17 counts as a level. The last argument names each instance after its case;
// GoogleTest allows only letters, digits and underscores there, hence the underscored names.
INSTANTIATE_TEST_SUITE_P (XmlNesting, XmlNestingCases, ::testing::Values (
    NestingCase { "empty_element",       "<PARAMS/>", true },
    NestingCase { "state_line",          header + "<PARAMS><PARAM id=\"master\" value=\"0.7\"/><SHAPES path=\"0.1,0.2\"/></PARAMS>", true },
    NestingCase { "preset_file_lines",   header + "\r\n\r\n<PARAMS>\r\n  <PARAM id=\"master\"\r\n         value=\"0.7\"/>\r\n</PARAMS>\r\n", true },
    NestingCase { "comments_and_pis",    "<!-- a --><?pi x?><PARAMS><!-- <b> --><PARAM <!-- c --> id='x'/><?y?></PARAMS>", true },
    NestingCase { "cdata_and_text",      "<PARAMS>text <![CDATA[<a><a><a>]]> more</PARAMS>", true },
    NestingCase { "entities",            "<PARAMS a=\"&amp;&QUOT;&apos;&lt;&gt;&#10;&#x41;\">&amp;&#13;&lt;a&gt;</PARAMS>", true },
    NestingCase { "markup_in_quotes",    "<PARAMS a=\"<b>\" b='</PARAMS>'><c/></PARAMS>", true },
    NestingCase { "sixteen_levels",      repeat ("<a>", 16) + repeat ("</a>", 16), true },
    NestingCase { "seventeen_levels",    repeat ("<a>", 17) + repeat ("</a>", 17), false },
    NestingCase { "seventeen_with_empty", repeat ("<a>", 16) + "<b/>" + repeat ("</a>", 16), false },
    NestingCase { "siblings_are_flat",   "<PARAMS>" + repeat ("<a><b/></a>", 5000) + "</PARAMS>", true },
    NestingCase { "text_after_the_root", "<PARAMS/>trailing <a><a><a>", true },
    NestingCase { "zero_byte_after",     std::string ("<PARAMS/>\0<a><a>", 16), true },
    NestingCase { "zero_byte_inside",    std::string ("<PARAMS>\0</PARAMS>", 18), false },
    NestingCase { "nothing",             "", false },
    NestingCase { "only_a_header",       header, false },
    NestingCase { "text_before_root",    "x<PARAMS/>", false },
    NestingCase { "left_open",           "<PARAMS><PARAM id=\"x\"/>", false },
    NestingCase { "cut_in_a_tag",        "<PARAMS><PARAM id=\"x", false },
    NestingCase { "close_without_end",   "<PARAMS></PARAMS", false },
    NestingCase { "doctype",             "<!DOCTYPE PARAMS [<!ENTITY e \"<a><a>\">]><PARAMS>&e;</PARAMS>", false },
    NestingCase { "unknown_entity",      "<PARAMS>&nbsp;</PARAMS>", false },
    NestingCase { "markup_entity",       "<PARAMS>&<a><a>;</PARAMS>", false },
    NestingCase { "long_reference",      "<PARAMS>&#1234567890123;</PARAMS>", false },
    NestingCase { "stray_quote",         "<PARAMS \"><a></a></PARAMS>", false },
    NestingCase { "unquoted_value",      "<PARAMS a=1></PARAMS>", false },
    NestingCase { "gap_after_bracket",   "< PARAMS/>", false },
    NestingCase { "unterminated_comment", "<PARAMS><!-- </PARAMS>", false },
    NestingCase { "unterminated_cdata",  "<PARAMS><![CDATA[ </PARAMS>", false },
    NestingCase { "non_ascii_name",      "<PAR\xc3\x84MS/>", false }
), [] (const ::testing::TestParamInfo<NestingCase>& info) { return std::string (info.param.name); });

// The instrument's own blocks and preset texts are always accepted, with room to spare.
TEST (XmlNesting, OwnStatesPass)
{
    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 8);
    auto tree = processor.buildState();
    juce::ValueTree future ("FUTURE");
    // The note holds quotes, angle brackets, an ampersand and a newline, so the serialiser must
    // escape them in an attribute, and the checker must read past those escapes.
    future.appendChild (juce::ValueTree ("DEEPER").setProperty ("note", "a \"quoted\" <text> & more\n", nullptr), nullptr);
    tree.appendChild (future, nullptr);

    // Both formats are tested because the multi-line output adds line breaks and indentation
    // between tags that the checker must skip.
    const auto line = tree.toXmlString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const auto lines = tree.toXmlString().toStdString();

    EXPECT_TRUE (shallow (line));
    EXPECT_TRUE (shallow (lines));
    // The appended chain is root, FUTURE, DEEPER, three elements deep. Accepting at 3 and
    // rejecting at 2 shows the limit is counted exactly and that the rest of the state is no
    // deeper.
    EXPECT_TRUE (shallow (line, 3));
    EXPECT_FALSE (shallow (line, 2));
}

/*
 * Checks name lookup from the document level down, null results for missing elements, and what a
 * failed Parse leaves behind. Every test parses literal text and then reads through Root or Child,
 * which must stay callable even when nothing was found or parsed.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

using platform::XmlDocument;

TEST(XmlDocument, FindsElementsByNameAndReadsTheirText) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse("<?xml version=\"1.0\"?>\n<result><ip>1.2.3.4</ip>"
                          "<country_code>D<b>E</b><![CDATA[!]]></country_code></result>",
                          error))
        << error;
    EXPECT_EQ(doc.Root().Name(), "result");
    // Text joins the element's own text, its descendants' text and CDATA in document order: "D",
    // "E" and "!" give "DE!".
    EXPECT_EQ(doc.Child("result").Child("country_code").Text(), "DE!");
    EXPECT_EQ(doc.Child("result").Child("ip").Text(), "1.2.3.4");
    // Missing elements are none all the way down, never a crash.
    EXPECT_TRUE(doc.Child("response").IsNull());
    EXPECT_TRUE(doc.Child("result").Child("country").Child("x").IsNull());
    EXPECT_EQ(doc.Child("response").Child("country_code").Text(), "");
    // Only the document's own top level counts, as with a root of another name.
    EXPECT_TRUE(doc.Child("country_code").IsNull());
}

TEST(XmlDocument, RejectsTextThatIsNotADocument) {
    for (const char* text : {"", "DE\n", "<result><country_code>DE</result>", "<a></b>",
                             "<!-- only a comment -->", "<result attr=\"x></result>"}) {
        SCOPED_TRACE(text);
        XmlDocument doc;
        std::string error;
        // A failure must return false, give a message and leave no partial tree.
        EXPECT_FALSE(doc.Parse(text, error));
        EXPECT_NE(error, "");
        EXPECT_TRUE(doc.Root().IsNull());
    }
}

TEST(XmlDocument, LoadsNothingADocumentTypeNames) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<result><country_code>&x;</country_code></result>",
                          error))
        << error;
    // Parsing succeeds despite the external entity; "root:" is a marker normally found in the
    // named file, so its absence shows the file was not read in.
    EXPECT_EQ(doc.Child("result").Child("country_code").Text().find("root:"), std::string::npos);
}

TEST(XmlDocument, ParsingAgainReplacesTheDocument) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse("<result/>", error));
    // The same object is reused, so the failed parse must also drop the earlier result element.
    EXPECT_FALSE(doc.Parse("<broken", error));
    EXPECT_TRUE(doc.Child("result").IsNull());
}

} // namespace

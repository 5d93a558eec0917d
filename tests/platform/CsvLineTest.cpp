// Splitting one comma-separated line, under each reader's rules.

#include "platform/CsvLine.h"

#include <gtest/gtest.h>

namespace {

using platform::CsvFault;
using platform::CsvRules;

struct Case {
    const char* line;
    CsvRules rules;
    CsvFault fault;
    // TooManyFields also leaves the field that broke the limit here: "a,b," with a limit of 2
    // gives three fields, the last one empty.
    QStringList fields; // on a fault, those read before it
};

// Blanks around a field are dropped, quoted or not, while those inside the quotes stay.
CsvRules Spaced() {
    CsvRules r;
    r.spacesAroundQuotes = true;
    return r;
}

// Refuses a quote inside an unquoted field, which the default rules keep as plain text.
CsvRules Strict(qsizetype maxFields) {
    CsvRules r;
    r.quoteOnlyWhole = true;
    r.maxFields = maxFields;
    return r;
}

TEST(CsvLineTest, SplitsUnderEachRule) {
    // A line has one field more than it has separating commas, so an empty line gives one empty
    // field and "a," gives two. A comma inside quotes separates nothing, and a doubled quote there
    // stands for one.
    const Case cases[] = {
        {"a,b,c", {}, CsvFault::None, {"a", "b", "c"}},
        {"", {}, CsvFault::None, {""}},
        {"a,", {}, CsvFault::None, {"a", ""}},
        {",", {}, CsvFault::None, {"", ""}},
        {"\"x,y\",\"say \"\"hi\"\"\",", {}, CsvFault::None, {"x,y", "say \"hi\"", ""}},
        {"\"\",b", {}, CsvFault::None, {"", "b"}},
        {" a , b ", {}, CsvFault::None, {" a ", " b "}},
        {"a\"b,c", {}, CsvFault::None, {"a\"b", "c"}},
        {" \"x\" ,b", {}, CsvFault::None, {" \"x\" ", "b"}},
        {"a,\"b", {}, CsvFault::NotClosed, {"a"}},
        {"\"b\"\"", {}, CsvFault::NotClosed, {}},
        {"\"b\"c,d", {}, CsvFault::TextAfterQuote, {}},
        {"\"b\" ,d", {}, CsvFault::TextAfterQuote, {}},
        {" \"x, y\" , b ", Spaced(), CsvFault::None, {"x, y", "b"}},
        {"\" x \"", Spaced(), CsvFault::None, {" x "}},
        {"\"x\" y", Spaced(), CsvFault::TextAfterQuote, {}},
        {"a\"b,c", Strict(0), CsvFault::QuoteInBareField, {}},
        {"a,b", Strict(2), CsvFault::None, {"a", "b"}},
        {"a,b,", Strict(2), CsvFault::TooManyFields, {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts filled to show that the splitter empties the list first, even when it fails
        // before finishing a field.
        QStringList fields{QStringLiteral("left over")};
        EXPECT_EQ(platform::SplitCsvLine(QString::fromUtf8(c.line), fields, c.rules), c.fault);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(CsvLineTest, AFieldWrittenIsReadBackWhole) {
    for (const char* text :
         {"東町", "", "a,b", "say \"hi\"", "\"", ",\",", "#1", " #1", "a#", " 東町", "東町\u3000"}) {
        SCOPED_TRACE(text);
        const QString name = QString::fromUtf8(text);
        QStringList fields;
        CsvRules strict;
        strict.quoteOnlyWhole = true;
        // The added ",x" shows that the written field ends where it should: a bare quote as the
        // name would open a quoted field and swallow the x.
        ASSERT_EQ(
            platform::SplitCsvLine(platform::CsvField(name) + QStringLiteral(",x"), fields, strict),
            CsvFault::None);
        EXPECT_EQ(fields, QStringList({name, QStringLiteral("x")}));
        // Also where unquoted fields are trimmed.
        CsvRules trimming;
        // Names that begin with a blank, such as " #1", come back whole here only if CsvField put
        // them in quotes.
        trimming.spacesAroundQuotes = true;
        ASSERT_EQ(platform::SplitCsvLine(platform::CsvField(name) + QStringLiteral(",x"), fields,
                                         trimming),
                  CsvFault::None);
        EXPECT_EQ(fields, QStringList({name, QStringLiteral("x")}));
    }
    // Never the start of a comment line.
    EXPECT_EQ(platform::CsvField(QStringLiteral("#1")), QStringLiteral("\"#1\""));
    // Quotes are needed for a # only at the start; further in, the text is written as it is.
    EXPECT_EQ(platform::CsvField(QStringLiteral("a#")), QStringLiteral("a#"));
}

} // namespace

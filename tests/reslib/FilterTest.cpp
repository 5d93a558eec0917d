/*
 * Checks, case by case, how QtFilterFromPairs turns NUL-separated pairs of description and
 * patterns into one filter text for Qt, including input that ends early or has an empty part.
 */
#include "dialogs/Dialogs.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// The pairs need a view with its own length; the other two texts hold no NUL and can be plain
// pointers.
struct FilterCase {
    const char* name;
    std::string_view pairs; // may hold NUL characters
    const char* expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, ConvertsPairsToToolkitFilter) {
    const FilterCase& c = GetParam();
    const QString pairs = QString::fromUtf8(c.pairs.data(), qsizetype(c.pairs.size()));
    EXPECT_EQ(dialogs::QtFilterFromPairs(pairs), QString::fromUtf8(c.expected));
}

// A description whose brackets already hold the same patterns stays as it is; otherwise the
// patterns are added in new brackets, with blanks for semicolons. Thus "*.wav;*.mid" becomes
// "(*.wav *.mid)". Two pairs are joined by ";;". The case names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FilterTest,
    ::testing::Values(
        // The toolkit splits patterns at blanks only, so these get their own.
        FilterCase{"SemicolonPatterns", "サウンドファイル(*.wav;*.mid)\0*.wav;*.mid\0\0"sv,
                   "サウンドファイル(*.wav;*.mid) (*.wav *.mid)"},
        FilterCase{"PluginFilterKeptAsItIs", "整理券プラグイン(*.4SP)\0*.4SP\0\0"sv,
                   "整理券プラグイン(*.4SP)"},
        FilterCase{"TwoPairs", "Waveサウンド(*.wav)\0*.wav\0MIDIサウンド(*.mid)\0*.mid\0\0"sv,
                   "Waveサウンド(*.wav);;MIDIサウンド(*.mid)"},
        FilterCase{"MissingFinalNul", "整理券プラグイン(*.4SP)\0*.4SP\0"sv,
                   "整理券プラグイン(*.4SP)"},
        FilterCase{"MissingBothClosingNuls", "整理券プラグイン(*.4SP)\0*.4SP"sv,
                   "整理券プラグイン(*.4SP)"},
        FilterCase{"Empty", ""sv, ""},
        FilterCase{"DescriptionWithoutPatterns", "すべてのファイル\0*.*\0\0"sv,
                   "すべてのファイル (*.*)"},
        // The description names more patterns than the pair holds.
        FilterCase{"DescriptionNamesOtherPatterns", "画像(*.bmp *.gif)\0*.bmp\0\0"sv,
                   "画像(*.bmp *.gif) (*.bmp)"},
        FilterCase{"EndsAtDoubledNul", "A(*.a)\0*.a\0\0B(*.b)\0*.b\0\0"sv, "A(*.a)"},
        FilterCase{"PairWithoutPatternSkipped", "A\0;\0B(*.b)\0*.b\0\0"sv, "B(*.b)"}),
    [](const ::testing::TestParamInfo<FilterCase>& p) { return p.param.name; });

} // namespace

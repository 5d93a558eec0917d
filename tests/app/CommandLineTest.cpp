/*
 * Checks what ParseCommandLine makes of a list of words: which options end up in runValues, which
 * fill fields of their own, and which are refused with an error. The words are given without a
 * program name. Parsing returns a fresh RunOptions, so the cases share no state.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {
QStringList Args(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* w : words) {
        list.append(QString::fromUtf8(w));
    }
    return list;
}
} // namespace

// Mixes "--name value" with "--name=value", and puts "-platform xcb" between them: it must raise
// no error and must not appear among the run values.
TEST(CommandLine, SettingsForOneRunAndTheRide) {
    const RunOptions o = ParseCommandLine(
        Args({"--scale", "1.5", "--fares=4", "-platform", "xcb", "--tickets", "pages", "--ride",
              "12", "--speed", "60", "--edit", "007", "--style", "both", "--dots=round"}));
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    const QList<QPair<QString, QString>> expected{{QStringLiteral("scale"), QStringLiteral("1.5")},
                                                  {QStringLiteral("fares"), QStringLiteral("4")},
                                                  {QStringLiteral("tickets"), QStringLiteral("pages")},
                                                  {QStringLiteral("style"), QStringLiteral("both")},
                                                  {QStringLiteral("dots"), QStringLiteral("round")}};
    // The lists are compared in order, so the settings must come out as they were typed.
    EXPECT_EQ(o.runValues, expected);
    EXPECT_EQ(o.rideRoute, QStringLiteral("12"));
    EXPECT_EQ(o.rideSpeed, 60.0);
    // The route is kept as text; as a number, "007" would lose its zeros.
    EXPECT_EQ(o.editRoute, QStringLiteral("007"));
}

TEST(CommandLine, LanguagesForOneRun) {
    const RunOptions o = ParseCommandLine(Args({"--languages", "ja,en,zh-Hans,zh-TW,ko"}));
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("languages"), QStringLiteral("ja,en,zh-Hans,zh-TW,ko")}};
    EXPECT_EQ(o.runValues, expected);
    // The whole message is compared, so a change to its wording or to the list of languages has to
    // be made here too.
    EXPECT_EQ(ParseCommandLine(Args({"--languages=fr"})).error.toStdString(),
              "--languages needs a list of ja, en, zh-Hans, zh-TW and ko: \"fr\" is not one of "
              "ja,en,zh-Hans,zh-TW,ko");
}

TEST(CommandLine, AMissingOrBadValueIsAnError) {
    EXPECT_FALSE(ParseCommandLine(Args({"--scale"})).error.isEmpty());
    EXPECT_FALSE(ParseCommandLine(Args({"--speed", "fast"})).error.isEmpty());
    EXPECT_FALSE(ParseCommandLine(Args({"--speed", "-1"})).error.isEmpty());
    // A setting the program would silently read as its default is refused.
    for (const char* bad : {"--fares=5", "--tickets=foo", "--scale=0", "--scale=x",
                            "--languages=ja,fr", "--languages=", "--style=round", "--dots=oval"})
        EXPECT_FALSE(ParseCommandLine(Args({bad})).error.isEmpty()) << bad;
    // The ride offers only its own speeds, and a route is what the console takes.
    EXPECT_FALSE(ParseCommandLine(Args({"--speed", "3"})).error.isEmpty());
    // Six digits are too many and a letter is not allowed, while "12" and "007" pass above.
    EXPECT_FALSE(ParseCommandLine(Args({"--ride", "123456"})).error.isEmpty());
    EXPECT_FALSE(ParseCommandLine(Args({"--ride", "1a"})).error.isEmpty());
    EXPECT_FALSE(ParseCommandLine(Args({"--edit", "123456"})).error.isEmpty());
    EXPECT_TRUE(ParseCommandLine(Args({"--help"})).help);
}

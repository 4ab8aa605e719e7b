// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Expression.h"

#include "CoreTestSupport.h"
#include "play/PlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace talewright::play {
namespace {

// Expected result for division of a non-zero number by zero, as in the DivideByZero and
// NegativeByZero cases.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Expected result when text that is not a number is used in arithmetic, or an operand is missing.
// Cases compare it through SameValue rather than ==, since NaN never equals itself under ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "яблоко", "меч", "кладенец" in Windows-1251.
const std::string kApple = "\xFF\xE1\xEB\xEE\xEA\xEE";
// Holds 7 and kTreasure holds 2 in Game(), so joining the names with a hyphen must give 7 - 2 = 5
// if the hyphen is read as subtraction.
const std::string kSword = "\xEC\xE5\xF7";
const std::string kTreasure = "\xEA\xEB\xE0\xE4\xE5\xED\xE5\xF6";

// The variables every table below reads, by folded name.
FakeVariables Game()
{
    // Keys are already folded and trimmed, so a differently cased or padded name in an expression
    // only finds its value if the expression folds it the same way. The keys "\"q\"" and "'zero'"
    // carry their quote marks: a quoted literal whose whole text names a variable with a value of
    // 9 gives 9, while the one holding 0 is treated like an unset name and the literal stays text.
    return FakeVariables{
        {"one", Num(1)},         {"two", Num(2)},     {"three", Num(3)},   {"a", Num(5)},       {"zero", Num(0)},
        {"half", Num(0.5)},      {"yes", Bool(true)}, {"no", Bool(false)}, {"s", Str("Hello")}, {"t", Str("5")},
        {"empty", Str("")},      {"my var", Num(4)},  {kApple, Num(2)},    {kSword, Num(7)},    {kTreasure, Num(2)},
        {"item2", Str("sword")}, {"i", Num(2)},       {"\"q\"", Num(9)},   {"'zero'", Num(0)},
    };
}

// One table row: name becomes the gtest case name through CaseName, text is the expression source
// and expected the Value it must produce.
struct ExpressionCase {
    const char* name;
    std::string text;
    Value expected;
};

class ExpressionTest : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTest, GivesItsValue)
{
    // Each run gets a fresh Game() table, so reads from one case never leak into another.
    const ExpressionCase& c = GetParam();
    FakeVariables variables = Game();
    // The one-shot Evaluate and the compiled form must agree; the source is streamed so a failing
    // row shows its text.
    EXPECT_TRUE(SameValue(Evaluate(c.text, variables), c.expected)) << c.text;
    // A compiled expression gives the same value every time it runs.
    const Expression compiled = Expression::Compile(c.text);
    // Evaluating the same compiled Expression twice checks that running it leaves no state behind
    // that would change a later result.
    EXPECT_TRUE(SameValue(compiled.Evaluate(variables), c.expected)) << c.text;
    EXPECT_TRUE(SameValue(compiled.Evaluate(variables), c.expected)) << c.text;
}

// Rows on how the text is cut into names, strings and operators. Names may hold single spaces, so
// "my  var" with two spaces is a different, unset name: 0 + 1 = 1. Operator words are recognised
// only in lower case: "NOT 0" and "0 Or 1" read the capital word as part of a name. "<>" is read
// as one symbol before "<", while "=>" is not one symbol and gives false. A lone "!" joins the
// name "!one", which is unset, so the result is 0. Empty or blank text gives the undefined
// Value().
INSTANTIATE_TEST_SUITE_P(Tokenizing, ExpressionTest,
                         testing::Values(ExpressionCase{"NameWithSpace", "my var + 1", Num(5)},
                                         ExpressionCase{"NameWithTwoSpacesIsAnother", "my  var + 1", Num(1)},
                                         ExpressionCase{"NameCaseBlind", "MY VAR", Num(4)},
                                         ExpressionCase{"CyrillicNameCaseBlind", "\xDF\xC1\xCB\xCE\xCA\xCE", Num(2)},
                                         ExpressionCase{"NoSpacesNeeded", "a*2+1", Num(11)},
                                         ExpressionCase{"StringKeepsOperators", "\"a-b\"", Str("a-b")},
                                         ExpressionCase{"SingleQuotedString", "'x + y'", Str("x + y")},
                                         ExpressionCase{"StringKeepsBlanks", "\" x \"", Str(" x ")},
                                         ExpressionCase{"EmptyStringAlone", "\"\"", Str("")},
                                         ExpressionCase{"EmptyStringBeforePlusMisread", "\"\" + \"y\"", Num(0)},
                                         ExpressionCase{"HyphenatedNameIsSubtraction", kSword + "-" + kTreasure,
                                                        Num(5)},
                                         ExpressionCase{"WordsInAnyCaseAreCut", "1 AND 1", Num(1)},
                                         ExpressionCase{"CapitalNotIsAVariable", "NOT 0", Num(0)},
                                         ExpressionCase{"CapitalOrIsAVariable", "0 Or 1", Num(1)},
                                         ExpressionCase{"AndNeedsItsSpaces", "one and(two)", Num(2)},
                                         ExpressionCase{"NotAfterAnd", "1 and not 0", Bool(true)},
                                         ExpressionCase{"NotAfterParenthesis", "(not 0)", Bool(true)},
                                         ExpressionCase{"NotBeforeParenthesis", "not(one)", Bool(false)},
                                         ExpressionCase{"BothNotsCut", "1 and not not 0", Bool(false)},
                                         ExpressionCase{"SymbolsLongestFirst", "1<>2", Bool(true)},
                                         ExpressionCase{"LessThanThenEquals", "2<=2", Bool(true)},
                                         ExpressionCase{"EqualsThenGreater", "2=>1", Bool(false)},
                                         ExpressionCase{"LoneBangIsPartOfAName", "!one", Num(0)},
                                         ExpressionCase{"Empty", "", Value()}, ExpressionCase{"Blank", "   ", Value()}),
                         CaseName<ExpressionCase>);

// Rows on how a word is classed as a number, a name or a string. A comma is a decimal point only
// once: "2,5" is 2.5 but "2,5,1" is 0. A minus directly before a number literal makes it negative,
// but "-a" and a minus after "(" are binary minus with no left side, giving NaN. A number followed
// by a name is an at-least test: "2 " + kApple is true because that variable holds 2, "3 " +
// kApple is false, and "5 t" is true since t holds the text "5". Inside quotes, '2 x' stays text.
INSTANTIATE_TEST_SUITE_P(
    Classification, ExpressionTest,
    testing::Values(
        ExpressionCase{"DecimalComma", "2,5", Num(2.5)}, ExpressionCase{"OnlyFirstComma", "2,5,1", Num(0)},
        ExpressionCase{"SpacedThousands", "1 000", Num(1000)}, ExpressionCase{"LeadingZeros", "007", Num(7)},
        ExpressionCase{"Exponent", "1e3", Num(1000)}, ExpressionCase{"HexPassesButIsZero", "0x10", Num(0)},
        ExpressionCase{"UnaryMinus", "-5", Num(-5)}, ExpressionCase{"MinusMinus", "3--2", Num(5)},
        ExpressionCase{"MinusAfterTimes", "a*-1", Num(-5)}, ExpressionCase{"MinusDecimalComma", "-2,5", Num(-2.5)},
        ExpressionCase{"MinusBeforeNameIsNaN", "-a", Num(kNaN)},
        ExpressionCase{"MinusAfterParenthesisIsBinary", "(-5)", Num(kNaN)},
        ExpressionCase{"MinusInsideGroupIsNaN", "2*(-3)", Num(kNaN)}, ExpressionCase{"MinusAtTheEnd", "-", Num(kNaN)},
        ExpressionCase{"MinusAfterNot", "not -1", Bool(true)}, ExpressionCase{"UnsetIsZero", "nothing", Num(0)},
        ExpressionCase{"QuotedSetVariableWins", "\"q\"", Num(9)},
        ExpressionCase{"QuotedZeroVariableIsText", "'zero'", Str("zero")},
        ExpressionCase{"QuoteMarksMixed", "\"a'", Str("a")}, ExpressionCase{"LoneQuote", "\"", Str("")},
        ExpressionCase{"AtLeastHeld", "2 " + kApple, Bool(true)},
        ExpressionCase{"AtLeastNotHeld", "3 " + kApple, Bool(false)},
        ExpressionCase{"AtLeastNameTrimmed", "1   " + kApple, Bool(true)},
        ExpressionCase{"AtLeastInProse", "1 costs 5", Bool(false)},
        ExpressionCase{"AtLeastZeroOfUnset", "0 nothing", Bool(true)},
        ExpressionCase{"AtLeastOfNumericText", "5 t", Bool(true)},
        ExpressionCase{"NumericFirstWordOfQuoted", "'2 x'", Str("2 x")}),
    CaseName<ExpressionCase>);

// Rows pinning operator binding. "not" binds tighter than "=" and "*": "not zero = 5" is (not 0) =
// 5, that is true = 5, false; "not zero * 3" is true * 3 = 3. Relational operators bind before
// equality: "one = three < two" is 1 = (3 < 2), false. Equality runs left to right: (1 = 1) = 1 is
// true = 1, true. An unclosed "(" is closed at the end, a stray ")" is skipped, and ")" or "()"
// alone gives undefined.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExpressionTest,
    testing::Values(
        ExpressionCase{"TimesBeforePlus", "2+3*4", Num(14)}, ExpressionCase{"Group", "(2+3)*4", Num(20)},
        ExpressionCase{"MinusLeftToRight", "10-2-3", Num(5)}, ExpressionCase{"DivideLeftToRight", "8/2/2", Num(2)},
        ExpressionCase{"TimesAndDivideEqual", "6/3*2", Num(4)}, ExpressionCase{"PlusAndMinusEqual", "1-2+3", Num(2)},
        ExpressionCase{"NotBeforeEquality", "not zero = 5", Bool(false)},
        ExpressionCase{"NotOfGroup", "not (zero = 5)", Bool(true)},
        ExpressionCase{"NotBeforeTimes", "not zero * 3", Num(3)},
        ExpressionCase{"NotNotIsNot", "not not one", Bool(false)},
        ExpressionCase{"RelationalBeforeEquality", "one = three < two", Bool(false)},
        ExpressionCase{"EqualityLeftToRight", "1 = 1 = 1", Bool(true)},
        ExpressionCase{"AndBeforeOr", "1 or 0 and 0", Bool(true)},
        ExpressionCase{"SymbolsLikeWords", "1 || 0 && 0", Bool(true)},
        ExpressionCase{"ComparisonBeforeAnd", "1 < 2 and 3 > 2", Bool(true)},
        ExpressionCase{"PlusBeforeComparison", "1 + 1 < 3", Bool(true)},
        ExpressionCase{"MissingCloseIsHarmless", "(1+2", Num(3)},
        ExpressionCase{"MissingCloseNested", "((1+2)*3", Num(9)}, ExpressionCase{"StrayCloseAtTheEnd", "1+2)", Num(3)},
        ExpressionCase{"StrayCloseInside", "1)+2", Num(3)}, ExpressionCase{"StrayCloseAlone", ")", Value()},
        ExpressionCase{"EmptyGroup", "()", Value()},
        ExpressionCase{"DeepGroups", "((((((((((((((((((((1+1))))))))))))))))))))", Num(2)}),
    CaseName<ExpressionCase>);

// Rows on what each operator does with each kind of value. "+" concatenates once either side is
// text, working left to right: "x"+1+2 is "x1"+2, "x12", but 1+2+"x" is 3+"x", "3x", and even
// "5"+2 gives "52". Numbers join text in their shortest round-trip form and booleans as
// "true"/"false", while in arithmetic true counts 1. "=" and "<>" ignore case and compare text
// with numbers by value; "==" matches the left text against a wildcard pattern on the right only.
// Two texts order by character and by case, so "10" < "9"; the Unicode row holds bytes whose raw
// byte order would give the opposite result. Text that is not a number becomes NaN, and every
// ordering with NaN is false.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTest,
    testing::Values(
        ExpressionCase{"Add", "1+2", Num(3)}, ExpressionCase{"TextThenNumbers", "\"x\"+1+2", Str("x12")},
        ExpressionCase{"NumbersThenText", "1+2+\"x\"", Str("3x")},
        ExpressionCase{"NumericTextConcatenates", "\"5\"+2", Str("52")},
        ExpressionCase{"ShortestDigitsInText", "\"v\"+(0.1+0.2)", Str("v0.30000000000000004")},
        ExpressionCase{"VariableText", "s+\"!\"", Str("Hello!")},
        ExpressionCase{"BooleanInText", "s+yes", Str("Hellotrue")}, ExpressionCase{"BooleanCountsOne", "yes+1", Num(2)},
        ExpressionCase{"MinusOfText", "t-1", Num(4)}, ExpressionCase{"TimesOfWord", "s*2", Num(kNaN)},
        ExpressionCase{"Divide", "7/2", Num(3.5)}, ExpressionCase{"DivideByZero", "1/0", Num(kInf)},
        ExpressionCase{"NegativeByZero", "-1/0", Num(-kInf)}, ExpressionCase{"ZeroByZero", "0/0", Num(kNaN)},
        ExpressionCase{"MissingRight", "5 +", Num(kNaN)},
        ExpressionCase{"MissingLeftText", "+ s", Str("undefinedHello")},
        ExpressionCase{"EqualIgnoresCase", "\"abc\"=\"ABC\"", Bool(true)},
        ExpressionCase{"EqualIgnoresCyrillicCase", "\"\xCF\xD0\xC8\"=\"\xEF\xF0\xE8\"", Bool(true)},
        ExpressionCase{"TextEqualsNumber", "\"5\"=5", Bool(true)},
        ExpressionCase{"UnsetEqualsEmptyText", "nothing=\"\"", Bool(true)},
        ExpressionCase{"TrueEqualsOne", "yes=1", Bool(true)}, ExpressionCase{"NotEqualArrows", "1<>2", Bool(true)},
        ExpressionCase{"NotEqualIgnoresCase", "\"a\"!=\"A\"", Bool(false)},
        ExpressionCase{"WildcardStar", "\"abc\"==\"A*\"", Bool(true)},
        ExpressionCase{"WildcardQuestion", "\"abc\"==\"a?c\"", Bool(true)},
        ExpressionCase{"WildcardWholeText", "\"abc\"==\"ab\"", Bool(false)},
        ExpressionCase{"WildcardOnlyOnTheRight", "\"a*\"==\"abc\"", Bool(false)},
        ExpressionCase{"DoubleEqualsOnNumbers", "\"5\"==5", Bool(true)},
        ExpressionCase{"TextOrderByCharacter", "\"10\"<\"9\"", Bool(true)},
        ExpressionCase{"TextOrderCaseSensitive", "\"B\">\"a\"", Bool(false)},
        ExpressionCase{"TextOrderByUnicode", "\"\xB8\">\"\xFF\"", Bool(true)},
        ExpressionCase{"TextOrderOrEqual", "\"ab\"<=\"ab\"", Bool(true)},
        ExpressionCase{"TextAgainstNumberIsNumeric", "\"10\">9", Bool(true)},
        ExpressionCase{"NaNNeverOrdered", "s<1", Bool(false)},
        ExpressionCase{"NaNNeverOrderedEither", "s>=1", Bool(false)},
        ExpressionCase{"LessOrEqual", "2<=1", Bool(false)}, ExpressionCase{"GreaterOrEqual", "2>=2", Bool(true)},
        ExpressionCase{"AndOfNumbers", "2 and 3", Bool(true)}, ExpressionCase{"AndOfNegative", "1 and -1", Bool(false)},
        ExpressionCase{"OrOfFractions", "0 or half", Bool(true)},
        ExpressionCase{"AndOfNumericText", "t and yes", Bool(true)}, ExpressionCase{"AndOfWord", "s && 1", Bool(false)},
        ExpressionCase{"Not", "not 1", Bool(false)}, ExpressionCase{"NotOfNaN", "not s", Bool(true)},
        ExpressionCase{"NotOfNothing", "not", Bool(true)},
        ExpressionCase{"ComparisonInText", "\"r\"+(a>2)", Str("rtrue")},
        ExpressionCase{"NestedNameValue", "item2", Str("sword")}),
    CaseName<ExpressionCase>);

TEST(ExpressionReadingTest, ReadsFoldedTrimmedNamesOnce)
{
    // The Game() table records each name it is asked for in reads, which the second check
    // inspects.
    FakeVariables variables = Game();
    // Leading and trailing blanks and mixed case must all be folded away before lookup: 4 + 2 = 6,
    // then + "Hello" gives "6Hello", then + 5 gives "6Hello5".
    const Expression expression = Expression::Compile(" My Var +\xDF\xC1\xCB\xCE\xCA\xCE + s + A ");
    EXPECT_TRUE(SameValue(expression.Evaluate(variables), Str("6Hello5")));
    // The string hands the evaluation over midway; no name is read twice for it.
    EXPECT_EQ(variables.reads, (std::vector<std::string>{"my var", kApple, "s", "a"}));
}

TEST(ExpressionReadingTest, CompiledExpressionReadsCurrentValues)
{
    // Starts empty, so "a" is unset on the first run and reads as 0.
    FakeVariables variables;
    const Expression expression = Expression::Compile("a + 1");
    // 0 + 1 = 1; after "a" is set, the same compiled Expression must see 41 + 1 = 42, and with
    // text in "a" the "+" becomes concatenation, "x1".
    EXPECT_TRUE(SameValue(expression.Evaluate(variables), Num(1)));
    variables.Set("a", Num(41));
    EXPECT_TRUE(SameValue(expression.Evaluate(variables), Num(42)));
    variables.Set("a", Str("x"));
    EXPECT_TRUE(SameValue(expression.Evaluate(variables), Str("x1")));
}

TEST(ExpressionReadingTest, DefaultExpressionIsUndefined)
{
    FakeVariables variables;
    // A default-constructed Expression has nothing to run and gives the undefined Value().
    EXPECT_TRUE(SameValue(Expression().Evaluate(variables), Value()));
    Expression moved = Expression::Compile("2*3");
    Expression target;
    // Move assignment must carry the compiled program over, so target then gives 2 * 3 = 6.
    target = std::move(moved);
    EXPECT_TRUE(SameValue(target.Evaluate(variables), Num(6)));
}

TEST(ExpressionReadingTest, LongExpressionsKeepEveryValue)
{
    // More values waiting at once than the evaluation keeps in place.
    std::string text = "1";
    // Each pass wraps the text as 1+(...), so after 40 passes there are 41 ones nested 40 deep and
    // the sum is 41.
    for (int i = 0; i < 40; ++i)
        text = "1+(" + text + ")";
    std::string strings = "\"a\"";
    // Same nesting with text: 41 copies of "a" concatenated, checking that held strings survive as
    // well as numbers.
    for (int i = 0; i < 40; ++i)
        strings = "\"a\"+(" + strings + ")";
    FakeVariables variables;
    EXPECT_TRUE(SameValue(Evaluate(text, variables), Num(41)));
    EXPECT_TRUE(SameValue(Evaluate(strings, variables), Str(std::string(41, 'a'))));
}

TEST(ExpressionReadingTest, AnyBytesNeverThrow)
{
    // Every short text over the characters that matter to the grammar compiles and evaluates.
    const std::string alphabet = "1a-(+)\" n*=<>";
    FakeVariables variables = Game();
    std::size_t evaluated = 0;
    // Four nested loops give every four-character text over the alphabet, 13^4 = 28561 texts in
    // all.
    for (std::size_t a = 0; a < alphabet.size(); ++a)
        for (std::size_t b = 0; b < alphabet.size(); ++b)
            for (std::size_t c = 0; c < alphabet.size(); ++c)
                for (std::size_t d = 0; d < alphabet.size(); ++d) {
                    const std::string text{alphabet[a], alphabet[b], alphabet[c], alphabet[d]};
                    EXPECT_NO_THROW(Evaluate(text, variables)) << text;
                    ++evaluated;
                }
    // Confirms the loops really visited every combination, so a shortened loop cannot pass
    // unnoticed.
    EXPECT_EQ(evaluated, alphabet.size() * alphabet.size() * alphabet.size() * alphabet.size());
}

// --- Wildcards ---

struct WildcardCase {
    const char* name;
    std::string text;
    std::string pattern;
    bool expected;
};

class WildcardTest : public testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesTheWholeText)
{
    const WildcardCase& c = GetParam();
    // WildcardMatch takes the text first and the pattern second; the order matters because only
    // the pattern's "*" and "?" are special.
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.expected);
}

// The pattern must cover the whole text, ignoring case: "*" matches any run, including none, and
// "?" exactly one character, so "ab" fails against "abc" and "ab?". "a*X*c" against "aXbXc" needs
// the first star to be retried at another length. "." and "[" are plain characters here, unlike in
// regular expressions.
INSTANTIATE_TEST_SUITE_P(
    Operators, WildcardTest,
    testing::Values(
        WildcardCase{"Same", "abc", "abc", true}, WildcardCase{"CaseBlind", "abc", "ABC", true},
        WildcardCase{"CyrillicCaseBlind", "\xEF\xF0\xE8", "\xCF*", true},
        WildcardCase{"StarEmpty", "abc", "abc*", true}, WildcardCase{"StarAll", "", "*", true},
        WildcardCase{"StarInside", "abxyc", "ab*c", true}, WildcardCase{"StarsTwice", "abcabc", "*b*c", true},
        WildcardCase{"StarBacktracks", "aXbXc", "a*X*c", true}, WildcardCase{"QuestionIsOne", "abc", "a?c", true},
        WildcardCase{"QuestionNotNone", "ac", "a?c", false}, WildcardCase{"QuestionAtEnd", "ab", "ab?", false},
        WildcardCase{"Prefix", "abc", "ab", false}, WildcardCase{"Longer", "ab", "abc", false},
        WildcardCase{"EmptyText", "", "", true}, WildcardCase{"EmptyPatternNonEmptyText", "a", "", false},
        WildcardCase{"DotIsLiteral", "abc", "a.c", false}, WildcardCase{"DotItself", "a.c", "a.c", true},
        WildcardCase{"BracketsLiteral", "[a]", "[a]", true}),
    CaseName<WildcardCase>);

// --- Substitution ---

struct SubstituteCase {
    const char* name;
    std::string text;
    std::string expected;
};

class SubstituteTest : public testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstituteTest, ReplacesEveryPair)
{
    const SubstituteCase& c = GetParam();
    FakeVariables variables = Game();
    // Extra names used only by the substitution rows: "#count_#loc$$" builds the name count_hall,
    // and pointer, closer and opener hold text that is itself scanned again.
    variables.Set("self", Str("#self$"));
    variables.Set("loc", Str("Hall"));
    variables.Set("count_hall", Num(3));
    variables.Set("pointer", Str("a"));
    variables.Set("closer", Str("$"));
    variables.Set("ax", Num(7));
    variables.Set("opener", Str("#a"));
    variables.Set("html", Str("<b>#</b>"));
    // 100 replacements is far more than any row needs, so a nullopt here would mean a row looped
    // rather than ran short.
    std::uint64_t fuel = 100;
    const std::optional<std::string> result = Substitute(c.text, variables, fuel);
    ASSERT_TRUE(result.has_value()) << c.text;
    EXPECT_EQ(*result, c.expected) << c.text;
    // MaySubstitute must be true exactly when the text has a "#" and substitution really changed
    // it: "100% #a" has a hash but no pair, so it must report false.
    EXPECT_EQ(MaySubstitute(c.text), c.text.find('#') != std::string::npos && *result != c.text);
}

// Each #expr$ pair is replaced by its value: whole numbers plainly, fractions with two decimals
// (7/2 gives "3.50"), infinity as "Infinity", booleans as "true"/"false". One leading "%" is
// dropped, so "#%%a$" reads the unset "%a", 0. "#/$" gives "<br>", "#$" a space and "##...$" a
// verbatim character reference. A pair starts at the last "#" before its "$", so "#item#i$$"
// becomes "#item2$" and then "sword". Replaced text is scanned again: "#a" + "$" from closer forms
// "#a$" and gives 5. Text in html keeps its "#" because no "$" follows it.
INSTANTIATE_TEST_SUITE_P(
    Substitution, SubstituteTest,
    testing::Values(
        SubstituteCase{"Plain", "no pairs here", "no pairs here"}, SubstituteCase{"Variable", "a is #a$.", "a is 5."},
        SubstituteCase{"Unset", "#x$", "0"}, SubstituteCase{"Arithmetic", "#a+1$", "6"},
        SubstituteCase{"TwoDecimals", "#7/2$ #1/3$", "3.50 0.33"}, SubstituteCase{"Infinity", "#1/0$", "Infinity"},
        SubstituteCase{"QuotedText", "#\"text\"$", "text"}, SubstituteCase{"Comparison", "#a>2$/#a<2$", "true/false"},
        SubstituteCase{"Percent", "#%a$", "5"}, SubstituteCase{"OnlyOnePercentDropped", "#%%a$", "0"},
        SubstituteCase{"LineBreak", "a#/$b#%/$c", "a<br>b<br>c"}, SubstituteCase{"Space", "a#$b#%$c", "a b c"},
        SubstituteCase{"CharacterReference", "##169$ ##38$", "&#169; &#38;"},
        SubstituteCase{"CharacterReferenceVerbatim", "##abc$", "&#abc;"},
        SubstituteCase{"CharacterReferenceBeforeExpressions", "##a$", "&#a;"},
        SubstituteCase{"Nested", "#item#i$$", "sword"}, SubstituteCase{"NestedCounter", "#count_#loc$$", "3"},
        SubstituteCase{"InProse", "#1 costs 5$", "false"}, SubstituteCase{"HashWithoutDollar", "100% #a", "100% #a"},
        SubstituteCase{"LeftHashWithoutClose", "#b #a$", "#b 5"},
        SubstituteCase{"EmptyPairIsSpaceFirst", "#$a$", " a$"}, SubstituteCase{"ValueExpandedAgain", "#pointer$", "a"},
        SubstituteCase{"ValueWithPairExpanded", "[#opener$$]", "[5]"},
        SubstituteCase{"ValueClosesAnEarlierHash", "#a#closer$", "5"},
        SubstituteCase{"ValueClosesHashBeforeHash", "#ax#closer#closer$", "7"},
        SubstituteCase{"HtmlVerbatim", "#html$", "<b>#</b>"}, SubstituteCase{"KeywordToo", "p #s$", "p Hello"},
        SubstituteCase{"InsideQuotes", "v = \"#a$\"", "v = \"5\""}),
    CaseName<SubstituteCase>);

TEST(SubstitutionFuelTest, EachReplacementCostsOneUnit)
{
    FakeVariables variables = Game();
    // "#a$ #item#i$$" needs exactly three replacements: "#a$", "#i$", then "#item2$". Three units
    // end at 0; two run out before the last, and the whole result is nullopt.
    std::uint64_t fuel = 3;
    EXPECT_EQ(Substitute("#a$ #item#i$$", variables, fuel), std::optional<std::string>("5 sword"));
    EXPECT_EQ(fuel, 0u);
    fuel = 2;
    EXPECT_EQ(Substitute("#a$ #item#i$$", variables, fuel), std::nullopt);
    fuel = 0;
    // With no fuel left, the line break, space and character reference forms still work, so they
    // cost nothing.
    EXPECT_EQ(Substitute("#/$ #$ ##65$", variables, fuel), std::optional<std::string>("<br>   &#65;"));
}

TEST(SubstitutionFuelTest, EndlessSelfSubstitutionRunsOutOfFuel)
{
    FakeVariables variables;
    // The value of "a" is its own pair, so every replacement recreates it and only fuel can end
    // the loop.
    variables.Set("a", Str("#a$"));
    std::uint64_t fuel = 100'000;
    EXPECT_EQ(Substitute("look: #a$", variables, fuel), std::nullopt);
    // The loop must have burned every unit before giving up.
    EXPECT_EQ(fuel, 0u);
}

TEST(SubstitutionFuelTest, GrowingSelfSubstitutionStopsAtTheSizeLimit)
{
    FakeVariables variables;
    // Each replacement adds "xy" and recreates the pair, so the text grows without end and the
    // size limit must stop it.
    variables.Set("a", Str("xy#a$"));
    std::uint64_t fuel = 100'000'000;
    EXPECT_EQ(Substitute(std::string(1000, '.') + "#a$" + std::string(1000, '.'), variables, fuel), std::nullopt);
    // More than 100'000'000 - kSubstitutionLimit units remain, so fewer than kSubstitutionLimit
    // replacements ran before the size limit ended the work.
    EXPECT_GT(fuel, 100'000'000u - kSubstitutionLimit);
}

TEST(SubstitutionFuelTest, DoublingStopsAtTheSizeLimit)
{
    FakeVariables variables;
    variables.Set("a", Str("#a$#a$"));
    // Each pass doubles the number of pairs; with unlimited fuel only the size limit can end it.
    std::uint64_t fuel = UINT64_MAX;
    EXPECT_EQ(Substitute("#a$", variables, fuel), std::nullopt);
}

struct MayCase {
    const char* name;
    std::string text;
    bool expected;
};

class MaySubstituteTest : public testing::TestWithParam<MayCase> {};

TEST_P(MaySubstituteTest, NeedsAHashBeforeADollar)
{
    const MayCase& c = GetParam();
    // True needs a "#" with a "$" somewhere after it: "$a#" has both but in the wrong order.
    EXPECT_EQ(MaySubstitute(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Substitution, MaySubstituteTest,
                         testing::Values(MayCase{"Empty", "", false}, MayCase{"HashOnly", "a #b", false},
                                         MayCase{"DollarFirst", "$a#", false}, MayCase{"Pair", "x#a$", true},
                                         MayCase{"EmptyPair", "#$", true}),
                         CaseName<MayCase>);

// --- Leading integers ---

struct LeadingCase {
    const char* name;
    std::string text;
    // nullopt means no integer could be read at all.
    std::optional<double> expected;
};

class LeadingIntegerTest : public testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingIntegerTest, ReadsDigitsUpToTheFirstOther)
{
    const LeadingCase& c = GetParam();
    const std::optional<double> read = LeadingInteger(c.text);
    // ASSERT stops the case when only one side holds a value, so *c.expected is never read from an
    // empty optional.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
        // Compared through SameValue so the NegativeZero row can check -0.0 rather than relying on
        // ==.
        EXPECT_TRUE(SameValue(Num(*read), Num(*c.expected)));
    }
}

// Blanks, including the 0xA0 byte, are skipped; then an optional sign and digits are read up to
// the first other character. "3.9" gives 3 and "1e3" gives 1. A "0x" or "0X" prefix reads hex, so
// "0XfFz" gives 255, but "0x" with no digits after it gives nullopt. A sign must touch its digits:
// "- 5" gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Coercions, LeadingIntegerTest,
    testing::Values(LeadingCase{"Digits", "12", 12}, LeadingCase{"DigitsThenText", "12abc", 12},
                    LeadingCase{"Blanks", " \t 3", 3},
                    LeadingCase{"NoBreakSpace",
                                "\xA0"
                                "4",
                                4},
                    LeadingCase{"Negative", "-7x", -7}, LeadingCase{"Plus", "+8", 8}, LeadingCase{"Fraction", "3.9", 3},
                    LeadingCase{"Exponent", "1e3", 1}, LeadingCase{"Hex", "0x1F", 31},
                    LeadingCase{"HexCapital", "0XfFz", 255}, LeadingCase{"NegativeHex", "-0x10", -16},
                    LeadingCase{"HexWithoutDigits", "0x", std::nullopt}, LeadingCase{"Zero", "0", 0},
                    LeadingCase{"NegativeZero", "-0", -0.0}, LeadingCase{"Word", "abc", std::nullopt},
                    LeadingCase{"Empty", "", std::nullopt}, LeadingCase{"SignOnly", "-", std::nullopt},
                    LeadingCase{"SpaceAfterSign", "- 5", std::nullopt}),
    CaseName<LeadingCase>);

} // namespace
} // namespace talewright::play

// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Expression.h"

#include "urq/Blanks.h"
#include "urq/Fold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace talewright::play {

namespace {

// Stands for undefined on the numeric stack, and is the value of a sign followed by nothing that
// reads as a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Instruction kinds: the first four push a value, Not takes one and the rest take two. Open and
// Close only steer the compiler and are never emitted.
enum class Op : std::uint8_t {
    Number,
    Variable, // a name
    Quoted,   // a name that, read as exactly 0, is the text between its quotes
    AtLeast,  // "N name": the name's value is N or more
    Not,
    Multiply,
    Divide,
    Add,
    Subtract,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Equal,
    Matches,
    NotEqual,
    And,
    Or,
    Open,
    Close,
};

struct OperatorWord {
    std::string_view text;
    Op op;
};

// Maps each cut piece to its operator by exact text, so "and" and "&&" are one operator. "=" is
// Equal while "==" is Matches, the wildcard test when both sides are strings.
constexpr std::array<OperatorWord, 19> kOperators = {{
    {"not", Op::Not},
    {"and", Op::And},
    {"or", Op::Or},
    {"&&", Op::And},
    {"||", Op::Or},
    {"*", Op::Multiply},
    {"/", Op::Divide},
    {"+", Op::Add},
    {"-", Op::Subtract},
    {"<", Op::Less},
    {"<=", Op::LessOrEqual},
    {">", Op::Greater},
    {">=", Op::GreaterOrEqual},
    {"=", Op::Equal},
    {"==", Op::Matches},
    {"!=", Op::NotEqual},
    {"<>", Op::NotEqual},
    {"(", Op::Open},
    {")", Op::Close},
}};

// What the tokenizer cuts at, longest first where two begin alike.
constexpr std::array<std::string_view, 16> kSymbols = {"||", "&&", "<>", "!=", "==", "<=", ">=", "+",
                                                       "-",  "*",  "/",  ">",  "<",  "=",  "(",  ")"};

// Higher binds tighter, and equal precedence binds left to right, so "1 + 2 * 3" compiles to 1 2 3
// * + and "8 - 2 - 1" to 8 2 - 1 -. Not binds tightest, so "not a and b" is (not a) and b;
// brackets get 0.
int Precedence(Op op)
{
    switch (op) {
    case Op::Not:
        return 15;
    case Op::Multiply:
    case Op::Divide:
        return 14;
    case Op::Add:
    case Op::Subtract:
        return 13;
    case Op::Less:
    case Op::LessOrEqual:
    case Op::Greater:
    case Op::GreaterOrEqual:
        return 11;
    case Op::Equal:
    case Op::Matches:
    case Op::NotEqual:
        return 10;
    case Op::And:
        return 6;
    case Op::Or:
        return 5;
    default:
        return 0;
    }
}

std::optional<Op> OperatorOf(std::string_view piece)
{
    for (const OperatorWord& word : kOperators)
        if (word.text == piece)
            return word.op;
    return std::nullopt;
}

// Replaces each non-overlapping occurrence from left to right; when none is found the text is left
// as it is and no copy is kept.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        out.append(text, start, found - start);
        out += to;
        start = found + from.size();
    }
    if (start == 0)
        return;
    out.append(text, start);
    text = std::move(out);
}

// Lowers ASCII letters only; any other byte, including those of multibyte UTF-8, stays as it is.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// " and ", " not " or " or " at the position, in any case: the length matched, or 0.
std::size_t WordAt(std::string_view text, std::size_t at)
{
    for (const std::string_view word : {std::string_view("and"), std::string_view("not"), std::string_view("or")}) {
        // The word needs a space on each side within the text, and the match covers both spaces: "
        // and " has length 5, and the spaces are trimmed off the piece later.
        const std::size_t end = at + word.size() + 1;
        if (end >= text.size() || text[at] != ' ' || text[end] != ' ')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size(); ++i)
            same = same && AsciiLower(text[at + 1 + i]) == word[i];
        if (same)
            return word.size() + 2;
    }
    return 0;
}

// The length of what the tokenizer cuts out at the position, or 0 when it belongs to an operand.
std::size_t MatchAt(std::string_view text, std::size_t at)
{
    // A closed quote is cut as one piece, so operators and words inside it stay part of the
    // operand. Words are tried before symbols, and symbols in kSymbols order, so "<=" is cut whole
    // rather than as "<".
    const char c = text[at];
    if (c == '"' || c == '\'') {
        // The shortest quoted run of at least one character.
        if (at + 2 < text.size()) {
            const std::size_t close = text.find(c, at + 2);
            if (close != std::string_view::npos)
                return close - at + 1;
        }
    }
    if (const std::size_t word = WordAt(text, at))
        return word;
    for (const std::string_view symbol : kSymbols)
        if (text.substr(at, symbol.size()) == symbol)
            return symbol.size();
    return 0;
}

// Splits at every match of MatchAt: the text between two matches is one operand, and each piece is
// trimmed with empty ones dropped. So " a+ 2 " gives "a", "+", "2", while "2 apple" stays one
// piece.
std::vector<std::string_view> CutIntoPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    const auto add = [&pieces](std::string_view piece) {
        piece = TrimJs(piece);
        if (!piece.empty())
            pieces.push_back(piece);
    };
    std::size_t operandStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = MatchAt(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        add(text.substr(operandStart, at - operandStart));
        add(text.substr(at, length));
        at += length;
        operandStart = at;
    }
    add(text.substr(operandStart));
    return pieces;
}

// A piece taken as a number: its first comma made a point and its spaces dropped, it must read as a JS
// number; its value is what parseFloat makes of it, so "0x10" passes but is 0.
std::optional<double> NumberOfPiece(std::string_view piece)
{
    // "1,5" reads 1.5 and "1 000" reads 1000; only the first comma becomes a point, and any later
    // comma is kept as it is.
    std::string text;
    text.reserve(piece.size());
    bool commaSeen = false;
    for (const char c : piece) {
        if (c == ' ')
            continue;
        if (c == ',' && !commaSeen) {
            commaSeen = true;
            text += '.';
            continue;
        }
        text += c;
    }
    if (TrimJs(text).empty() || std::isnan(StringToNumber(text)))
        return std::nullopt;
    const std::string_view number = TrimJs(text);
    if (number.size() > 1 && number[0] == '0' && std::string_view("xXoObB").find(number[1]) != std::string_view::npos)
        return 0.0;
    return StringToNumber(number);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// One step of the compiled expression; number is a literal's value or the least count for AtLeast.
struct Instruction {
    Op op = Op::Number;
    double number = 0;
    std::uint32_t name = 0;    // Variable, Quoted, AtLeast: index into the names
    std::uint32_t literal = 0; // Quoted: index into the literals
};

// A stack slot of the evaluation when no string is on it; undefined is kept as NaN, which is what every
// operator but equality makes of it.
struct Slot {
    double number;
    Value::Kind kind;
};

// The size of the fixed stack Evaluate uses; a program whose depth is larger goes straight to the
// Value stack.
constexpr std::size_t kSlots = 16;

// Only for values that are not strings; the kind is kept so equality can still tell undefined from
// NaN.
inline Slot SlotOf(const Value& value)
{
    return {value.IsUndefined() ? kNaN : value.AsNumberUnchecked(), value.GetKind()};
}

// Any kind other than Number or Boolean comes back as undefined.
inline Value ValueOf(Slot slot)
{
    switch (slot.kind) {
    case Value::Kind::Number:
        return Value::Number(slot.number);
    case Value::Kind::Boolean:
        return Value::Boolean(slot.number != 0);
    default:
        return Value();
    }
}

Slot BooleanSlot(bool truth)
{
    return {truth ? 1.0 : 0.0, Value::Kind::Boolean};
}

// Undefined equals only undefined; otherwise the numbers are compared, so true equals 1 and NaN
// equals nothing.
bool LooselyEqualSlots(Slot left, Slot right)
{
    if (left.kind == Value::Kind::Undefined || right.kind == Value::Kind::Undefined)
        return left.kind == right.kind;
    return left.number == right.number;
}

// A binary operator on two values that are not strings.
Slot ApplyToSlots(Op op, Slot left, Slot right)
{
    const double a = left.number;
    const double b = right.number;
    switch (op) {
    case Op::Multiply:
        return {a * b, Value::Kind::Number};
    case Op::Divide:
        return {a / b, Value::Kind::Number};
    case Op::Add:
        return {a + b, Value::Kind::Number};
    case Op::Subtract:
        return {a - b, Value::Kind::Number};
    case Op::Less:
        return BooleanSlot(a < b);
    case Op::LessOrEqual:
        return BooleanSlot(a <= b);
    case Op::Greater:
        return BooleanSlot(a > b);
    case Op::GreaterOrEqual:
        return BooleanSlot(a >= b);
    case Op::Equal:
    case Op::Matches:
        return BooleanSlot(LooselyEqualSlots(left, right));
    case Op::NotEqual:
        return BooleanSlot(!LooselyEqualSlots(left, right));
    case Op::And:
        return BooleanSlot(a > 0 && b > 0);
    case Op::Or:
        return BooleanSlot(a > 0 || b > 0);
    default:
        return {kNaN, Value::Kind::Undefined};
    }
}

// Without strings, the slot arithmetic gives the result. With a string, Add joins both as text and
// the other arithmetic turns both into numbers. Comparisons order two strings by code point and
// otherwise compare numbers, and Matches is a wildcard test only for two strings.
Value Apply(Op op, const Value& left, const Value& right)
{
    if (!left.IsString() && !right.IsString())
        return ValueOf(ApplyToSlots(op, SlotOf(left), SlotOf(right)));
    const bool bothStrings = left.IsString() && right.IsString();
    switch (op) {
    case Op::Add:
        return Value::String(ToText(left) + ToText(right));
    case Op::Multiply:
        return Value::Number(ToNumber(left) * ToNumber(right));
    case Op::Divide:
        return Value::Number(ToNumber(left) / ToNumber(right));
    case Op::Subtract:
        return Value::Number(ToNumber(left) - ToNumber(right));
    case Op::Less:
    case Op::LessOrEqual:
    case Op::Greater:
    case Op::GreaterOrEqual: {
        if (bothStrings) {
            const int order = CompareCodePoints(left.AsStringUnchecked(), right.AsStringUnchecked());
            const bool truth = op == Op::Less          ? order < 0
                               : op == Op::LessOrEqual ? order <= 0
                               : op == Op::Greater     ? order > 0
                                                       : order >= 0;
            return Value::Boolean(truth);
        }
        const Slot a{ToNumber(left), Value::Kind::Number};
        const Slot b{ToNumber(right), Value::Kind::Number};
        return ValueOf(ApplyToSlots(op, a, b));
    }
    case Op::Equal:
        return Value::Boolean(LooselyEqual(left, right));
    case Op::NotEqual:
        return Value::Boolean(!LooselyEqual(left, right));
    case Op::Matches:
        if (bothStrings)
            return Value::Boolean(WildcardMatch(left.AsStringUnchecked(), right.AsStringUnchecked()));
        return Value::Boolean(LooselyEqual(left, right));
    case Op::And:
        return Value::Boolean(Truthy(left) && Truthy(right));
    case Op::Or:
        return Value::Boolean(Truthy(left) || Truthy(right));
    default:
        return Value();
    }
}

// An expression in evaluation order.
struct Code {
    std::vector<Instruction> code;
    std::vector<std::string> names;
    std::vector<std::string> literals;
    std::size_t depth = 0; // the most values the evaluation holds at once

    // An operand alone, or two operands and their operator: most expressions, evaluated without the loop.
    enum class Shape : std::uint8_t { General, Operand, Binary };
    Shape shape = Shape::General;

    // "a + 1" compiles to a, 1, Add and is Binary, while "not a", with two instructions, stays
    // General. A third instruction of Not is excluded because it takes one value, not two.
    void FindShape()
    {
        const auto isOperand = [](const Instruction& instruction) {
            return instruction.op == Op::Number || instruction.op == Op::Variable || instruction.op == Op::Quoted ||
                   instruction.op == Op::AtLeast;
        };
        if (code.size() == 1 && isOperand(code[0]))
            shape = Shape::Operand;
        else if (code.size() == 3 && isOperand(code[0]) && isOperand(code[1]) && !isOperand(code[2]) &&
                 code[2].op != Op::Not)
            shape = Shape::Binary;
    }

    // Gives one operand's value; the last case is AtLeast, true when the name's value as a number
    // is at least the count.
    Value Load(const Instruction& instruction, VariableReader& variables) const
    {
        switch (instruction.op) {
        case Op::Number:
            return Value::Number(instruction.number);
        case Op::Variable:
            return variables.Read(names[instruction.name]);
        case Op::Quoted:
            return ReadQuoted(instruction, variables);
        default:
            return Value::Boolean(ToNumber(variables.Read(names[instruction.name])) >= instruction.number);
        }
    }

    // A name whose value is exactly the number 0 yields the text between its quotes; any other
    // value, string or not, is given back as read.
    Value ReadQuoted(const Instruction& instruction, VariableReader& variables) const
    {
        Value value = variables.Read(names[instruction.name]);
        if (value.IsNumber() && value.AsNumberUnchecked() == 0)
            return Value::String(literals[instruction.literal]);
        return value;
    }

    Value EvaluateWithStrings(std::size_t from, std::vector<Value> stack, VariableReader& variables) const;
};

// Turns the cut pieces into evaluation order with a stack of pending operators, and tracks the
// height the evaluation stack will reach.
class Compiler {
public:
    explicit Compiler(Code& program) : program_(program) {}

    void Run(std::string_view text)
    {
        // The spaces around the whole text let WordAt match a word at its very start or end.
        std::string prepared = " ";
        prepared += text;
        prepared += ' ';
        // A "not" right after "(" or after another word needs a space of its own to be cut out.
        ReplaceAll(prepared, "(not ", "( not ");
        // Matches do not overlap, so in " not not a " the space between the two words would serve
        // only one of them; doubling it gives each "not" its own.
        ReplaceAll(prepared, " not ", "  not  ");
        const std::vector<std::string_view> pieces = CutIntoPieces(prepared);

        bool operandExpected = true;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::optional<Op> op = OperatorOf(pieces[i]);
            if (!op) {
                Operand(pieces[i]);
                operandExpected = false;
                continue;
            }
            // A minus where an operand is due is a sign, so "-2" is the number -2 and "a * -1"
            // multiplies by -1. But "-x" becomes NaN and consumes x.
            if (*op == Op::Subtract && operandExpected) {
                // A sign glues itself to the next piece, which must be a number.
                double number = kNaN;
                if (i + 1 < pieces.size()) {
                    ++i;
                    if (const std::optional<double> read = NumberOfPiece(pieces[i]))
                        number = -*read;
                }
                Emit({Op::Number, number});
                operandExpected = false;
                continue;
            }
            Operator(*op);
            operandExpected = *op != Op::Open && *op != Op::Close;
        }
        // The operators left over are emitted from the top down; an unclosed "(" is dropped.
        while (!pending_.empty()) {
            if (pending_.back() != Op::Open)
                Emit({pending_.back()});
            pending_.pop_back();
        }
    }

private:
    // Follows the stack height: an operand adds one, Not needs one and keeps it, and a binary
    // operator turns two into one. A missing operand is counted as one that pop will fill with
    // undefined, so "1 + 2 * 3" reaches 3.
    void Emit(Instruction instruction)
    {
        switch (instruction.op) {
        case Op::Number:
        case Op::Variable:
        case Op::Quoted:
        case Op::AtLeast:
            ++depth_;
            break;
        case Op::Not:
            depth_ = std::max<std::size_t>(depth_, 1);
            break;
        default:
            depth_ = std::max<std::size_t>(depth_, 2) - 1;
            break;
        }
        program_.depth = std::max(program_.depth, depth_);
        program_.code.push_back(instruction);
    }

    // Each use appends a new entry, even for a repeated name. The name is trimmed and case-folded,
    // and a quoted piece keeps its quotes in its name.
    std::uint32_t Name(std::string_view name)
    {
        program_.names.push_back(FoldCase(TrimJs(name)));
        return static_cast<std::uint32_t>(program_.names.size() - 1);
    }

    // Tried in order: a number, a count followed by a name such as "2 apple", a quoted piece, and
    // last a plain name.
    void Operand(std::string_view piece)
    {
        if (const std::optional<double> number = NumberOfPiece(piece)) {
            Emit({Op::Number, *number});
            return;
        }
        // "2 apple": whether at least two are held.
        const std::size_t space = piece.find(' ');
        if (space != std::string_view::npos) {
            if (const std::optional<double> least = NumberOfPiece(piece.substr(0, space))) {
                Emit({Op::AtLeast, *least, Name(piece.substr(space + 1))});
                return;
            }
        }
        if (IsQuote(piece.front()) && IsQuote(piece.back())) {
            // A piece that is a single quote mark gets an empty literal.
            program_.literals.emplace_back(piece.size() > 1 ? piece.substr(1, piece.size() - 2) : std::string_view());
            Emit({Op::Quoted, 0, Name(piece), static_cast<std::uint32_t>(program_.literals.size() - 1)});
            return;
        }
        Emit({Op::Variable, 0, Name(piece)});
    }

    // "(" waits on the stack. Any other operator first emits waiting operators of equal or higher
    // precedence down to the nearest "(", which gives left-to-right grouping.
    void Operator(Op op)
    {
        if (op == Op::Open) {
            pending_.push_back(op);
            return;
        }
        if (op == Op::Close) {
            // A ")" without its "(" closes everything before it.
            while (!pending_.empty() && pending_.back() != Op::Open) {
                Emit({pending_.back()});
                pending_.pop_back();
            }
            if (!pending_.empty())
                pending_.pop_back();
            return;
        }
        while (!pending_.empty() && pending_.back() != Op::Open && Precedence(pending_.back()) >= Precedence(op)) {
            Emit({pending_.back()});
            pending_.pop_back();
        }
        pending_.push_back(op);
    }

    Code& program_;
    std::vector<Op> pending_;
    std::size_t depth_ = 0;
};

// Carries on from instruction from with the values already on the stack. Popping an empty stack
// gives undefined, and the top value left at the end is the result.
Value Code::EvaluateWithStrings(std::size_t from, std::vector<Value> stack, VariableReader& variables) const
{
    const auto pop = [&stack] {
        if (stack.empty())
            return Value();
        Value top = std::move(stack.back());
        stack.pop_back();
        return top;
    };
    for (std::size_t i = from; i < code.size(); ++i) {
        const Instruction& instruction = code[i];
        switch (instruction.op) {
        case Op::Number:
            stack.push_back(Value::Number(instruction.number));
            break;
        case Op::Variable:
            stack.push_back(variables.Read(names[instruction.name]));
            break;
        case Op::Quoted:
            stack.push_back(ReadQuoted(instruction, variables));
            break;
        case Op::AtLeast:
            stack.push_back(Value::Boolean(ToNumber(variables.Read(names[instruction.name])) >= instruction.number));
            break;
        case Op::Not: {
            const Value operand = pop();
            stack.push_back(Value::Boolean(!Truthy(operand)));
            break;
        }
        default: {
            const Value right = pop();
            const Value left = pop();
            stack.push_back(Apply(instruction.op, left, right));
            break;
        }
        }
    }
    return stack.empty() ? Value() : std::move(stack.back());
}

} // namespace

struct Expression::Program : Code {};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// Compiling never fails: text that is not a well-formed expression still compiles, with missing
// operands read as undefined when evaluated.
Expression Expression::Compile(std::string_view text)
{
    Expression expression;
    expression.program_ = std::make_unique<Program>();
    Compiler(*expression.program_).Run(text);
    expression.program_->FindShape();
    return expression;
}

// An Expression without a program, such as a moved-from one, gives undefined. A single operand or
// a single binary operation skips the loop, and a program deeper than kSlots uses the Value stack
// throughout.
Value Expression::Evaluate(VariableReader& variables) const
{
    if (!program_)
        return Value();
    const Program& program = *program_;
    if (program.shape == Code::Shape::Operand)
        return program.Load(program.code[0], variables);
    if (program.shape == Code::Shape::Binary) {
        const Value left = program.Load(program.code[0], variables);
        const Value right = program.Load(program.code[1], variables);
        if (left.IsString() || right.IsString())
            return Apply(program.code[2].op, left, right);
        return ValueOf(ApplyToSlots(program.code[2].op, SlotOf(left), SlotOf(right)));
    }
    if (program.depth > kSlots)
        return program.EvaluateWithStrings(0, {}, variables);

    // Numbers, booleans and undefined only, in place; the first string hands the stack over.
    std::array<Slot, kSlots> stack; // NOLINT: every slot is written before it is read
    std::size_t top = 0;
    // Turns the slots so far back into values, adds the string just read, and finishes on the
    // Value stack from the next instruction.
    const auto handOver = [&](std::size_t next, Value value) {
        std::vector<Value> values;
        values.reserve(program.depth);
        for (std::size_t i = 0; i < top; ++i)
            values.push_back(ValueOf(stack[i]));
        values.push_back(std::move(value));
        return program.EvaluateWithStrings(next, std::move(values), variables);
    };
    // An empty stack pops undefined, as in EvaluateWithStrings. Pushes never pass kSlots, because
    // the heights here follow those counted in depth.
    const auto pop = [&stack, &top] { return top > 0 ? stack[--top] : Slot{kNaN, Value::Kind::Undefined}; };
    const std::size_t size = program.code.size();
    for (std::size_t i = 0; i < size; ++i) {
        const Instruction& instruction = program.code[i];
        switch (instruction.op) {
        case Op::Number:
            stack[top++] = {instruction.number, Value::Kind::Number};
            break;
        case Op::Variable: {
            Value value = variables.Read(program.names[instruction.name]);
            if (value.IsString())
                return handOver(i + 1, std::move(value));
            stack[top++] = SlotOf(value);
            break;
        }
        case Op::Quoted: {
            Value value = program.ReadQuoted(instruction, variables);
            if (value.IsString())
                return handOver(i + 1, std::move(value));
            stack[top++] = SlotOf(value);
            break;
        }
        case Op::AtLeast:
            stack[top++] = BooleanSlot(ToNumber(variables.Read(program.names[instruction.name])) >= instruction.number);
            break;
        case Op::Not: {
            const Slot operand = pop();
            // Only a value above 0 counts as true, so not of NaN or undefined is true.
            stack[top++] = BooleanSlot(!(operand.number > 0));
            break;
        }
        default: {
            const Slot right = pop();
            const Slot left = pop();
            stack[top++] = ApplyToSlots(instruction.op, left, right);
            break;
        }
        }
    }
    return top == 0 ? Value() : ValueOf(stack[top - 1]);
}

Value Evaluate(std::string_view text, VariableReader& variables)
{
    return Expression::Compile(text).Evaluate(variables);
}

// "*" matches any run of bytes, including none, and "?" matches one byte; any other byte is
// compared after FoldedByte on both sides. On a mismatch, the last "*" takes one more byte and
// matching restarts after it, so "a*c" matches "abbc".
bool WildcardMatch(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t star = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldedByte(static_cast<unsigned char>(pattern[p])) == FoldedByte(static_cast<unsigned char>(text[t])))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

namespace {

// "##N$" as the character reference "&#N;", in one pass; N is whatever lies before the "$".
std::string CharacterReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '#' && at + 1 < text.size() && text[at + 1] == '#') {
            // N must be at least one byte with no "#" in it, so "##12$" becomes "&#12;" while
            // "##$" and "##1#2$" stay as they are.
            const std::size_t end = text.find_first_of("#$", at + 2);
            if (end != std::string_view::npos && text[end] == '$' && end > at + 2) {
                out += "&#";
                out += text.substr(at + 2, end - at - 2);
                out += ';';
                at = end + 1;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

} // namespace

// Replaces each "#expression$" with the formatted value of its expression, innermost first; fixed
// forms first become a break or a space. Returns nothing once fuel, one unit per replacement, runs
// out, or once the text would pass kSubstitutionLimit.
std::optional<std::string> Substitute(std::string_view text, VariableReader& variables, std::uint64_t& fuel)
{
    std::string prepared(text);
    ReplaceAll(prepared, "#/$", "<br>");
    ReplaceAll(prepared, "#%/$", "<br>");
    ReplaceAll(prepared, "#$", " ");
    ReplaceAll(prepared, "#%$", " ");
    prepared = CharacterReferences(prepared);

    // The text is what is written out followed by what is still to read. A value put in place of "#...$"
    // is read next, so a "#" written out before it may close with a "$" the value brings. Each "#" still
    // open is on the stack; a "#" below another can only close once the one above it has been replaced.
    std::string out;
    out.reserve(prepared.size());
    std::vector<std::string> toRead; // the rest of the text, last read first
    std::size_t unread = prepared.size();
    toRead.push_back(std::move(prepared));
    std::vector<std::size_t> positions; // the read position in each of toRead
    positions.push_back(0);
    std::vector<std::size_t> open;
    while (!toRead.empty()) {
        const std::string& source = toRead.back();
        std::size_t& at = positions.back();
        // A finished source is dropped, and reading goes back to the text it interrupted.
        if (at == source.size()) {
            toRead.pop_back();
            positions.pop_back();
            continue;
        }
        const char c = source[at++];
        --unread;
        if (c == '#') {
            // The position of each "#" in out is kept so the "$" that closes it knows where the
            // expression begins.
            open.push_back(out.size());
            out += c;
            continue;
        }
        if (c != '$' || open.empty()) {
            out += c;
            continue;
        }
        const std::size_t start = open.back();
        if (out.size() == start + 1) {
            // "#$": this "#" never closes, and every "#" before it meets it first.
            open.clear();
            out += c;
            continue;
        }
        open.pop_back();
        // Fuel is checked before evaluating, so a text whose values keep bringing new "#...$"
        // stops after that many replacements.
        if (fuel == 0)
            return std::nullopt;
        --fuel;
        std::string_view inner(out);
        inner = inner.substr(start + 1);
        // "#%a$" is read as "#a$".
        if (inner.front() == '%')
            inner.remove_prefix(1);
        std::string value = FormatSubstituted(Evaluate(inner, variables));
        out.resize(start);
        // The limit covers what is written, what is still to read and the new value together.
        if (out.size() + unread + value.size() > kSubstitutionLimit)
            return std::nullopt;
        // The value is read before the rest of the text, so a "#...$" inside it is replaced too;
        // an empty value adds nothing.
        if (!value.empty()) {
            // Keep only the unread part of what was being read, so memory follows the text's size.
            if (positions.back() > 0) {
                toRead.back().erase(0, positions.back());
                positions.back() = 0;
            }
            unread += value.size();
            toRead.push_back(std::move(value));
            positions.push_back(0);
        }
    }
    return out;
}

// A quick test: true only when some "#" has a "$" after it, which any replacement needs.
bool MaySubstitute(std::string_view text)
{
    const auto hash = text.find('#');
    return hash != std::string_view::npos && text.find('$', hash) != std::string_view::npos;
}

// Reads blanks, a sign, an optional "0x", then digits up to the first that does not fit the radix.
// So " -12px" gives -12 and "0x1F" gives 31, while "0x" or "px" gives nothing.
std::optional<double> LeadingInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsJsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int radix = 10;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        radix = 16;
        at += 2;
    }
    const std::size_t first = at;
    double value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit = 99;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= radix)
            break;
        value = value * radix + digit;
    }
    if (at == first)
        return std::nullopt;
    // Many decimal digits are rounded once, as a whole, not digit by digit.
    if (radix == 10)
        value = StringToNumber(text.substr(first, at - first));
    return negative ? -value : value;
}

} // namespace talewright::play

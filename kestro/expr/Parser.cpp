/*
 * Turns expression text into a tree by recursive descent, in a single pass that moves the cursor
 * FPos forward and never back. Run reads one value through ParseValue; ParseArgument picks the
 * reader from the first character, and a name followed by "(" goes to ParseCall, which reads the
 * arguments recursively and hands them to BuildCall to check their number and shape. Identifiers
 * and external function names are gathered on the side and moved into the result at the end, so a
 * Parser serves one Run. The first fault throws out of Fail and no partial tree comes back.
 */
#include "kestro/expr/Parser.h"

#include "kestro/core/Text.h"
#include "kestro/expr/ExpressionError.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <optional>

namespace kestro::expr::detail {
namespace {

struct BuiltinInfo {
    const char* FName;
    Builtin FFunction;
};

// Names are in upper case because ParseWord upper-cases the word before ParseCall compares it with
// plain ==. A name added here also needs its case in BuildCall, or its arguments would be dropped
// unchecked.
constexpr BuiltinInfo Builtins[] = {
    {"OR", Builtin::Or},       {"AND", Builtin::And},     {"NOT", Builtin::Not},
    {"VAZIO", Builtin::Vazio}, {"IGUAL", Builtin::Igual}, {"DIFERENTE", Builtin::Diferente},
    {"IN", Builtin::In},       {"IF", Builtin::If},       {"EXTERNO", Builtin::Externo},
};

// Definitions nest a handful of levels; the limit only keeps a runaway text from exhausting the stack.
constexpr int MaxDepth = 200;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Plural(std::size_t n, const char* word) {
    return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

class Parser {
public:
    explicit Parser(std::string_view text) : FText(text) {}

    // Blank text is no fault: the result comes back with FEmpty still true and no tree.
    ParseResult Run() {
        ParseResult result;
        SkipBlanks();
        if (AtEnd()) return result;
        result.FEmpty = false;
        result.FRoot = ParseValue(0);
        SkipBlanks();
        if (!AtEnd()) {
            char c = FText[FPos];
            if (c == ')') Fail(FPos, "\")\" sem \"(\" correspondente");
            if (c == ']') Fail(FPos, "\"]\" sem \"[\" correspondente");
            Fail(FPos, fmt::format("texto inesperado após o fim da expressão: \"{}\"", FText.substr(FPos)));
        }
        result.FIdentifiers = std::move(FIdentifiers);
        result.FExternalFunctions = std::move(FExternals);
        return result;
    }

private:
    // An argument as written: one value, or a bracketed list of values.
    struct Arg {
        bool FIsList = false;
        Node FNode;
        std::vector<Node> FItems;
        std::size_t FPosition = 0;
    };

    // A view, not a copy: the caller's text must outlive the Parser.
    std::string_view FText;
    std::size_t FPos = 0;
    std::vector<std::string> FIdentifiers;
    std::vector<std::string> FExternals;

    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

    void SkipBlanks() {
        while (!AtEnd() &&
               (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' || FText[FPos] == '\n'))
            ++FPos;
    }

    // Positions inside the parser are byte offsets from 0; the reported column counts characters
    // from 1. In "éé") the stray ")" is at byte 6, but four characters come before it, so column 5
    // is reported.
    [[noreturn]] void Fail(std::size_t pos, const std::string& detail) const {
        std::size_t column = Utf8Length(FText.substr(0, std::min(pos, FText.size()))) + 1;
        throw ExpressionError(fmt::format("Erro na expressão \"{}\", posição {}: {}", FText, column, detail),
                              column);
    }

    // Used where a list has no meaning: the root and the items of a list, so [[1]] is refused at
    // the inner bracket.
    Node ParseValue(int depth) {
        Arg arg = ParseArgument(depth);
        if (arg.FIsList) Fail(arg.FPosition, "lista entre colchetes não permitida aqui");
        return std::move(arg.FNode);
    }

    Arg ParseArgument(int depth) {
        // Calls and lists each go one level deeper: in OR([a]) the call is at depth 0, the list at
        // 1 and a at 2. Depth 200 still passes, 201 fails.
        if (depth > MaxDepth) Fail(FPos, "expressão aninhada demais");
        SkipBlanks();
        Arg arg;
        arg.FPosition = FPos;
        if (AtEnd()) Fail(FPos, "expressão incompleta, valor esperado");
        char c = FText[FPos];
        if (c == '[') {
            arg.FIsList = true;
            arg.FItems = ParseList(depth);
        } else if (c == '"' || c == '\'') {
            arg.FNode = ParseText();
        } else if (IsDigit(c) ||
                   ((c == '-' || c == '+') && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1]))) {
            // A sign belongs to a number just when a digit follows it; there are no operators, so
            // a lone "-" ends up as an unexpected character.
            arg.FNode = ParseNumber();
        } else if (IsLetter(c)) {
            arg.FNode = ParseWord(depth);
        } else if (c == ')' || c == ']' || c == ',') {
            Fail(FPos, fmt::format("valor esperado antes de \"{}\"", c));
        } else {
            Fail(FPos, fmt::format("caractere inesperado \"{}\"", FText.substr(FPos, Utf8CharLength(FPos))));
        }
        return arg;
    }

    // Counts the lead byte and the continuation bytes (10xxxxxx) after it: "é" is C3 A9, A9 & C0
    // is 80, so the length is 2. This lets the message quote a whole character.
    std::size_t Utf8CharLength(std::size_t pos) const {
        std::size_t n = 1;
        while (pos + n < FText.size() && (static_cast<unsigned char>(FText[pos + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }

    std::vector<Node> ParseList(int depth) {
        std::size_t open = FPos++;
        std::vector<Node> items;
        SkipBlanks();
        if (Peek() == ']') {
            ++FPos;
            return items;
        }
        for (;;) {
            SkipBlanks();
            if (AtEnd()) Fail(open, "\"[\" sem \"]\" correspondente");
            items.push_back(ParseValue(depth + 1));
            SkipBlanks();
            if (AtEnd()) Fail(open, "\"[\" sem \"]\" correspondente");
            char c = FText[FPos++];
            if (c == ']') return items;
            if (c != ',') Fail(FPos - 1, fmt::format("esperado \",\" ou \"]\" em vez de \"{}\"", c));
        }
    }

    Node ParseText() {
        std::size_t open = FPos;
        char quote = FText[FPos++];
        std::string text;
        for (;;) {
            if (AtEnd()) Fail(open, "texto sem aspas de fechamento");
            char c = FText[FPos++];
            if (c == quote) {
                if (Peek() != quote) break;
                ++FPos; // a doubled quote stands for itself
            }
            text += c;
        }
        Node node;
        node.FValue = kestro::Value(std::move(text));
        node.FPosition = open;
        return node;
    }

    Node ParseNumber() {
        std::size_t start = FPos;
        if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
        while (IsDigit(Peek()))
            ++FPos;
        bool decimal = false;
        // The point is a decimal mark just when a digit follows, so "1." and "1.2.3" stop at a
        // point and fail below. A comma is a separator here: [1,5] holds two numbers.
        if (Peek() == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])) {
            decimal = true;
            ++FPos;
            while (IsDigit(Peek()))
                ++FPos;
        }
        if (IsLetter(Peek()) || Peek() == '.')
            Fail(start, fmt::format("número inválido \"{}\"", FText.substr(start, FPos - start + 1)));
        std::string_view digits = FText.substr(start, FPos - start);
        // std::from_chars accepts a leading "-" but not a "+".
        if (digits.front() == '+') digits.remove_prefix(1);
        Node node;
        node.FPosition = start;
        if (decimal) {
            double v = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (r.ec != std::errc()) Fail(start, "número fora do intervalo");
            node.FValue = kestro::Value(v);
        } else {
            std::int64_t v = 0;
            // Whole numbers must fit 64 bits: 9223372036854775808 is one too many, from_chars
            // reports the overflow and the text is refused rather than rounded.
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (r.ec != std::errc()) Fail(start, "número fora do intervalo");
            node.FValue = kestro::Value(static_cast<long long>(v));
        }
        return node;
    }

    Node ParseWord(int depth) {
        std::size_t start = FPos;
        while (!AtEnd() && (IsLetter(FText[FPos]) || IsDigit(FText[FPos])))
            ++FPos;
        std::string word = UpperCase(FText.substr(start, FPos - start));
        // Blanks may stand between a name and its "(", so the bracket is looked for after them. A
        // builtin's name without one, such as IF alone, is read as an identifier.
        SkipBlanks();
        if (Peek() == '(') return ParseCall(word, start, depth);
        Node node;
        node.FPosition = start;
        // Tested before the identifiers are gathered, so TRUE and FALSE never appear in
        // FIdentifiers.
        if (word == "TRUE" || word == "FALSE") {
            node.FValue = kestro::Value(word == "TRUE");
            return node;
        }
        node.FKind = NodeKind::Identifier;
        if (std::find(FIdentifiers.begin(), FIdentifiers.end(), word) == FIdentifiers.end())
            FIdentifiers.push_back(word);
        node.FName = std::move(word);
        return node;
    }

    Node ParseCall(const std::string& name, std::size_t start, int depth) {
        auto info = std::find_if(std::begin(Builtins), std::end(Builtins),
                                 [&](const BuiltinInfo& b) { return name == b.FName; });
        // Refused before the arguments are read, so a misspelled name is reported rather than a
        // fault inside its brackets.
        if (info == std::end(Builtins)) Fail(start, fmt::format("função desconhecida \"{}\"", name));
        std::size_t open = FPos++;
        std::vector<Arg> args;
        SkipBlanks();
        if (Peek() == ')') {
            ++FPos;
        } else {
            for (;;) {
                SkipBlanks();
                if (AtEnd()) Fail(open, "\"(\" sem \")\" correspondente");
                args.push_back(ParseArgument(depth + 1));
                SkipBlanks();
                if (AtEnd()) Fail(open, "\"(\" sem \")\" correspondente");
                char c = FText[FPos++];
                if (c == ')') break;
                if (c != ',') Fail(FPos - 1, fmt::format("esperado \",\" ou \")\" em vez de \"{}\"", c));
            }
        }
        Node node;
        node.FKind = NodeKind::Call;
        node.FFunction = info->FFunction;
        node.FPosition = start;
        // FFunction must be set by now: TakeValues names the function in its message through
        // NameOf, which looks it up from the node.
        BuildCall(node, *info, std::move(args));
        return node;
    }

    void ExpectCount(const BuiltinInfo& info, std::size_t start, const std::vector<Arg>& args,
                     std::size_t count) {
        if (args.size() != count)
            Fail(start, fmt::format("{} espera {}, recebeu {}", info.FName, Plural(count, "argumento"),
                                    args.size()));
    }

    void TakeValues(Node& node, std::vector<Arg>& args) {
        for (Arg& arg : args) {
            if (arg.FIsList)
                Fail(arg.FPosition,
                     fmt::format("{} não aceita lista entre colchetes neste argumento", NameOf(node)));
            node.FArgs.push_back(std::move(arg.FNode));
        }
    }

    static const char* NameOf(const Node& node) {
        for (const auto& b : Builtins)
            if (b.FFunction == node.FFunction) return b.FName;
        return "?";
    }

    void BuildCall(Node& node, const BuiltinInfo& info, std::vector<Arg> args) {
        std::size_t start = node.FPosition;
        switch (info.FFunction) {
        case Builtin::Or:
        case Builtin::And:
            // Written OR([a, b]) in the definitions; OR(a, b) reads the same.
            if (args.empty()) Fail(start, fmt::format("{} espera uma lista de condições", info.FName));
            // The list is unwrapped just when it stands alone: OR([a, b]) and OR(a, b) both give
            // FArgs {a, b}, while OR([a], b) fails in TakeValues.
            if (args.size() == 1 && args[0].FIsList)
                node.FArgs = std::move(args[0].FItems);
            else
                TakeValues(node, args);
            break;
        case Builtin::Not:
        case Builtin::Vazio:
            ExpectCount(info, start, args, 1);
            TakeValues(node, args);
            break;
        case Builtin::Igual:
        case Builtin::Diferente:
            ExpectCount(info, start, args, 2);
            TakeValues(node, args);
            break;
        case Builtin::If:
            ExpectCount(info, start, args, 3);
            TakeValues(node, args);
            break;
        case Builtin::In: {
            ExpectCount(info, start, args, 2);
            if (!args[1].FIsList)
                Fail(args[1].FPosition, "IN espera uma lista entre colchetes como segundo argumento");
            // The list is flattened behind the tested value: IN(X, [1, 2]) gives FArgs {X, 1, 2}.
            // The items are moved out before pop_back destroys their argument, and TakeValues then
            // sees the first argument alone.
            std::vector<Node> items = std::move(args[1].FItems);
            args.pop_back();
            TakeValues(node, args);
            for (Node& item : items)
                node.FArgs.push_back(std::move(item));
            break;
        }
        case Builtin::Externo: {
            if (args.empty() || args.size() > 2)
                Fail(start, fmt::format("EXTERNO espera o nome da função e a lista de argumentos, recebeu {}",
                                        Plural(args.size(), "argumento")));
            const Arg& nameArg = args[0];
            // The name must be a literal so that it can be listed in FExternals without evaluating
            // anything.
            if (nameArg.FIsList || nameArg.FNode.FKind != NodeKind::Constant ||
                nameArg.FNode.FValue.Type() != kestro::ValueType::Text ||
                Trim(nameArg.FNode.FValue.AsString()).empty())
                Fail(nameArg.FPosition, "EXTERNO espera o nome da função entre aspas");
            node.FName = Trim(nameArg.FNode.FValue.AsString());
            // The list keeps the first spelling, ignoring case, while the node keeps its own.
            // Whether such a function is registered is not asked here.
            auto known = std::find_if(FExternals.begin(), FExternals.end(),
                                      [&](const std::string& n) { return SameText(n, node.FName); });
            if (known == FExternals.end()) FExternals.push_back(node.FName);
            // The name stays out of FArgs. EXTERNO("F", a) gives the same single argument as
            // EXTERNO("F", [a]), and EXTERNO("F") gives none.
            if (args.size() == 2) {
                if (args[1].FIsList)
                    node.FArgs = std::move(args[1].FItems);
                else
                    node.FArgs.push_back(std::move(args[1].FNode));
            }
            break;
        }
        }
    }
};

} // namespace

ParseResult ParseExpression(std::string_view text) {
    return Parser(text).Run();
}

} // namespace kestro::expr::detail

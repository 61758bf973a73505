/*
 * Parsing builds a tree once, and evaluation walks it recursively without changing it, so one
 * expression can be run many times. The Evaluate and EvaluateBool overloads meet in Run, which
 * makes a short-lived Evaluator over the text, the scope and an optional registry. Intermediate
 * results travel as Operands, which borrow the tree's constants and own everything else, until Run
 * turns the last one into an independent Value.
 */
#include "kestro/expr/Expression.h"

#include "kestro/core/Exception.h"
#include "kestro/expr/Ast.h"
#include "kestro/expr/Equality.h"
#include "kestro/expr/Parser.h"

#include <fmt/format.h>

namespace kestro::expr {
namespace {

using detail::Builtin;
using detail::Node;
using detail::NodeKind;

// A result that refers to a constant of the tree when it can, so evaluating IGUAL(FLAG, "1")
// copies no text.
class Operand {
public:
    // Keeps only the address, so `v` must outlive the operand; tree constants do, for the whole
    // evaluation.
    static Operand Ref(const kestro::Value& v) {
        Operand o;
        o.FRef = &v;
        return o;
    }
    static Operand Own(kestro::Value v) {
        Operand o;
        o.FOwn = std::move(v);
        return o;
    }
    const kestro::Value& Get() const { return FRef ? *FRef : FOwn; }
    // A borrowed constant is copied, since the tree needs it for the next run; an owned value is
    // moved out.
    kestro::Value Take() && { return FRef ? *FRef : std::move(FOwn); }

private:
    // Null means the value is in FOwn. It is never pointed at the operand's own FOwn, so the
    // implicit copy and move stay correct.
    const kestro::Value* FRef = nullptr;
    kestro::Value FOwn;
};

class Evaluator {
public:
    Evaluator(const std::string& text, const Scope& scope, const FunctionRegistry* functions)
        : FText(text), FScope(scope), FFunctions(functions) {}

    Operand Eval(const Node& node) const {
        switch (node.FKind) {
        case NodeKind::Constant:
            return Operand::Ref(node.FValue);
        case NodeKind::Identifier: {
            // The scope is asked at each visit, so a name used twice is looked up twice, and one
            // in a branch not taken is not looked up.
            kestro::Value v;
            if (!FScope.TryGet(node.FName, v))
                throw kestro::Exception(fmt::format(
                    "Campo ou parâmetro \"{}\" desconhecido na expressão \"{}\"", node.FName, FText));
            return Operand::Own(std::move(v));
        }
        case NodeKind::Call:
            return Call(node);
        }
        return Operand::Own({});
    }

    bool Truth(const Node& node) const { return Eval(node).Get().AsBoolean(); }

private:
    const std::string& FText;
    const Scope& FScope;
    const FunctionRegistry* FFunctions;

    static Operand Bool(bool b) { return Operand::Own(kestro::Value(b)); }

    Operand Call(const Node& node) const {
        const auto& args = node.FArgs;
        switch (node.FFunction) {
        case Builtin::Or:
            // The result is a boolean, not the deciding argument: OR("S", X) gives true and leaves
            // X unevaluated. With no arguments OR gives false and AND gives true.
            for (const Node& a : args)
                if (Truth(a)) return Bool(true);
            return Bool(false);
        case Builtin::And:
            for (const Node& a : args)
                if (!Truth(a)) return Bool(false);
            return Bool(true);
        case Builtin::Not:
            // Fixed positions in `args` are read unchecked here and below; they rely on Parse
            // having refused a wrong argument count.
            return Bool(!Truth(args[0]));
        case Builtin::Vazio:
            return Bool(Eval(args[0]).Get().IsEmpty());
        case Builtin::Igual:
        case Builtin::Diferente: {
            // Both operands are temporaries that live to the end of this statement, so the
            // references from Get remain valid during the comparison.
            bool same = ValoresIguais(Eval(args[0]).Get(), Eval(args[1]).Get());
            return Bool(node.FFunction == Builtin::Igual ? same : !same);
        }
        case Builtin::In: {
            // Named so that the value is evaluated once and outlives the loop. Items start at 1:
            // IN(2, [1, 2, 3]) matches at i = 2 and never evaluates the 3.
            Operand x = Eval(args[0]);
            for (std::size_t i = 1; i < args.size(); ++i)
                if (ValoresIguais(x.Get(), Eval(args[i]).Get())) return Bool(true);
            return Bool(false);
        }
        case Builtin::If:
            // The chosen branch is returned as it is, keeping its own type.
            return Truth(args[0]) ? Eval(args[1]) : Eval(args[2]);
        case Builtin::Externo:
            return External(node);
        }
        return Operand::Own({});
    }

    Operand External(const Node& node) const {
        // Looked up at every call, so a function may be registered after the expression is parsed.
        // A missing one throws before its arguments are evaluated.
        const ExprFunction* function = FFunctions ? FFunctions->FindFunction(node.FName) : nullptr;
        if (!function)
            throw kestro::Exception(
                fmt::format("Função externa \"{}\" não registrada (expressão \"{}\")", node.FName, FText));
        // External functions take texts only, so each argument is evaluated in order and
        // converted, whatever its type.
        std::vector<std::string> texts;
        texts.reserve(node.FArgs.size());
        for (const Node& a : node.FArgs)
            texts.push_back(Eval(a).Get().AsString());
        return Operand::Own((*function)(texts));
    }
};

// A Node holds its arguments by value, so copying the root copies the whole tree and the two
// expressions share nothing.
std::unique_ptr<const Node> Clone(const std::unique_ptr<const Node>& root) {
    return root ? std::make_unique<const Node>(*root) : nullptr;
}

} // namespace

// The special members are defined here because the header only declares Node, and unique_ptr needs
// the full type to delete it.
Expression::Expression() = default;
Expression::Expression(const Expression& other)
    : FText(other.FText), FRoot(Clone(other.FRoot)), FIdentifiers(other.FIdentifiers),
      FExternalFunctions(other.FExternalFunctions) {}
Expression::Expression(Expression&& other) noexcept = default;
Expression& Expression::operator=(const Expression& other) {
    // The copy is made first and then moved in, so a failure while copying leaves this expression
    // untouched.
    if (this != &other) *this = Expression(other);
    return *this;
}
Expression& Expression::operator=(Expression&& other) noexcept = default;
Expression::~Expression() = default;

Expression Expression::Parse(std::string_view text) {
    detail::ParseResult parsed = detail::ParseExpression(text);
    Expression e;
    e.FText = std::string(text);
    // A blank text leaves FRoot null, which is how IsEmpty and Run recognise the empty expression;
    // the text itself is still kept.
    if (!parsed.FEmpty) e.FRoot = std::make_unique<const Node>(std::move(parsed.FRoot));
    e.FIdentifiers = std::move(parsed.FIdentifiers);
    e.FExternalFunctions = std::move(parsed.FExternalFunctions);
    return e;
}

kestro::Value Expression::Run(const Scope& scope, const FunctionRegistry* functions) const {
    // Null reads as false, so EvaluateBool gives false for an empty expression; a caller wanting
    // another default must test IsEmpty first.
    if (!FRoot) return {};
    return Evaluator(FText, scope, functions).Eval(*FRoot).Take();
}

kestro::Value Expression::Evaluate(const Scope& scope, const FunctionRegistry& functions) const {
    return Run(scope, &functions);
}

kestro::Value Expression::Evaluate(const Scope& scope) const {
    // With no registry, an EXTERNO throws as not registered, but only if evaluation reaches it.
    return Run(scope, nullptr);
}

bool Expression::EvaluateBool(const Scope& scope, const FunctionRegistry& functions) const {
    return Run(scope, &functions).AsBoolean();
}

bool Expression::EvaluateBool(const Scope& scope) const {
    return Run(scope, nullptr).AsBoolean();
}

} // namespace kestro::expr

#pragma once
// A field or parameter expression: parsed once when its definition is registered, evaluated after
// every change of the row or panel it reads.
//
//   OR([a, b]) / AND([a, b])  (plain argument lists too), NOT(x), VAZIO(x), IGUAL(a, b),
//   DIFERENTE(a, b), IN(x, [v1, v2]), IF(cond, then, else), EXTERNO("NAME", [args])
//
// Function names, identifiers and True/False ignore case; texts are quoted with " or ' (a doubled
// quote stands for itself); numbers use "." as the decimal point. VAZIO is true for Null and for
// an empty or blank text only: a numeric 0 is a value, a cleared numeric field is Null. IGUAL,
// DIFERENTE and IN compare as ValoresIguais does. OR and AND stop at the first answer and IF
// evaluates only the branch it takes, so an EXTERNO elsewhere costs nothing.
#include "kestro/core/Value.h"
#include "kestro/expr/ExpressionError.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/expr/Scope.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::expr {

namespace detail {
struct Node;
}

class Expression {
public:
    Expression();
    Expression(const Expression& other);
    Expression(Expression&& other) noexcept;
    Expression& operator=(const Expression& other);
    Expression& operator=(Expression&& other) noexcept;
    ~Expression();

    // Throws ExpressionError (a kestro::Exception) with the position for malformed text: unbalanced
    // brackets, unknown function, wrong argument count, unterminated text, trailing text. A blank
    // text gives the empty expression.
    static Expression Parse(std::string_view text);

    const std::string& Text() const { return FText; }
    bool IsEmpty() const { return !FRoot; }
    // Field and parameter names the expression reads, upper-cased, each once, so a register can
    // check its references against its fields when the definition is registered.
    const std::vector<std::string>& Identifiers() const { return FIdentifiers; }
    // Names called through EXTERNO, each once.
    const std::vector<std::string>& ExternalFunctions() const { return FExternalFunctions; }

    // The empty expression gives Null. Throws kestro::Exception for an identifier the scope does
    // not know and for an EXTERNO whose function is not registered; a registered function's own
    // exceptions pass through unchanged.
    kestro::Value Evaluate(const Scope& scope, const FunctionRegistry& functions) const;
    kestro::Value Evaluate(const Scope& scope) const; // no EXTERNO functions available
    // Truth of the result for enabled/required expressions, as Value::AsBoolean reads it: true, a
    // non-zero number, a yes text ("1", "S", "Sim", "True", "T", "-1") or a date; Null and any
    // other text are false. NOT, OR, AND and IF read their conditions the same way.
    bool EvaluateBool(const Scope& scope, const FunctionRegistry& functions) const;
    bool EvaluateBool(const Scope& scope) const;

private:
    std::string FText;
    std::unique_ptr<const detail::Node> FRoot;
    std::vector<std::string> FIdentifiers;
    std::vector<std::string> FExternalFunctions;

    kestro::Value Run(const Scope& scope, const FunctionRegistry* functions) const;
};

} // namespace kestro::expr

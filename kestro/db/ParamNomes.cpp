/*
 * Renders parameters as "name = value" pairs for error messages. Both overloads pass each pair
 * through Texto, which hides values by the parameter's name.
 */
#include "kestro/db/ParamNomes.h"

#include "kestro/core/Text.h"
#include "kestro/db/Statement.h"

#include <array>

namespace kestro::db {

namespace {

// The name is checked before the content, so a secret that is Null also shows as ***. Quotes
// inside a text are not doubled: the result is for reading, not for running as SQL.
std::string Texto(std::string_view name, const Value* value) {
    std::string shown;
    if (!value) shown = "(sem valor)";
    else if (NomeSugereSegredo(name)) shown = "***";
    else if (value->IsNull()) shown = "NULL";
    else if (value->Type() == ValueType::Text) shown = "'" + value->AsString() + "'";
    else shown = value->AsString();
    return std::string(name) + " = " + shown;
}

} // namespace

bool NomeSugereSegredo(std::string_view name) {
    static constexpr std::array<std::string_view, 8> marks{"SENHA", "PASSWORD", "PASSWD", "PWD",
                                                           "SECRET", "SEGREDO", "TOKEN", "CREDENCIA"};
    // A mark counts anywhere in the name, so NOVA_SENHA is hidden too.
    for (auto mark : marks)
        if (ContainsText(name, mark)) return true;
    return false;
}

std::string GetParamNomesValues(const Statement& stmt) {
    std::string out;
    for (const auto& name : stmt.ParamNames()) out = Add(std::move(out), Texto(name, stmt.ParamValue(name)), ", ");
    return out;
}

std::string GetParamNomesValues(const NamedParams& params) {
    std::string out;
    // The value always exists here, so "(sem valor)" can only come from the Statement overload.
    for (const auto& p : params) out = Add(std::move(out), Texto(p.Name, &p.Val), ", ");
    return out;
}

} // namespace kestro::db

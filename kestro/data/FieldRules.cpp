/*
 * Compiles the text expressions of a field definition and supplies them with values from the
 * current record. CompilarExpressoes parses each text and checks its identifiers against the list
 * of definitions, so a wrong name fails before anything is evaluated. TnRecordScope later resolves
 * the same names against the data set, using the same OLD suffix convention.
 */
#include "kestro/data/FieldRules.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// The name must be longer than the suffix, so "OLD" alone is an ordinary name and stripping three
// characters never leaves an empty one.
bool EndsWithOld(std::string_view name) {
    return name.size() > 3 && SameText(name.substr(name.size() - 3), "OLD");
}

bool NamesField(const std::vector<TnFieldDefinition>& fields, std::string_view name) {
    for (const TnFieldDefinition& f : fields)
        if (SameText(f.Name, name)) return true;
    return false;
}

// Parser errors are rethrown as EnField, adding which expression of which field was at fault.
expr::Expression Compilar(const TnFieldDefinition& field, const std::vector<TnFieldDefinition>& fields,
                          const std::string& text, const char* what) {
    expr::Expression e;
    try {
        e = expr::Expression::Parse(text);
    } catch (const Exception& error) {
        throw EnField(field.Name, fmt::format("Expressão de {} do campo {} inválida: {}", what, field.Name,
                                              error.what()));
    }
    // A full match is tried before the suffix is removed: VALOROLD passes if VALOROLD or VALOR is
    // a field.
    for (const std::string& id : e.Identifiers()) {
        if (NamesField(fields, id)) continue;
        if (EndsWithOld(id) && NamesField(fields, std::string_view(id).substr(0, id.size() - 3))) continue;
        throw EnField(field.Name,
                      fmt::format("Expressão de {} do campo {} refere-se a {}, que não é campo do "
                                  "cadastro",
                                  what, field.Name, id));
    }
    return e;
}

} // namespace

TnFieldExpressions CompilarExpressoes(const TnFieldDefinition& field,
                                      const std::vector<TnFieldDefinition>& fields) {
    TnFieldExpressions out;
    out.Enabled = Compilar(field, fields, field.EnabledExpression, "habilitação");
    out.Required = Compilar(field, fields, field.RequiredExpression, "obrigatoriedade");
    out.Clear = Compilar(field, fields, field.ClearExpression, "limpeza");
    out.Value = Compilar(field, fields, field.ValueExpression, "valor");
    out.Mask = Compilar(field, fields, field.MaskExpression, "máscara");
    out.Constraint = Compilar(field, fields, field.ConstraintExpression, "validação");
    return out;
}

// The literal name wins, in the same order as the check at compile time. When nothing matches, out
// is left untouched and the result is false.
bool TnRecordScope::TryGet(std::string_view name, Value& out) const {
    if (const TnField* f = FDataSet.FindField(name)) {
        out = f->Value();
        return true;
    }
    if (EndsWithOld(name)) {
        if (const TnField* f = FDataSet.FindField(name.substr(0, name.size() - 3))) {
            out = f->OldValue();
            return true;
        }
    }
    return false;
}

// Unlike TryGet, an unknown name throws, so a Null result means that the field itself is Null.
Value TnRecordScope::Get(std::string_view name) const {
    Value v;
    if (!TryGet(name, v))
        throw Exception(fmt::format("Campo {} não encontrado em {}", name, FDataSet.Name()));
    return v;
}

bool TnRecordScope::Has(std::string_view name) const {
    Value v;
    return TryGet(name, v);
}

} // namespace kestro

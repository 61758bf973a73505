#pragma once
// The compiled field expressions of a register and the state they give each field. Parsed when
// the register is created (a malformed expression or an unknown field fails then, naming the
// field); evaluated against the current record after every change.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Export.h"
#include "kestro/data/FormDefinition.h"
#include "kestro/expr/Expression.h"

#include <optional>
#include <string>
#include <vector>

namespace kestro {

// What the front end shows of a field, as the rules left it.
struct TnFieldState {
    bool Enabled = true;
    bool Required = false;
    bool Visible = true;
    std::string Mask{};
};

// A field's expressions, parsed.
struct TnFieldExpressions {
    expr::Expression Enabled;
    expr::Expression Required;
    expr::Expression Clear;
    expr::Expression Value;
    expr::Expression Mask;
    expr::Expression Constraint;
    bool HasAny() const {
        return !Enabled.IsEmpty() || !Required.IsEmpty() || !Clear.IsEmpty() || !Value.IsEmpty() ||
               !Mask.IsEmpty() || !Constraint.IsEmpty();
    }
};

// Parses the definition's expressions; EnField naming the field for a malformed text or a name
// that is neither a field of `fields` nor one of them followed by OLD.
KESTRO_DATA_API TnFieldExpressions CompilarExpressoes(const TnFieldDefinition& field,
                                                      const std::vector<TnFieldDefinition>& fields);

// The current record of a data set as an expression scope: FIELD reads the value as it stands,
// FIELDOLD the value before the edit (Null while inserting) unless a field has that name itself.
class KESTRO_DATA_API TnRecordScope : public expr::Scope {
public:
    explicit TnRecordScope(const TnClientDataSet& dataSet) : FDataSet(dataSet) {}
    Value Get(std::string_view name) const override;
    bool Has(std::string_view name) const override;
    bool TryGet(std::string_view name, Value& out) const override;

private:
    const TnClientDataSet& FDataSet;
};

} // namespace kestro

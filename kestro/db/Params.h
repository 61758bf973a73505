#pragma once
// Values of a statement's named parameters (:CODIGOEMPRESA) in the two forms the business code
// uses: by name, or as a list bound per distinct name or per occurrence.
#include "kestro/core/Value.h"

#include <string>
#include <vector>

namespace kestro::db {

struct NamedParam {
    std::string Name;
    Value Val;
};
// {{"CODIGOEMPRESA", 1}, {"DATA", date}}: each name is bound wherever it occurs, case ignored.
using NamedParams = std::vector<NamedParam>;

enum class Binding {
    PorNome,       // one value per distinct name, in order of first appearance
    PorOcorrencia, // one value per occurrence, in text order
};

// The values of one call in either form.
class Params {
public:
    Params() = default;
    Params(NamedParams named) : FNamed(std::move(named)), FByName(true) {}
    Params(Values values, Binding binding) : FValues(std::move(values)), FBinding(binding), FByName(false) {}

    bool ByName() const { return FByName; }
    const NamedParams& Named() const { return FNamed; }
    const Values& List() const { return FValues; }
    Binding ListBinding() const { return FBinding; }

private:
    NamedParams FNamed;
    Values FValues;
    Binding FBinding = Binding::PorNome;
    bool FByName = true;
};

// A statement with its parameters found: the text handed to the engine has "?" in their place
// and no comments; names are upper case, one entry per occurrence.
struct ParsedSql {
    std::string Original;
    std::string Text;
    std::vector<std::string> Occurrences;
    std::vector<std::string> Distinct; // in order of first appearance
    std::vector<std::size_t> Marks;    // where each "?" stands in Text, one per occurrence
};

// Finds ":NAME" outside quoted literals, quoted identifiers and comments.
ParsedSql ParseSql(const std::string& sql);

// One value per occurrence; throws kestro::Exception on a missing, surplus or repeated value.
Values BindValues(const ParsedSql& sql, const Params& params);

} // namespace kestro::db

#pragma once
// ControleEstab: settings by key, case ignored. The company's keys are the columns of its
// CFGEMPRESAPAT row (the branch argument is ignored for them); the branch keys APELIDOESTAB,
// USACONTABILIDADE and INSCRFEDERAL come from the suite's ESTAB row. Nothing is cached, so the
// answers are always current. A key that is neither raises "Configuração desconhecida: KEY";
// a missing row answers false, 0, the zero date or "".
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/core/Value.h"

#include <string>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnDMControleEstab {
public:
    explicit TnDMControleEstab(kestro::app::Context& context);

    // A flag is on when its text is "1".
    bool AsBoolean(int empresa, int estab, std::string_view chave) const;
    int AsInteger(int empresa, int estab, std::string_view chave) const;
    kestro::Date AsDateTime(int empresa, int estab, std::string_view chave) const;
    std::string AsString(int empresa, int estab, std::string_view chave) const;
    // The stored value itself, Null for a missing row.
    kestro::Value AsValue(int empresa, int estab, std::string_view chave) const;

    // Whether entries on an account of that classification take cost-centre lines: the suite's
    // accounting setting that could restrict them is not part of this system, so every account
    // found in the chart does; an empty classification (no such account) does not.
    bool LancaGerencial(std::string_view classificacao) const;

    void Atualizar() {} // nothing cached

private:
    kestro::app::Context& FContext;
};

PACK_API TnDMControleEstab& ControleEstab(kestro::app::Context& context);

} // namespace pack

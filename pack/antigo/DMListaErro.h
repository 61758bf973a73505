#pragma once
// The error list of the legacy posting: one row per origin that could not be posted, with its
// company, branch, origin key and message. The rows are kept in memory while a run lasts.
#include "pack/Export.h"

#include "kestro/data/DMClientDataSet.h"

#include <string>
#include <vector>

namespace kestro {
class TnDMPowerParam;
}

namespace pack {

class PACK_API TnDMListaErro : public kestro::TnDMClientDataSet {
public:
    explicit TnDMListaErro(kestro::app::Context& context);

    void RegistrarErro(int empresa, int estab, const std::string& chaveOrigem, const std::string& mensagem);
    int Count();
    void Esvaziar();
    // "origin key: message" of every row, in the order recorded.
    std::vector<std::string> Mensagens();

protected:
    // Fills the row's derived fields from its stored ones, as each row is recorded.
    virtual void nClientDataSetCalcFields(kestro::TnClientDataSet&) {}
};

// A run that failed over the list: every error as an error line of the run, then, in the window,
// the question that opens the list.
PACK_API void MostrarErrosContabilizacao(kestro::TnDMPowerParam& processo, TnDMListaErro& lista);

} // namespace pack

#pragma once
// TOvexServicosDocumentoFiscal: the suite's fiscal documents as the assets use them. A document
// is shared by every asset linked to it (PATBEMDOCUMENTOFISCAL); it is found by its issuer,
// number, species, series and subseries before a new one is made. Runs in the caller's
// transaction.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TDocumentoFiscal {
    std::int64_t CodigoDocumentoFiscal = 0; // 0: not stored
    int CodigoPessoa = 0;
    int NumeroNF = 0;
    std::string EspecieNF, SerieNF, SubSerieNF;
    kestro::Date DataLcto;
    double ValorContabil = 0;
    std::string EmitenteNF, CdModelo, ChaveNFe;
};

class PACK_API TOvexServicosDocumentoFiscal {
public:
    explicit TOvexServicosDocumentoFiscal(kestro::app::Context& context) : FContext(context) {}

    // Links the document of the purchase entry to the asset as its purchase document, making the
    // document from the entry's data when the entry has none and no equal one exists. A link that
    // is already there writes nothing. Raises "Lançamento fiscal não encontrado!" for an entry
    // that does not exist.
    void CadastrarDocumentoFiscalPelaChave(int codigoEmpresa, std::int64_t codigoBem,
                                           std::int64_t chaveLctoFisEnt);

    // Links the document of the outgoing entry to the asset in the role given (1 sale, 2 loss)
    // for the movement operation, making the document as above. Raises "Lançamento fiscal de
    // saída não encontrado!" for an entry that does not exist.
    void VincularDocumentoSaida(int codigoEmpresa, std::int64_t codigoBem, std::int64_t chaveLctoFisSai,
                                int tipoDocumento, std::int64_t codigoControleOperacao);

    // The document with these identifying values (series and subseries trimmed, upper case, empty
    // equal to none); code 0 when there is none.
    TDocumentoFiscal EncontrarDocumento(int codigoPessoa, int numeroNF, const std::string& especieNF,
                                        const std::string& serieNF, const std::string& subSerieNF) const;
    // Stores a new document; a code of 0 takes one from GEN_CODIGODOCUMENTOFISCAL, written into
    // `documento`.
    std::int64_t SalvarDocumentoFiscal(TDocumentoFiscal& documento);
    // Writes the data of a stored document; every asset linked to it sees the change.
    void AtualizarDocumentoFiscal(const TDocumentoFiscal& documento);
    // The stored document with this code; code 0 when there is none.
    TDocumentoFiscal DocumentoPeloCodigo(std::int64_t codigoDocumentoFiscal) const;

private:
    kestro::app::Context& FContext;
};

} // namespace pack

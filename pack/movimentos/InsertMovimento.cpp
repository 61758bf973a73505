#include "pack/movimentos/InsertMovimento.h"

namespace pack {

TnInsertPatControleOperacao::TnInsertPatControleOperacao(kestro::app::Context& context)
    : TnInsertLinha(context, "PATCONTROLEOPERACAO", "CODIGOCONTROLEOPERACAO", "GEN_CODIGOCONTROLEOPERACAO",
                    {"CODIGOCONTROLEOPERACAO", "DATAOPERACAO", "CODIGOEMPRESA", "CODIGOBEM", "TIPOOPERACAO",
                     "CODIGOUSUARIO", "DATAHORAUSUARIO", "SITUACAOANTERIOR", "DATASITUACAOANTERIOR"}) {}

TnInsertPatBaixaBemContaContabil::TnInsertPatBaixaBemContaContabil(kestro::app::Context& context)
    : TnInsertLinha(context, "PATBAIXABEMCONTACONTABIL", "CODIGOBAIXABEMCONTACONTABIL",
                    "GEN_CODIGOBAIXABEMCONTACONTABIL",
                    {"CODIGOBAIXABEMCONTACONTABIL", "CODIGOCONTROLEBAIXA", "CODIGOBEMCONTACONTABIL",
                     "DATABAIXA", "QUANTIDADE", "VALOR", "TIPOBAIXA", "SUMARIABAIXA"}) {}

// The generator's full name would pass the engine's 31-character limit on names.
TnInsertPatTransfBemContaContabil::TnInsertPatTransfBemContaContabil(kestro::app::Context& context)
    : TnInsertLinha(context, "PATTRANSFBEMCONTACONTABIL", "CODIGOTRANSFBEMCONTACONTABIL",
                    "GEN_CODIGOTRANSFBEMCONTACTB",
                    {"CODIGOTRANSFBEMCONTACONTABIL", "CODIGOCONTROLETRANSF", "CODIGOBEMCONTACONTABIL",
                     "CODIGOEMPRESA", "CODIGOESTAB", "DATATRANSF", "CONTACTB", "CODIGOCENTROCUSTO",
                     "CODIGOLOCALFISICO", "QUANTIDADE", "VALOR"}) {}

} // namespace pack

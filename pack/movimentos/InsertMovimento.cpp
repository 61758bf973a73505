/*
 * Tells the shared TnInsertLinha builder how to write a row of each movement table: the table, its
 * key column, the generator of that key and the columns it can fill. Callers Set columns by name
 * and then call ExecSQL, so a new column has to be added to the list here as well as set by the
 * caller.
 */
#include "pack/movimentos/InsertMovimento.h"

namespace pack {

// The two ANTERIOR columns are filled by InserirOperacao just when its caller asks to keep the
// status.
TnInsertPatControleOperacao::TnInsertPatControleOperacao(kestro::app::Context& context)
    : TnInsertLinha(context, "PATCONTROLEOPERACAO", "CODIGOCONTROLEOPERACAO", "GEN_CODIGOCONTROLEOPERACAO",
                    {"CODIGOCONTROLEOPERACAO", "DATAOPERACAO", "CODIGOEMPRESA", "CODIGOBEM", "TIPOOPERACAO",
                     "CODIGOUSUARIO", "DATAHORAUSUARIO", "SITUACAOANTERIOR", "DATASITUACAOANTERIOR"}) {}

// CODIGOBEMCONTACONTABIL ties the row to one allocation, the same key that AlocacoesAbertas reads.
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

// One list serves the different depreciation methods, and a row needs the columns of its own:
// Criar reads PERCENTUALENCARGO for type 1, VIDAUTIL for 2, 3 and 5, and the PRODUCAO columns for
// 4.
TnInsertPatCFGBem::TnInsertPatCFGBem(kestro::app::Context& context)
    : TnInsertLinha(context, "PATCFGBEM", "CODIGOCFGBEM", "GEN_CODIGOCFGBEM",
                    {"CODIGOCFGBEM", "CODIGOEMPRESA", "CODIGOBEM", "TIPODEPRECIACAO", "TIPOCONFIGURACAO",
                     "DATAINICIAL", "DATAFINAL", "VALORSOCIETARIO", "VALORRESIDUAL", "PERCENTUALENCARGO", "VIDAUTIL",
                     "UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES", "PRODUCAOTOTALUNIDADES", "ENCARGOACUMULADO",
                     "CONTACTBENCARGO"}) {}

// One row per asset: the key is the asset's and is always given.
TnInsertPatCFGDACON::TnInsertPatCFGDACON(kestro::app::Context& context)
    : TnInsertLinha(context, "PATCFGDACON", "CODIGOBEM", "",
                    {"CODIGOBEM", "TIPODACONCREDITO", "DATAINICIAL", "DATAFINAL", "BASECALCULO", "TIPOAPURACAO",
                     "IDENTIFICACAOBEM", "ORIGEMBEM", "UTILIZACAOBEM", "CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"}) {}

// CODIGOBEM is the asset merged away and CODIGOBEMAGLUTINADO the new one that took it in. The last
// four columns hold the former state that CancelarAglutinacao puts back.
TnInsertPatAglutinacao::TnInsertPatAglutinacao(kestro::app::Context& context)
    : TnInsertLinha(context, "PATAGLUTINACAO", "CODIGOAGLUTINACAO", "GEN_CODIGOAGLUTINACAO",
                    {"CODIGOAGLUTINACAO", "CODIGOBEM", "CODIGOBEMAGLUTINADO", "DATAAGLUTINACAO", "SITUACAOANTERIOR",
                     "DATASITUACAOANTERIOR", "DATAFINALDACONANTERIOR", "TEMANTERIOR"}) {}

// The row carries its own branch, account, cost centre and location, and has no column pointing to
// an allocation.
TnInsertPatEncContaContabil::TnInsertPatEncContaContabil(kestro::app::Context& context)
    : TnInsertLinha(context, "PATENCCONTACONTABIL", "CODIGOENCCONTACONTABIL", "GEN_CODIGOENCCONTACONTABIL",
                    {"CODIGOENCCONTACONTABIL", "CODIGOBEM", "CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB",
                     "CODIGOCENTROCUSTO", "CODIGOLOCALFISICO", "DATAINICIAL", "DATAFINAL", "VALOR", "TIPOENCARGO",
                     "TIPODEPRECIACAO", "TIPOCONFIGURACAO"}) {}

} // namespace pack

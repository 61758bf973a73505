/*
 * Supplies the ledger-account variant of the transfer query; the base class runs it and builds the
 * tree. Here the tree's objects are the items themselves, linked by CODIGOPATRIMONIOOBJCTBORI,
 * while the account serves as filter and label.
 */
#include "antigo/consultas/OvexDPConsultaTransCCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// CarregarTransferencias sorts by columns 7 and 1, so DATALCTOPAT must stay seventh and the object
// code first. AdicionarObjeto reads the rest by name, including the aliases DESCR and ITEM.
const char* const SqlColunas =
    "select P.CODIGOPATRIMONIOOBJCTB, P.CODIGOPATRIMONIOOBJCTBORI, P.CONTACTB, P.VALORPATRIMONIO, P.QUANTIDADE, "
    "P.PERCENTENCARGO, P.DATALCTOPAT, P.CODIGOESTAB, P.NUMEROITEM, P.NUMEROADICAO, PE.DESCRCONTA as DESCR, "
    "O.DESCRPATRIMONIO, P.CODIGOPATRIMONIOOBJCTB as ITEM, S.APELIDOESTAB from PATRIMONIOOBJCTB P "
    "join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOESTAB = P.CODIGOESTAB ";

} // namespace

void TOvexDPConsultaTransCCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaTransCCtb");
    a.Category = "999 Antigo Patrimonial\\04 Consultas\\03 Transferências";
    a.Caption = "Conta Contábil";
    a.MenuIndex = 3;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaTransCCtb::CriarParametros() {
    CriarParametrosVariante("Consulta das Transferências Conta Contábil",
                            {.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = kestro::TnParamKind::Inteiro,
                             .Dictionary = "CONTACTBIMOB"});
}

// The base class derives the parameter alias "pContaCtb" and the column CONTACTB from this name.
std::string TOvexDPConsultaTransCCtb::GetNomeCampoCodigo() const { return "ContaCtb"; }

std::string TOvexDPConsultaTransCCtb::GetSqlCarregarObjeto() const {
    // There is no start date here, so origins older than the period are still found.
    return std::string(SqlColunas) +
           "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoObjeto and P.DATALCTOPAT <= "
           ":pDataFinal";
}

// An item made in the period from another; rows split off by a partial write-off are no transfer.
std::string TOvexDPConsultaTransCCtb::GetSqlTransferencia() const {
    // In SQL a null TIPOENTRADA also fails the <> 2 test, so such rows are left out. The text ends
    // inside the where clause because the base appends filters to it.
    return std::string(SqlColunas) +
           "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTBORI is not null and P.DATALCTOPAT "
           "between :pDataInicial and :pDataFinal and P.TIPOENTRADA <> 2";
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaTransCCtb, Process)

} // namespace ovex

#pragma once
// The statements of the cost-centre and location splits, one text per table pair (the two splits
// differ only in their tables, the share's column and the control dating their start).
#include <string>

namespace ovex {

struct TnTabelasRateioAntigo {
    const char* TabelaEncargo;  // PATRIMONIOENCCCUSTO / PATRIMONIOENCLFISICO
    const char* TabelaAlocacao; // PATRIMONIOOBJCCUSTO / PATRIMONIOOBJLFISICO
    const char* Coluna;         // CODIGOCENTROCUSTO / CODIGOLOCALFISICO
    const char* InicioUso;      // the establishment control that dates the split's start
    const char* Descricao;      // what a message calls one share's place
};

inline constexpr TnTabelasRateioAntigo RateioCentroCusto{"PATRIMONIOENCCCUSTO", "PATRIMONIOOBJCCUSTO",
                                                         "CODIGOCENTROCUSTO", "InicioUtilCentroCusto", "centro de custo"};
inline constexpr TnTabelasRateioAntigo RateioLocalFisico{"PATRIMONIOENCLFISICO", "PATRIMONIOOBJLFISICO",
                                                         "CODIGOLOCALFISICO", "InicioUtilLocalFisico", "local físico"};

inline std::string SqlRateioInsert(const TnTabelasRateioAntigo& t) {
    return std::string("insert into ") + t.TabelaEncargo + " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + t.Coluna +
           ", DATAINICIAL, DATAFINAL, CONTACTB, VALORENCARGO) values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :p" +
           t.Coluna + ", :pDATAINICIAL, :pDATAFINAL, :pCONTACTB, :pVALORENCARGO)";
}

inline std::string SqlRateioDelete(const TnTabelasRateioAntigo& t) {
    return std::string("delete from ") + t.TabelaEncargo +
           " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"
           " and DATAINICIAL >= :pDataInicial";
}

inline std::string SqlRateioAlocacao(const TnTabelasRateioAntigo& t) {
    return std::string("select DATALCTOPAT, ") + t.Coluna + " as CODIGOALOCACAO, VALORPATRIMONIO, QUANTIDADE from " +
           t.TabelaAlocacao +
           " where CODIGOEMPRESA = :EMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM and DATALCTOPAT between :INICIO and :FIM";
}

inline std::string SqlRateioAlocacaoAnterior(const TnTabelasRateioAntigo& t) {
    return std::string("select A.DATALCTOPAT, A.") + t.Coluna + " as CODIGOALOCACAO, A.VALORPATRIMONIO, A.QUANTIDADE from " +
           t.TabelaAlocacao + " A where A.CODIGOEMPRESA = :EMPRESA and A.CODIGOPATRIMONIOOBJCTB = :ITEM and A.DATALCTOPAT ="
           " (select max(B.DATALCTOPAT) from " + t.TabelaAlocacao +
           " B where B.CODIGOEMPRESA = A.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB"
           " and B.DATALCTOPAT < :INICIO)";
}

// The same two reads for every item of the company at once, with the item as a column.
inline std::string SqlRateioAlocacaoEmpresa(const TnTabelasRateioAntigo& t) {
    return std::string("select CODIGOPATRIMONIOOBJCTB, DATALCTOPAT, ") + t.Coluna +
           " as CODIGOALOCACAO, VALORPATRIMONIO, QUANTIDADE from " + t.TabelaAlocacao +
           " where CODIGOEMPRESA = :EMPRESA and DATALCTOPAT between :INICIO and :FIM";
}

inline std::string SqlRateioAlocacaoAnteriorEmpresa(const TnTabelasRateioAntigo& t) {
    return std::string("select A.CODIGOPATRIMONIOOBJCTB, A.DATALCTOPAT, A.") + t.Coluna +
           " as CODIGOALOCACAO, A.VALORPATRIMONIO, A.QUANTIDADE from " + t.TabelaAlocacao +
           " A where A.CODIGOEMPRESA = :EMPRESA and A.DATALCTOPAT = (select max(B.DATALCTOPAT) from " + t.TabelaAlocacao +
           " B where B.CODIGOEMPRESA = A.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB"
           " and B.DATALCTOPAT < :INICIO)";
}

} // namespace ovex

#pragma once
// The chains of legacy transfers made in a period, as a tree: every transferred object hangs below
// the object it came from, back to the oldest of its chain, and the grid below shows the row of
// the node selected. The variants say what an object is (an item, a cost centre, a location) and
// give the two queries: the period's transfers, and one object with its origin. It only reads.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/GerenteArvore.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace kestro::db {
class SQLDataSet;
}

namespace ovex {

// cdsObjeto as the tree manager reads it: text, parent path and sort number by position.
class TnListaClientDataSet : public kestro::TnLista {
public:
    explicit TnListaClientDataSet(kestro::TnClientDataSet& lista) : FLista(lista) {}
    int GetCount() override { return FLista.RecordCount(); }
    std::string GetTextByIndex(int i) override;
    std::string GetPais(int i) override;
    std::int64_t GetOrdemIndexByIndex(int i) override;

private:
    kestro::TnClientDataSet& FLista;
};

class TOvexDPConsultaTransferencia : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaTransferencia(kestro::app::Context& context);

    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }
    void ValidarDado() override;
    void Executar() override;

    kestro::TnTreeView& Arvore() { return FArvore; }
    kestro::TnClientDataSet& cdsObjeto() { return FObjeto; }
    kestro::TnClientDataSet& nClientDataSet() { return FLista; }


protected:
    // The key field ("ContaCtb", "CODIGOCENTROCUSTO"), whose parameter is "p" + it.
    virtual std::string GetNomeCampoCodigo() const = 0;
    // Named parameters :pCodigoEmpresa, :pCodigoObjeto and :pDataFinal; at most one row.
    virtual std::string GetSqlCarregarObjeto() const = 0;
    // Named parameters :pCodigoEmpresa, :pDataInicial, :pDataFinal; the filter follows it.
    virtual std::string GetSqlTransferencia() const = 0;
    // The column the branch filter applies to.
    virtual std::string GetColunaEstab() const { return "P.CODIGOESTAB"; }
    // The grid's caption of the key column.
    virtual std::string GetRotuloCodigo() const = 0;
    // The panel: caption, then the key parameter (alias "p" + key field).
    void CriarParametrosVariante(const std::string& caption, kestro::TnParamDef chave);

    // The queries of the share variants over `tabela` ("PATRIMONIOOBJCCUSTO") and its place column
    // ("CODIGOCENTROCUSTO", with its origin in the column + "ORIG"), described from `plano`.
    static std::string SqlPartilhas(const std::string& tabela, const std::string& coluna, const std::string& plano,
                                    const std::string& descricao, bool objeto);

    void DataModuleCreate() override;

private:
    std::string GetFiltroParams();
    std::unique_ptr<kestro::db::SQLDataSet> CarregarTransferencias();
    void GerarLista(kestro::db::SQLDataSet& transferencias);
    std::string CarregarObjeto(std::int64_t codigo);
    void AdicionarObjeto(std::int64_t codigo, const std::string& caminho, const kestro::db::SQLDataSet& linha);
    void GerarArvore();
    void ArrumarDescricao();
    void DoChange(int no);
    void LimparDados();

    kestro::TnTreeView FArvore;
    bool FPodeChange = false;
    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial, FDataFinal;
    std::set<std::int64_t> FVisitando; // the chain being walked up: an origin met again ends it
    kestro::TnClientDataSet FObjeto{"cdsObjeto"};
    kestro::TnClientDataSet FLista{"nClientDataSet"};
    kestro::TnGerenteDBGrid FGerente{FLista};
};

} // namespace ovex

#pragma once
// TOvexDMObjetoCCustoLFisico: base of the registers that divide a legacy item over cost centres or
// physical locations. Each date's shares are measured against the whole item: their quantity and
// value may not go above the item's. Opened for one item (from the item register) the register
// asks before closing while the date's shares differ from the item, and closes by itself when a
// save makes them equal.
#include "pack/antigo/OvexDMObjetoCabecalho.h"

#include <string>

namespace ovex {

// What tells the cost-centre register from the location register.
struct TnTabelaPartilha {
    const char* Tabela;     // "PATRIMONIOOBJCCUSTO"
    const char* Coluna;     // "CODIGOCENTROCUSTO"
    const char* Cadastro;   // "CENTROCUSTO": the master data, with its kind column
    const char* ColunaTipo; // "TIPOCENTROCUSTO"
    const char* MsgAnalitico;
    const char* TituloGrupo; // "Centro de Custo"
};

class TOvexDMObjetoCCustoLFisico : public pack::TOvexDMObjetoCabecalho {
public:
    TOvexDMObjetoCCustoLFisico(kestro::app::Context& context, kestro::TnFormDefinition definition,
                               TnTabelaPartilha tabela);

    // Quantity and value already shared on the current row's date, as stored (the row being
    // inserted not included, the row being edited as it was).
    int GetQuantidadeLanc();
    double GetValorPatLanc();
    // Forgets the cached totals and computes them again.
    void AtualizarValores();
    // The stored shares of the current date add up to the item.
    bool VerificarValores();
    // Opened for an item: the form closes as it stands when the date's shares add up to the item
    // (or a save just made them so); otherwise the person is asked.
    bool PodeFecharCadastro() override;
    bool onCloseQueryEvent() override;
    bool FechouAutomatico() const { return FFechouAutomatico; }

protected:
    void DataModuleCreate() override;
    void ConfigurarAutoValor() override;
    void ValidarDado() override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;

private:
    void CalcularValores();
    void VerificarCloseForm();

    TnTabelaPartilha FTabela;
    std::string FChaveValores;
    int FQuantidadeLanc = 0;
    double FValorPatLanc = 0;
    bool FCloseAutomatico = false;
    bool FFechouAutomatico = false;
};

// The eleven columns of a share table; `coluna` names the cost centre or location column.
std::vector<kestro::TnFieldDefinition> CamposPartilha(const char* coluna, const char* caption);
// The six columns a share lookup shows, read-only, in the order of its select.
std::vector<kestro::TnFieldDefinition> CamposConsultaPartilha(const char* coluna, const char* caption);

} // namespace ovex

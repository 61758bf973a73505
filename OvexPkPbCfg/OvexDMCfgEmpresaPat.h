#pragma once
// The module's configuration per company (CFGEMPRESAPAT): fiscal year, numbering and control
// switches, use of cost centres and physical locations, posting modes. Rows are edited here, never
// deleted; a company without a row gets it through the insertion path below, since the register's
// own form has insertion disabled.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMCfgEmpresaPat : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMCfgEmpresaPat(kestro::app::Context& context);

    // "actTOvexDMCfgEmpresaPat" for the asset module (12) and, without a menu entry, for the
    // people module (0).
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();

    std::string PegarVerificaSelecao() const override { return ""; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }

    // Opens the register when closed and starts, through the insertion form, the new row of a
    // company that has none, its code filled. False (nothing started) for company 0 or when the
    // company already has its row: the register is then positioned on it, read again if another
    // workstation saved it meanwhile. A row being typed is left alone (true when it is already
    // that company's new row). Opening the form does this by itself for the active company.
    bool InserirConfiguracaoEmpresa(int empresa);
    // PrepararDM("TOvexDMCfgEmpresaPat", {{"CODIGOEMPRESA", n}}): the same for company n, so the
    // menu can offer the row again on a shared instance whose form already exists.
    void Preparar(const kestro::app::NameValueList& pairs) override;

    // "gCodigoEmpresaAtiva", or "gCodigoEmpresa" when that is not set; 0 when not a number.
    int EmpresaAtiva() const;

protected:
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarTabela() override;
    void ValidarDado() override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetAfterCancel(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderUpdateError(const std::exception& error, kestro::TnDelta& delta,
                                     kestro::TnRespostaErro& response) override;
    void AvisarGravacaoIgnorada(const std::exception& error) override;

private:
    // Step 1 of the record check: switching a flag off while legacy charges of that kind exist.
    void ConfirmarDesligamento(const char* campo, const char* tabela, const char* pergunta);
    bool EmpresaTemLinhas(const char* tabela);
    void SugerirData(kestro::TnField& field, int mes, int dia);
    void Posicionar(int empresa);

    int FEmpresaIgnorada = 0; // company whose row the key-violation step dropped
    bool FRecarregarAposIgnorar = false;
};

} // namespace ovex

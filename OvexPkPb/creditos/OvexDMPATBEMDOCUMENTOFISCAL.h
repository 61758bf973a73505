#pragma once
// TOvexDMPATBEMDOCUMENTOFISCAL: the fiscal documents of an asset (links of PATBEMDOCUMENTOFISCAL
// shown with the document's data), a detail page of the asset register. A purchase document typed
// in is found again by issuer, number, species, series and subseries before a new one is made;
// editing a document changes it for every asset linked to it; removing a link leaves the document.
// The additional values of the selected document are a register inside the page.
#include "pack/bens/OvexDMPatBemDetalhe.h"
#include "pack/creditos/ServicosDocumentoFiscal.h"

#include <string>

namespace ovex {

class TOvexDMPATBEMDOCUMENTOFISCAL : public pack::TOvexDMPatBemDetalhe {
public:
    explicit TOvexDMPATBEMDOCUMENTOFISCAL(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override;
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOBEM;CODIGODOCUMENTOFISCAL"; }
    kestro::TnDMClientDataSet* GetDetalhe() const override { return FDMDetalhe; }
    bool PodeFecharCadastro() override { return false; }
    bool onCloseQueryEvent() override;
    std::string GetCampoParaDistanciaFrame() const { return "CODIGOPESSOA"; }

    const std::string& TituloDetalhe() const { return FTituloDetalhe; }
    // The role of the current document: "Documento relativo a Venda" and the like, empty for a
    // purchase.
    std::string TextoTipoDocumento();
    bool DocumentoFiscalJaExistente() const { return FDocumentoFiscalJaExistente; }
    // The document the current row describes.
    pack::TDocumentoFiscal GetDocumentoFiscal();

protected:
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetBeforePost(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(kestro::TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(kestro::TnDelta& delta, bool& applied) override;

private:
    void ConfigurarChaveAcesso();
    void ProcurarDocumento();
    void CarregarInformacaoDocumento(const pack::TDocumentoFiscal& doc);
    void RecusarPeriodoContabilizado(const kestro::Value& data, const char* campo);
    int Empresa();

    bool FDocumentoFiscalJaExistente = false;
    kestro::TnDMClientDataSet* FDMDetalhe = nullptr;
    std::string FTituloDetalhe;
};

} // namespace ovex

#pragma once
// "Auditoria Dados Patrimoniais": for one company and branch, the legacy items without cost-centre
// or location shares, and those whose value less their write-offs differs from their latest
// shares, each finding under its audit's title row. "Abrir Cadastro Item" (a double click,
// Ctrl+Enter) opens the legacy item register on the finding's item. It only reads.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <string>

namespace ovex {

class TOvexDPAuditoriaPat : public kestro::TnDMPowerParamGrid {
public:
    explicit TOvexDPAuditoriaPat(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa;CodigoEstab"; }

    void ValidarDado() override;
    void Executar() override;
    // Opens the item register on the current finding; nothing on a title row.
    void actAbrirCadastro();

    int CodigoEmpresa() const { return FCodigoEmpresa; }
    int CodigoEstab() const { return FCodigoEstab; }
    kestro::Date DataInicial() const { return FDataInicial; }
    kestro::Date DataFinal() const { return FDataFinal; }
    int Auditoria() const { return FAuditoria; }
    void SetDataInicial(kestro::Date v) { FDataInicial = v; }
    void SetDataFinal(kestro::Date v) { FDataFinal = v; }
    void SetAuditoria(int v) { FAuditoria = v; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;

private:
    void ExecutarAuditoria();
    void AuditarCCustoLFisico(int tipo);
    void AuditarValorCtbCCustoLFisico(int tipo);
    void IncProgresso(const std::string& texto);
    void Titulo(const std::string& texto);
    void Achado(std::int64_t item, const std::string& texto, const kestro::Value& valor1 = {},
                const kestro::Value& valor2 = {});

    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    int FAuditoria = 0;
    int FID = 0;
};

} // namespace ovex

/*
 * Puts the parameters that consultations share on a panel and reads the company and period back
 * for a run. The aliases tie the two halves together: Ler finds its values by the same names
 * AdicionarEmpresaPeriodo gives them, so a renamed alias must change in both.
 */
#include "antigo/consultas/ParametrosConsultaAntiga.h"

#include "kestro/process/DMPowerParam.h"

namespace ovex {

using kestro::TnParamKind;

void AdicionarEmpresaPeriodo(kestro::TnpqPowerParam& p) {
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 3});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 4});
}

void AdicionarFilialFornecedor(kestro::TnpqPowerParam& p) {
    // Neither filter is marked required, unlike the two dates, and Ler leaves both alone.
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Multiple = true, .Order = 6});
    p.AddParam({.Alias = "pCodigoPessoa", .Caption = "Fornecedor", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOPESSOA", .Multiple = true, .Order = 8});
}

void TnPeriodoConsulta::Ler(kestro::TnDMPowerParam& processo) {
    Empresa = int(processo.ParamInteiro("pCodigoEmpresa"));
    Inicio = processo.ParamData("pDataInicial");
    Fim = processo.ParamData("pDataFinal");
}

} // namespace ovex

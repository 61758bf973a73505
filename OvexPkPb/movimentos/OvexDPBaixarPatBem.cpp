/*
 * Collects the request to write an asset off, completes it with figures from the database and
 * passes it to the write-off service. ValidarDado loads the asset's open allocations into
 * FValorAtualBem and FQuantidadeAtualBem, derives quantity and value from them and stores both
 * back in the parameters. Executar builds the service's input from those same parameters, so it
 * depends on that step having run. The parameters are thus the link between the two phases, while
 * the two fields only serve the calculation.
 */
#include "OvexDPBaixarPatBem.h"

#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/InfoMovimento.h"
#include "pack/movimentos/ServicosBaixa.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

// Both modules offer the same process under the same action name. The asset module also enables it
// for HTTP and gives it a menu position, while the fiscal module asks for no menu entry.
void TOvexDPBaixarPatBem::GerarPrincAction(kestro::app::ActionList& list,
                                           const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDPBaixarPatBem");
        a.Category = "01 Movimentos\\07 Baixas\\";
        a.Caption = "Baixar Bem";
        a.MenuIndex = 10;
        a.CriarHTTP = true;
        a.VerificaSelecao = PegarVerificaSelecao();
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDPBaixarPatBem");
        a.Category = "01 Movimentos\\07 Baixas\\";
        a.Caption = "Baixar Bem";
        a.CriarMenu = false;
        a.VerificaSelecao = PegarVerificaSelecao();
    }
}

void TOvexDPBaixarPatBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Baixar Bem");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Bem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .LookupFilter = "SITUACAO not in (1, 2, 3, 7)",
                .Required = true,
                .Hint = "Informe qual bem deve ser baixado",
                .Order = 1});
    // These numbers are the same ones the charge query uses for its kinds: 2 loss, 3 sale, 7
    // return.
    p.AddParam({.Alias = "pTipoBaixa",
                .Caption = "Tipo Baixa",
                .Kind = TnParamKind::Combo,
                .Items = "Perda=2;Venda=3;Devolução=7;",
                .Required = true,
                .Hint = "Informe qual o tipo da baixa do bem",
                .Order = 2});
    // Hidden with a default of 1, so a write-off is total unless the caller sets 2.
    p.AddParam({.Alias = "pBaixa",
                .Caption = "Baixa",
                .Kind = TnParamKind::Combo,
                .Items = "Total=1;Parcial Quantidade=2",
                .Default = "1",
                .Required = true,
                .Hidden = true,
                .Hint = "Informe qual a forma de baixa do bem",
                .Order = 3});
    p.AddParam({.Alias = "pDataBaixa",
                .Caption = "Data Baixa",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Hint = "Informe a data em que o bem deve ser baixado",
                .Order = 4});
    // Matters as input only for a partial write-off; for a total one ValidarDado replaces it with
    // the full quantity.
    p.AddParam({.Alias = "pQuantidade",
                .Caption = "Quantidade",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "dicInteiro6",
                .Hidden = true,
                .Hint = "Informe a quantidade do bem a ser baixada",
                .Order = 5});
    p.AddParam({.Alias = "pSumaria",
                .Caption = "Sumária",
                .Kind = TnParamKind::Memo,
                .Required = true,
                .Hint = "Informe a sumária da baixa",
                .Order = 6,
                .MaxLength = 100});
    // Not an input: ValidarDado overwrites it with the calculated value.
    p.AddParam({.Alias = "pValor", .Kind = TnParamKind::Float, .Hidden = true, .Order = 7});
    p.AddParam(
        {.Alias = "pChaveLctoFisSai",
         .Caption = "Chave do lancamento fiscal de saída",
         .Kind = TnParamKind::Inteiro,
         .Hidden = true,
         .Hint = "Utilize-se desta caso queira vincular automaticamente a baixa do bem a uma nota fiscal de "
                 "saída do fiscal",
         .Order = 8});
}

void TOvexDPBaixarPatBem::DataModuleCreate() {
    SetNaoCriarTrans(true); // the run opens its own transaction
    SetMsgTreeExibir(true);
}

std::int64_t TOvexDPBaixarPatBem::GetCodigobem() {
    return ParamInteiro("pCodigoBem");
}

// A missing or unreadable date gives a default Date instead of an error.
kestro::Date TOvexDPBaixarPatBem::GetDataBaixa() {
    kestro::Date d;
    const Value& v = npqPowerParam().Param("pDataBaixa").GetValue();
    return (!v.IsNull() && v.TryAsDate(d)) ? d : kestro::Date();
}

int TOvexDPBaixarPatBem::GetBaixa() {
    return int(ParamInteiro("pBaixa", 1));
}

int TOvexDPBaixarPatBem::GetQuantidade() {
    return int(ParamInteiro("pQuantidade"));
}

// For a total write-off the quantity typed is ignored and all open units are taken. It needs
// CarregarDadosAtuaisBem to have run, as does ValorBaixa.
int TOvexDPBaixarPatBem::QuantidadeBaixa() {
    return GetBaixa() == 1 ? FQuantidadeAtualBem : GetQuantidade();
}

double TOvexDPBaixarPatBem::ValorBaixa() {
    if (GetBaixa() == 1) return FValorAtualBem;
    // No value per unit without units: nothing is written off, and the service refuses it.
    if (FQuantidadeAtualBem == 0) return 0;
    // A partial write-off takes the average value per unit over all open allocations: 10 units
    // worth 5000 make 500 each, so 3 units give 1500. The result is not rounded here.
    return GetQuantidade() * (FValorAtualBem / FQuantidadeAtualBem);
}

void TOvexDPBaixarPatBem::CarregarDadosAtuaisBem() {
    // Every open allocation counts: a total write-off takes them all, each at its own value.
    auto ds = GetContext().Db().ExecutarSQL(
        "select coalesce(sum(VALOR), 0), coalesce(sum(QUANTIDADE), 0) from PATBEMCONTACONTABIL "
        "where CODIGOBEM = :pCODIGOBEM and (DATAFINAL is null or DATAFINAL = :ZERO)",
        {{"pCODIGOBEM", Value(static_cast<long long>(GetCodigobem()))}, {"ZERO", Value(kestro::Date())}});
    // A sum without grouping returns one row even when nothing matches, and coalesce turns its
    // nulls into 0, so the fields can be read without testing for an empty result. An allocation
    // is open when its end date is null or the zero date.
    FValorAtualBem = ds->Field(0).AsFloat();
    FQuantidadeAtualBem = int(ds->Field(1).AsInteger());
}

// Stops the write-off when a revaluation exists after its date. The comparison is strict, so one
// made on the same day does not block it.
void TOvexDPBaixarPatBem::ValidarReavaliacao() {
    auto ds = GetContext().Db().ExecutarSQL(
        "select first 1 R.DATA from PATREAVALIACAO R join PATCFGBEM C on R.CODIGOCFGBEM = C.CODIGOCFGBEM "
        "where C.CODIGOBEM = :pCODIGOBEM and R.DATA > :pData",
        {{"pCODIGOBEM", Value(static_cast<long long>(GetCodigobem()))}, {"pData", Value(GetDataBaixa())}});
    if (!ds->IsEmpty())
        throw kestro::Exception("Não é possível realizar a baixa pois existem custos atribuídos em datas "
                                "posteriores a informada!");
}

// The order matters: the asset is checked against the company first, then its figures are loaded,
// and only then can quantity and value be worked out. Both go into the parameters because Executar
// reads them from there.
void TOvexDPBaixarPatBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    pack::TOvexServicosBem(GetContext()).VerificaSeBemPertenceEmpresa(GetCodigobem(), empresa);
    CarregarDadosAtuaisBem();
    npqPowerParam().Param("pQuantidade").SetAsInteger(QuantidadeBaixa());
    npqPowerParam().Param("pValor").SetAsFloat(ValorBaixa());
    ValidarReavaliacao();
}

void TOvexDPBaixarPatBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        // Built after validation has filled quantity and value, which travel inside the
        // parameters.
        const auto info = pack::TBaixaFactory::npqPowerParamToBaixaInfo(npqPowerParam());
        const std::int64_t chave = ParamInteiro("pChaveLctoFisSai");
        pack::TOvexServicosBaixa(GetContext()).EfetuarBaixa(GetCodigobem(), *info, chave);
        db.Commit(1);
        // Reported after the commit, so success is not announced for work that could still be
        // undone.
        MsgTree(kestro::ntMsgConfirmacao, "Baixa realizada com sucesso!");
    } catch (const std::exception& e) {
        // The error ends here as a message and is not thrown again, so a caller has to look at the
        // message tree to learn that the write-off failed.
        db.RollBack(1);
        MsgTree(kestro::ntMsgErro, std::string("Ocorreu um erro ao executar a baixa: ") + e.what());
    }
    // Reached after success and failure alike, but only when the process has a form.
    if (TemForm()) pack::AtualizarJanelasMovimentoBem(GetContext());
}

KESTRO_REGISTER_CLASS(TOvexDPBaixarPatBem, Process)

} // namespace ovex

#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <charconv>

namespace ovex {

using kestro::Date;
using kestro::Fixo4;
using kestro::TnFieldType;
using kestro::TnParamKind;

Fixo4 LerFixoParam(const std::string& texto) {
    auto v = kestro::ParseValorBr(kestro::Trim(texto));
    return v ? Fixo4::FromDouble(*v) : Fixo4{};
}

Date LerDataParam(const std::string& texto) {
    Date d;
    if (Date::TryParse(kestro::Trim(texto), d)) return d;
    return Date{};
}

bool LerFlagCalculo(const std::string& texto) {
    std::string t = kestro::Trim(texto);
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return true; // not an integer
    return v == 1;
}

std::int64_t LerCodigoParam(const std::string& texto) {
    std::string t = kestro::Trim(texto);
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) return v;
    auto f = kestro::ParseValorBr(t);
    return f ? std::int64_t(*f) : 0;
}

Date DataDoParam(kestro::TnDMPowerParam& processo, const char* alias) {
    try {
        return processo.ParamData(alias);
    } catch (const kestro::Exception&) {
        return Date{};
    }
}

std::string TextoFixo(Fixo4 valor) {
    // The user's number form, so the calculator reads exactly what the caller had.
    std::string s = valor.ToString();
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

namespace {
TnPercentualItemAntigo PercentualDaLinha(const kestro::db::SQLDataSet& ds) {
    return {ds.FieldByName("DATAINICIAL").AsDate(), ds.FieldByName("DATAFINAL").AsDate(),
            Fixo4::FromDouble(ds.FieldByName("PERCENTUAL").AsFloat())};
}
} // namespace

TOvexDPApurarEncargoBase::TOvexDPApurarEncargoBase(kestro::app::Context& context) : TnDMPowerParam(context) {
    FCdsEncargo.CreateDataSet({
        {.Name = "Dia", .Type = TnFieldType::Integer},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer},
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer},
        {.Name = "Codigo", .Type = TnFieldType::Integer},
        {.Name = "ContaCtb", .Type = TnFieldType::Integer},
        {.Name = "DataInicial", .Type = TnFieldType::Date},
        {.Name = "DataFinal", .Type = TnFieldType::Date},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float},
        {.Name = "Quantidade", .Type = TnFieldType::Integer},
        {.Name = "TaxaMensal", .Type = TnFieldType::Float},
        {.Name = "Percentual", .Type = TnFieldType::Float},
        {.Name = "Encargo", .Type = TnFieldType::Float},
    });
    FCdsEncargo.SetLogChanges(false);
}

void TOvexDPApurarEncargoBase::DataModuleCreate() { PrepararSQLs(); }

void TOvexDPApurarEncargoBase::CriarParametrosCalculo(const std::string& titulo) {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(titulo);
    auto texto = [&](const char* alias, const char* caption, int ordem, const char* hint = "") {
        p.AddParam({.Alias = alias, .Caption = caption, .Kind = TnParamKind::Texto, .Hint = hint, .Order = ordem});
    };
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial para filtro do movimento", .Order = 0});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final para filtro do movimento", .Order = 1});
    texto("pCodigoEmpresa", "Empresa", 3, "Informe o código da empresa que deseja fazer o processamento");
    texto("pCodigoPatrimonioObjCtb", "Item", 4, "Informe o código do objeto que deseja fazer o processamento");
    texto("pContaCtb", "Conta Contábil", 5);
    texto("pValorPatrimonio", "Valor Patrimônio", 11);
    texto("pQuantidade", "Quantidade", 13);
    texto("pValorEncargoAcum", "Valor Encargo Acumulado", 14);
    texto("pPercentEncargo", "Percentual Encargo", 15);
    texto("pLimiteEncargo", "Limite Encargo", 15);
    texto("pDataAquisicao", "Data Aquisição", 16);
    texto("pValorBaixaTotal", "Valor Total Baixas", 17, "Valor total das baixas até a data inicial");
    texto("pValorEncargoTotal", "Valor Total Encargos", 18, "Valor total dos encargos calculados até a data inicial");
    texto("pQuantidadeBaixas", "Quantidade Baixada", 19, "Valor total das quantidades baixadas até a data inicial");
    texto("pIndividual", "Individual", 25, "Informe se o processamento é individual (cadastro)");
    texto("pGravarEncargo", "Gravar Encargos", 26, "Informe se deseja gravar os encargos calculados para o objeto");
    p.AddParam({.Alias = "pLote", .Kind = TnParamKind::Texto, .Hidden = true, .Order = 27});
}

void TOvexDPApurarEncargoBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FDataAquisicao = LerDataParam(Param("pDataAquisicao"));
    FPercentEncargo = LerFixoParam(Param("pPercentEncargo"));
    FValorPatrimonio = LerFixoParam(Param("pValorPatrimonio"));
    FValorBaixaTotal = LerFixoParam(Param("pValorBaixaTotal"));
    FLimiteEncargo = LerFixoParam(Param("pLimiteEncargo"));
    FValorEncargoAcum = LerFixoParam(Param("pValorEncargoAcum"));
    FValorEncTotal = LerFixoParam(Param("pValorEncargoTotal"));
    FContaCtb = LerCodigoParam(Param("pContaCtb"));
    FQuantidade = int(ParamInteiro("pQuantidade"));
    FQuantidadeBaixas = int(ParamInteiro("pQuantidadeBaixas"));
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoObjPatCtb = LerCodigoParam(Param("pCodigoPatrimonioObjCtb"));
    FDataInicial = LerDataParam(Param("pDataInicial"));
    FDataFinal = LerDataParam(Param("pDataFinal"));
    FIndividual = LerFlagCalculo(Param("pIndividual"));
    FGravarEncargo = LerFlagCalculo(Param("pGravarEncargo"));
    FLote = kestro::Trim(Param("pLote"));
    PrepararLote();
}

void TOvexDPApurarEncargoBase::PrepararLote() {
    // Rows a failed run left held are never written by the next one.
    if (sdtEncInsert && (!EmLote() || FLote != FLoteCarregado)) sdtEncInsert->Clear();
    if (!EmLote()) {
        FLoteCarregado.clear();
        return;
    }
    if (FLote == FLoteCarregado) return;
    FPercentuaisLote.clear();
    FControleEncargoLote.reset();
    auto ds = GetContext().Db().ExecutarSQL(
        "select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from PATRIMONIOOBJPERC"
        " where CODIGOEMPRESA = :EMPRESA and ((:INICIO between DATAINICIAL and DATAFINAL)"
        " or (DATAINICIAL between :INICIO2 and :FIM))",
        {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}, {"INICIO2", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        FPercentuaisLote[ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()].push_back(PercentualDaLinha(*ds));
    FItensComEncargoLote.clear();
    if (!TabelaEncargo().empty()) {
        auto itens = GetContext().Db().ExecutarSQL("select distinct CODIGOPATRIMONIOOBJCTB from " + TabelaEncargo() +
                                                       " where CODIGOEMPRESA = :EMPRESA and DATAINICIAL >= :INICIO",
                                                   {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}});
        for (itens->First(); !itens->Eof(); itens->Next())
            FItensComEncargoLote.insert(itens->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger());
    }
    CarregarLote();
    FLoteCarregado = FLote;
}

int TOvexDPApurarEncargoBase::ControleEncargo() {
    if (EmLote() && FControleEncargoLote) return *FControleEncargoLote;
    int modo = pack::ControleEstab(GetContext()).AsInteger(FCodigoEmpresa, 0, "CONTROLEENCARGO");
    if (EmLote()) FControleEncargoLote = modo;
    return modo;
}

void TOvexDPApurarEncargoBase::Executar() {
    TnDMPowerParam::Executar();
    LimparCDSEncargo();
}

void TOvexDPApurarEncargoBase::LimparCDSEncargo() {
    FLinhas.clear();
    FCdsDesatualizado = true;
}

kestro::TnClientDataSet* TOvexDPApurarEncargoBase::DataSetPorNome(std::string_view nome) {
    return kestro::SameText(nome, "cdsEncargo") ? &cdsEncargo() : nullptr;
}

kestro::TnClientDataSet& TOvexDPApurarEncargoBase::cdsEncargo() {
    if (FCdsDesatualizado) PublicarLinhas();
    return FCdsEncargo;
}

TnItemPeriodoAntigo TOvexDPApurarEncargoBase::DadosItem() const {
    TnItemPeriodoAntigo i;
    i.CodigoEmpresa = FCodigoEmpresa;
    i.CodigoPatrimonioObjCtb = FCodigoObjPatCtb;
    i.ContaCtb = FContaCtb;
    i.DataInicial = FDataInicial;
    i.DataFinal = FDataFinal;
    i.DataAquisicao = FDataAquisicao;
    i.ValorPatrimonio = FValorPatrimonio;
    i.ValorBaixaTotal = FValorBaixaTotal;
    i.Quantidade = FQuantidade;
    i.QuantidadeBaixas = FQuantidadeBaixas;
    i.PercentEncargo = FPercentEncargo;
    return i;
}

const std::vector<TnPercentualItemAntigo>& TOvexDPApurarEncargoBase::CarregarPercentual() {
    FPercentuais.clear();
    if (EmLote()) {
        if (auto it = FPercentuaisLote.find(FCodigoObjPatCtb); it != FPercentuaisLote.end()) FPercentuais = it->second;
        return FPercentuais;
    }
    auto ds = GetContext().Db().ExecutarSQL(
        "select DATAINICIAL, DATAFINAL, PERCENTUAL from PATRIMONIOOBJPERC where CODIGOEMPRESA = :EMPRESA"
        " and CODIGOPATRIMONIOOBJCTB = :ITEM and ((:INICIO between DATAINICIAL and DATAFINAL)"
        " or (DATAINICIAL between :INICIO2 and :FIM))",
        {{"EMPRESA", FCodigoEmpresa}, {"ITEM", FCodigoObjPatCtb}, {"INICIO", FDataInicial},
         {"INICIO2", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        FPercentuais.push_back(PercentualDaLinha(*ds));
    return FPercentuais;
}

void TOvexDPApurarEncargoBase::AgruparDados() { AgruparLinhasEncargo(FLinhas); }

void TOvexDPApurarEncargoBase::CalcularEncargo() {
    TnItemEncargoAntigo item;
    item.ControleEncargo = ControleEncargo();
    item.PercentEncargo = FPercentEncargo;
    item.DataAquisicao = FDataAquisicao;
    item.ValorPatrimonio = FValorPatrimonio;
    item.ValorBaixaTotal = FValorBaixaTotal;
    item.LimiteEncargo = FLimiteEncargo;
    item.ValorEncargoAcum = FValorEncargoAcum;
    item.ValorEncTotal = FValorEncTotal;
    CalcularEncargoLinhas(FLinhas, item);
    FCdsDesatualizado = true;
}

void TOvexDPApurarEncargoBase::PublicarLinhas() {
    FCdsDesatualizado = false;
    FCdsEncargo.EmptyDataSet();
    for (const auto& l : FLinhas) {
        FCdsEncargo.Append();
        FCdsEncargo.FieldByName("Dia").SetAsInteger(l.Dia);
        FCdsEncargo.FieldByName("CodigoEmpresa").SetAsInteger(l.CodigoEmpresa);
        FCdsEncargo.FieldByName("CodigoPatrimonioObjCtb").SetAsInteger(l.CodigoPatrimonioObjCtb);
        FCdsEncargo.FieldByName("Codigo").SetAsInteger(l.Codigo);
        if (l.ContaCtb) FCdsEncargo.FieldByName("ContaCtb").SetAsInteger(*l.ContaCtb);
        FCdsEncargo.FieldByName("DataInicial").SetAsDate(l.DataInicial);
        FCdsEncargo.FieldByName("DataFinal").SetAsDate(l.DataFinal);
        FCdsEncargo.FieldByName("ValorPatrimonio").SetAsFloat(l.ValorPatrimonio.ToDouble());
        FCdsEncargo.FieldByName("Quantidade").SetAsInteger(l.Quantidade);
        if (l.TaxaMensal) FCdsEncargo.FieldByName("TaxaMensal").SetAsFloat(*l.TaxaMensal);
        if (l.Percentual) FCdsEncargo.FieldByName("Percentual").SetAsFloat(l.Percentual->ToDouble());
        FCdsEncargo.FieldByName("Encargo").SetAsFloat(l.Encargo.ToDouble());
        FCdsEncargo.Post();
    }
    FCdsEncargo.First();
}

void TOvexDPApurarEncargoBase::GravarEncargoBD() {
    if (!EmLote() || TabelaEncargo().empty() || FItensComEncargoLote.count(FCodigoObjPatCtb)) ExcluirEncargoBD();
    InserirEncargos();
    // A run over the company's items sends them in blocks; memory stays bounded all the same.
    if (!EmLote() || (sdtEncInsert && sdtEncInsert->Pending() >= 4096)) GravarPendentes();
}

void TOvexDPApurarEncargoBase::GravarPendentes() {
    if (sdtEncInsert) sdtEncInsert->Flush();
}

} // namespace ovex

/*
 * Carries what the legacy charge calculators share: parameters, checks, the data read for a batch,
 * the calculation call and the writing. ValidarDado copies the parameters into fields and loads
 * the batch when its key changes; the subclass's Executar then calls the one here, fills FLinhas,
 * and calls CalcularEncargo and, if asked, GravarEncargoBD. FLinhas is the real result, and the
 * cdsEncargo dataset is a copy rebuilt on demand. In a batch, inserted rows can stay held after an
 * item, so the caller has to end with GravarPendentes to store the rest.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"

#include "pack/config/DMControleEstab.h"
#include "pack/encargos/ControleContaCtb.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/process/ParamItem.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

namespace ovex {

using kestro::Date;
using kestro::Fixo4;
using kestro::TnFieldType;
using kestro::TnParamKind;

// Only a whole number other than 1 means no: "0", "2" and "-1" give false, while "1" and " 1 "
// give true. Blank text, "S", "1x" and a number too large for long long also give true, so a blank
// pGravarEncargo writes.
bool LerFlagCalculo(const std::string& texto) {
    std::string t = kestro::Trim(texto);
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return true; // not an integer
    return v == 1;
}

// A date that cannot be read comes back as Date{} and the error is dropped, so the caller has to
// tell that value from a real date.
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

// PrepararSQLs is virtual and supplies the subclass's statements; called from the constructor it
// would not reach the subclass, so it waits for this hook.
void TOvexDPApurarEncargoBase::DataModuleCreate() { PrepararSQLs(); }

void TOvexDPApurarEncargoBase::CriarParametrosCalculo(const std::string& titulo) {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(titulo);
    // Each value is checked by its kind as it is set: a caller by name passes what the monthly
    // calculation passes, or is told which value is wrong.
    auto param = [&](const char* alias, const char* caption, TnParamKind kind, const char* dicionario, int ordem,
                     const char* hint = "") {
        p.AddParam({.Alias = alias, .Caption = caption, .Kind = kind, .Dictionary = dicionario, .Hint = hint,
                    .Order = ordem});
    };
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial para filtro do movimento", .Order = 0});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final para filtro do movimento", .Order = 1});
    param("pCodigoEmpresa", "Empresa", TnParamKind::Inteiro, "CODIGOEMPRESA", 3,
          "Informe o código da empresa que deseja fazer o processamento");
    // What a company column holds, with or without the suite's dictionary (the company's existence
    // is checked once for a whole run, not by the framework item by item).
    p.Param("pCodigoEmpresa").SetFaixa(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    param("pCodigoPatrimonioObjCtb", "Item", TnParamKind::Inteiro, "CODIGOPATRIMONIOOBJCTB", 4,
          "Informe o código do objeto que deseja fazer o processamento");
    param("pContaCtb", "Conta Contábil", TnParamKind::Inteiro, "CONTACTB", 5);
    param("pValorPatrimonio", "Valor Patrimônio", TnParamKind::Float, "DICVALOR", 11);
    param("pQuantidade", "Quantidade", TnParamKind::Inteiro, "DICINTEGER", 13);
    param("pValorEncargoAcum", "Valor Encargo Acumulado", TnParamKind::Float, "DICVALOR", 14);
    param("pPercentEncargo", "Percentual Encargo", TnParamKind::Float, "DICPERCENTUAL", 15);
    param("pLimiteEncargo", "Limite Encargo", TnParamKind::Float, "DICPERCENTUAL", 15);
    param("pDataAquisicao", "Data Aquisição", TnParamKind::Data, "DICDATA", 16);
    param("pValorBaixaTotal", "Valor Total Baixas", TnParamKind::Float, "DICVALOR", 17,
          "Valor total das baixas até a data inicial");
    param("pValorEncargoTotal", "Valor Total Encargos", TnParamKind::Float, "DICVALOR", 18,
          "Valor total dos encargos calculados até a data inicial");
    param("pQuantidadeBaixas", "Quantidade Baixada", TnParamKind::Inteiro, "DICINTEGER", 19,
          "Valor total das quantidades baixadas até a data inicial");
    param("pIndividual", "Individual", TnParamKind::Texto, "", 25, "Informe se o processamento é individual (cadastro)");
    param("pGravarEncargo", "Gravar Encargos", TnParamKind::Texto, "", 26,
          "Informe se deseja gravar os encargos calculados para o objeto");
    p.AddParam({.Alias = "pLote", .Kind = TnParamKind::Texto, .Hidden = true, .Order = 27});
}

// Zero passes. The sign is tested on the value as entered, before the conversion to Fixo4, so a
// tiny negative cannot pass by becoming zero.
Fixo4 TOvexDPApurarEncargoBase::ValorNaoNegativo(const char* alias) {
    const double valor = ParamValor(alias);
    if (valor < 0)
        throw kestro::EnParam(alias, fmt::format("O campo \"{}\" não aceita valor negativo: {}",
                                                 npqPowerParam().Param(alias).Titulo(), kestro::FormatarValorBr(valor, 2)));
    return Fixo4::FromDouble(valor);
}

std::int64_t TOvexDPApurarEncargoBase::InteiroNaoNegativo(const char* alias) {
    const std::int64_t valor = ParamInteiro(alias);
    if (valor < 0)
        throw kestro::EnParam(alias, fmt::format("O campo \"{}\" não aceita valor negativo: {}",
                                                 npqPowerParam().Param(alias).Titulo(), valor));
    return valor;
}

void TOvexDPApurarEncargoBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FDataAquisicao = ParamData("pDataAquisicao");
    FPercentEncargo = ValorNaoNegativo("pPercentEncargo");
    FValorPatrimonio = ValorNaoNegativo("pValorPatrimonio");
    FValorBaixaTotal = ValorNaoNegativo("pValorBaixaTotal");
    FLimiteEncargo = ValorNaoNegativo("pLimiteEncargo");
    FValorEncargoAcum = ValorNaoNegativo("pValorEncargoAcum");
    FValorEncTotal = ValorNaoNegativo("pValorEncargoTotal");
    FContaCtb = ParamInteiro("pContaCtb");
    FQuantidade = int(InteiroNaoNegativo("pQuantidade"));
    FQuantidadeBaixas = int(InteiroNaoNegativo("pQuantidadeBaixas"));
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoObjPatCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    FDataInicial = ParamData("pDataInicial");
    FDataFinal = ParamData("pDataFinal");
    FIndividual = LerFlagCalculo(Param("pIndividual"));
    FGravarEncargo = LerFlagCalculo(Param("pGravarEncargo"));
    FLote = kestro::Trim(Param("pLote"));
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial.");
    // The order matters here: PrepararLote needs the company, the dates and FLote for its key, and
    // VerificarCadastros looks in the maps PrepararLote fills.
    PrepararLote();
    VerificarCadastros();
}

// Refuses a company, item or account that has no record. Outside a batch each one costs a query;
// in a batch the maps of PrepararLote answer for item and account, and the company is queried
// until it has passed once.
void TOvexDPApurarEncargoBase::VerificarCadastros() {
    kestro::db::Database& db = GetContext().Db();
    const auto naoCadastrado = [](const char* alias, const char* campo, std::int64_t codigo, const std::string& onde) {
        throw kestro::EnParam(alias, fmt::format("Campo \"{}\": o código {} não está cadastrado{}.", campo, codigo, onde));
    };
    if (!EmLote() || !FEmpresaLoteVerificada) {
        if (FCodigoEmpresa <= 0 ||
            !db.PegarTemRegistro("EMPRESA", "1", "CODIGOEMPRESA = :E", {{"E", FCodigoEmpresa}}))
            naoCadastrado("pCodigoEmpresa", "Empresa", FCodigoEmpresa, "");
        // Set only after the check has passed, and left false outside a batch, so a refused
        // company is checked again on the next item.
        FEmpresaLoteVerificada = EmLote();
    }
    const std::string naEmpresa = fmt::format(" na empresa {}", FCodigoEmpresa);
    const bool item = EmLote() ? FEstabLote.count(FCodigoObjPatCtb) > 0
                               : db.PegarTemRegistro("PATRIMONIOOBJCTB", "1",
                                                     "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                                     {{"E", FCodigoEmpresa}, {"I", FCodigoObjPatCtb}});
    if (!item) naoCadastrado("pCodigoPatrimonioObjCtb", "Item", FCodigoObjPatCtb, naEmpresa);
    const bool conta = EmLote() ? FLimitesLote.count(FContaCtb) > 0
                                : db.PegarTemRegistro("PLANOESPEC", "1", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                                      {{"E", FCodigoEmpresa}, {"C", FContaCtb}});
    if (!conta) naoCadastrado("pContaCtb", "Conta Contábil", FContaCtb, naEmpresa);
}

void TOvexDPApurarEncargoBase::PrepararLote() {
    if (!EmLote()) {
        // Rows a failed run left held are never written by the next one.
        if (sdtEncInsert) sdtEncInsert->Clear();
        FLoteCarregado.clear();
        return;
    }
    // What was read holds for one company and period: a caller that reuses the text for another
    // gets a new read.
    const std::string chave = fmt::format("{}|{}|{}|{}", FLote, FCodigoEmpresa, FDataInicial.FormatBr(),
                                          FDataFinal.FormatBr());
    // Lote A for company 5 and lote A for company 6 differ in the second part of the key, so the
    // second one is read anew. With an equal key, changes made to these tables during the batch
    // are not seen.
    if (chave == FLoteCarregado) return;
    // Rows still held from the previous key are dropped here, so the caller must call
    // GravarPendentes before it moves to another company, period or lote.
    if (sdtEncInsert) sdtEncInsert->Clear();
    FPercentuaisLote.clear();
    FControleEncargoLote.reset();
    // Takes each rate that touches the period. For 01/03 to 31/03, a rate from 15/02 to 10/03
    // contains the start and one from 20/03 to 30/04 begins inside; one that ended on 28/02 meets
    // neither test. There is no order by, so the order of an item's rates is not fixed.
    auto ds = GetContext().Db().ExecutarSQL(
        "select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from PATRIMONIOOBJPERC"
        " where CODIGOEMPRESA = :EMPRESA and ((:INICIO between DATAINICIAL and DATAFINAL)"
        " or (DATAINICIAL between :INICIO2 and :FIM))",
        {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}, {"INICIO2", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        FPercentuaisLote[ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()].push_back(PercentualDaLinha(*ds));
    // Which items and accounts the company has, with what every calculator reads of them.
    FEstabLote.clear();
    FLimitesLote.clear();
    FEmpresaLoteVerificada = false;
    auto estabs = GetContext().Db().ExecutarSQL(
        "select CODIGOPATRIMONIOOBJCTB, CODIGOESTAB from PATRIMONIOOBJCTB where CODIGOEMPRESA = :EMPRESA",
        {{"EMPRESA", FCodigoEmpresa}});
    // The key alone proves to VerificarCadastros that the item exists; the value is the branch
    // that EstabItem returns.
    for (estabs->First(); !estabs->Eof(); estabs->Next())
        FEstabLote[estabs->Field(0).AsInteger()] = int(estabs->Field(1).AsInteger());
    auto contas = GetContext().Db().ExecutarSQL(
        "select CONTACTB, LIMITEENCARGO from PLANOESPEC where CODIGOEMPRESA = :EMPRESA", {{"EMPRESA", FCodigoEmpresa}});
    for (contas->First(); !contas->Eof(); contas->Next())
        FLimitesLote[contas->Field(0).AsInteger()] = Fixo4::FromDouble(contas->Field(1).AsFloat());
    FItensComEncargoLote.clear();
    // Lists the items that have rows from the start date on, so GravarEncargoBD can skip the
    // delete for the others. A subclass with no table name gets an empty set, and the delete then
    // runs for each item.
    if (!TabelaEncargo().empty()) {
        auto itens = GetContext().Db().ExecutarSQL("select distinct CODIGOPATRIMONIOOBJCTB from " + TabelaEncargo() +
                                                       " where CODIGOEMPRESA = :EMPRESA and DATAINICIAL >= :INICIO",
                                                   {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}});
        for (itens->First(); !itens->Eof(); itens->Next())
            FItensComEncargoLote.insert(itens->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger());
    }
    CarregarLote();
    // The key is recorded only after every read has worked: if one throws, the next item with this
    // key repeats the whole load.
    FLoteCarregado = chave;
}

int TOvexDPApurarEncargoBase::ControleEncargo() {
    if (EmLote() && FControleEncargoLote) return *FControleEncargoLote;
    int modo = pack::ControleEstab(GetContext()).AsInteger(FCodigoEmpresa, 0, "CONTROLEENCARGO");
    if (EmLote()) FControleEncargoLote = modo;
    return modo;
}

// VerificarCadastros has already refused a batch account that is not in FLimitesLote, so the read
// from the account's record serves the runs outside a batch.
kestro::Fixo4 TOvexDPApurarEncargoBase::LimiteConta() {
    if (EmLote())
        if (auto it = FLimitesLote.find(FContaCtb); it != FLimitesLote.end()) return it->second;
    return Fixo4::FromDouble(pack::ControleContaCtb(GetContext()).AsFloat(FCodigoEmpresa, FContaCtb, "LimiteEncargo"));
}

kestro::Value TOvexDPApurarEncargoBase::EstabItem() {
    if (EmLote())
        if (auto it = FEstabLote.find(FCodigoObjPatCtb); it != FEstabLote.end()) return kestro::Value(it->second);
    return GetContext().Db().PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOESTAB",
                                             "CODIGOEMPRESA = :EMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM",
                                             {{"EMPRESA", FCodigoEmpresa}, {"ITEM", FCodigoObjPatCtb}});
}

void TOvexDPApurarEncargoBase::Executar() {
    TnDMPowerParam::Executar();
    // Without this, a subclass that returns early would still show the previous item's lines.
    LimparCDSEncargo();
}

void TOvexDPApurarEncargoBase::LimparCDSEncargo() {
    FLinhas.clear();
    FCdsDesatualizado = true;
}

kestro::TnClientDataSet* TOvexDPApurarEncargoBase::DataSetPorNome(std::string_view nome) {
    return kestro::SameText(nome, "cdsEncargo") ? &cdsEncargo() : nullptr;
}

// The dataset is filled when someone asks for it, so a batch that only writes to the database does
// not pay for it.
kestro::TnClientDataSet& TOvexDPApurarEncargoBase::cdsEncargo() {
    if (FCdsDesatualizado) PublicarLinhas();
    return FCdsEncargo;
}

// Holds what the lines are built from; the limit and the accumulated charges are left out and go
// to CalcularEncargo, which sets the amounts.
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

// The reference is to FPercentuais, which the next call clears: use it before loading another
// item. An empty list means the item has no rate of its own in the period.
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

// Charges the lines already in FLinhas in place, with the item's values as the parameters gave
// them; only ControleEncargo is read from the company's settings. It must follow
// EstruturarCalculo, and the dataset is marked stale since the amounts changed.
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
        // An account, monthly rate or percentage the line lacks is left unset in the row, so it
        // can be told from zero.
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
    // Appending leaves the cursor on the last row; readers start at the first.
    FCdsEncargo.First();
}

void TOvexDPApurarEncargoBase::GravarEncargoBD() {
    // The delete has to come before the insert, or it would remove the new rows. In a batch it is
    // skipped for an item that had no rows when the batch was loaded, which saves a statement per
    // item.
    if (!EmLote() || TabelaEncargo().empty() || FItensComEncargoLote.count(FCodigoObjPatCtb)) ExcluirEncargoBD();
    // The test for 4096 comes after the whole item: with 4,090 rows held, an item of 10 brings
    // 4,100 and all are sent together. Outside a batch each item is sent at once.
    InserirEncargos();
    // A run over the company's items sends them in blocks; memory stays bounded all the same.
    if (!EmLote() || (sdtEncInsert && sdtEncInsert->Pending() >= 4096)) GravarPendentes();
}

// Does nothing when PrepararSQLs left no insert statement. A batch caller needs it after the last
// item, as fewer than 4096 rows may still be held then.
void TOvexDPApurarEncargoBase::GravarPendentes() {
    if (sdtEncInsert) sdtEncInsert->Flush();
}

} // namespace ovex

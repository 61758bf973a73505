/*
 * Turns one query over the transfers of a period into two in-memory tables and a banded report.
 * ValidarDado reads the parameters into the company, dates and filter texts that GetSQLTransf and
 * GerarDados use, so it has to run before them. Executar walks the rows in asset order, writes an
 * asset row whenever the code changes and a transfer row for every record, and adds the grand
 * total last. CriarRelatorio then lays the two tables out, telling transfers from the total by
 * TIPOREGISTRO. The variant supplies the table and column names, so the query text is shared.
 */
#include "relatorios/OvexDPRelacBensTransf.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::TnFieldType;
using kestro::TnParamKind;

namespace {

// What each table takes from the source row: its field and the query's column.
const std::pair<const char*, const char*> CamposBem[] = {{"CODIGOBEM", "CODIGOBEM"},
                                                         {"NUMEROBEM", "NUMEROBEM"},
                                                         {"ADICAO", "ADICAO"},
                                                         {"DATAAQUISICAO", "DATAAQUISICAO"},
                                                         {"VALAQUISICAO", "VALORAQUISICAO"},
                                                         {"DATAGARANTIA", "DATAGARANTIA"},
                                                         {"DESCRICAO", "DESCRICAO"},
                                                         {"NUMEROCHAPEIRA", "NUMEROCHAPEIRA"},
                                                         {"NUMERONF", "NUMERONF"},
                                                         {"ESPECIENF", "ESPECIENF"},
                                                         {"SERIE", "SERIENF"},
                                                         {"DATADOCUMENTO", "DATALCTO"},
                                                         {"CODIGOPESSOA", "CODIGOPESSOA"},
                                                         {"NOMEPESSOA", "NOMEPESSOA"},
                                                         {"INSCRFEDERAL", "INSCRFEDERAL"}};
// The quantity is missing here because Executar rounds it before storing it, and TIPOREGISTRO
// because it does not come from the query. CODIGOESTAB is the destination's branch, as the query
// selects it from DEST.
const std::pair<const char*, const char*> CamposTransferencia[] = {{"CODIGOBEM", "CODIGOBEM"},
                                                                   {"CTAORIGEM", "CTAORIGEM"},
                                                                   {"CTADESTINO", "CTADESTINO"},
                                                                   {"CODIGOESTABDESTINO", "CODIGOESTAB"},
                                                                   {"APELIDOESTABDESTINO", "APELIDOESTAB"},
                                                                   {"DATATRANSF", "DATATRANSF"},
                                                                   {"VALTRANSF", "VALOR"}};

} // namespace

TOvexDPRelacBensTransf::TOvexDPRelacBensTransf(kestro::app::Context& context) : TnDMPowerParam(context) {
    // Executar fills these fields by the names in CamposBem, so a field renamed here must be
    // renamed there too. TIPOREGISTRO is the one field set by hand.
    FBens.CreateDataSet({{.Name = "CODIGOBEM", .Type = TnFieldType::Float},
                         {.Name = "NUMEROBEM", .Type = TnFieldType::Float},
                         {.Name = "ADICAO", .Type = TnFieldType::Integer},
                         {.Name = "DESCRICAO", .Type = TnFieldType::Text, .Size = 300},
                         {.Name = "DATAAQUISICAO", .Type = TnFieldType::Date},
                         {.Name = "DATAGARANTIA", .Type = TnFieldType::Date},
                         {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 15},
                         {.Name = "NUMERONF", .Type = TnFieldType::Float},
                         {.Name = "ESPECIENF", .Type = TnFieldType::Text, .Size = 8},
                         {.Name = "SERIE", .Type = TnFieldType::Text, .Size = 4},
                         {.Name = "DATADOCUMENTO", .Type = TnFieldType::Date},
                         {.Name = "VALAQUISICAO", .Type = TnFieldType::Float},
                         {.Name = "TIPOREGISTRO", .Type = TnFieldType::Integer},
                         {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer},
                         {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150},
                         {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20}});
    // The transfers' band is linked to this table by the same field.
    FBens.SetIndexFieldNames("CODIGOBEM");
    FBens.SetLogChanges(false);
    FTransferencias.CreateDataSet({{.Name = "CODIGOBEM", .Type = TnFieldType::Float},
                                   {.Name = "DATATRANSF", .Type = TnFieldType::Date},
                                   {.Name = "CTAORIGEM", .Type = TnFieldType::Float},
                                   {.Name = "CTADESTINO", .Type = TnFieldType::Float},
                                   {.Name = "CODIGOESTABDESTINO", .Type = TnFieldType::Integer},
                                   {.Name = "APELIDOESTABDESTINO", .Type = TnFieldType::Text, .Size = 10},
                                   {.Name = "QTDETRANSF", .Type = TnFieldType::Integer},
                                   {.Name = "VALTRANSF", .Type = TnFieldType::Float},
                                   {.Name = "TIPOREGISTRO", .Type = TnFieldType::Integer}});
    // Within one asset the transfers tie on this index, as all carry TIPOREGISTRO 0. Their date
    // order comes from the query, which delivers them by date.
    FTransferencias.SetIndexFieldNames("CODIGOBEM;TIPOREGISTRO");
    FTransferencias.SetLogChanges(false);
}

void TOvexDPRelacBensTransf::GerarPrincAction(kestro::app::ActionList& list,
                                              const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the asset module the list stays as it was.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacBensTransf");
    a.Category = "Pat 2.0";
    a.Caption = "Relação de Bens Transferidos - Local Físico";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The aliases are the keys by which ValidarDado and CriarRelatorio read the values back through
// Param, so they must change together. The code's dictionary entry is the variant's, as each
// variant selects by a different kind of code.
void TOvexDPRelacBensTransf::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(CaptionVariante());
    p.AddParam({.Alias = "pDataInicial",
                .Caption = "Data Inicial",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 0});
    p.AddParam({.Alias = "pDataFinal",
                .Caption = "Data Final",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 0});
    // ValidarDado needs one whole number in this field and raises when the text does not parse as
    // such.
    p.AddParam({.Alias = "pCodigoEmpresa",
                .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA",
                .Multiple = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab",
                .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB",
                .Multiple = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoLocal",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = DicionarioCodigo(),
                .Multiple = true,
                .Order = 0});
}

void TOvexDPRelacBensTransf::DataModuleCreate() {
    // Executar opens its own read guard around the query, so the process asks for no transaction
    // of its own.
    SetNaoCriarTrans(true);
    // One company at a time: the one in use comes filled in.
    SugerirEmpresaEmUso(*this);
}

// Fills the fields the query depends on. The order matters in one place: the variant's names are
// checked before the first of them is built into a filter.
void TOvexDPRelacBensTransf::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // An empty field yields no number and ends in the exception, so the query does not run without
    // a company.
    const std::optional<std::int64_t> empresa = kestro::ParseInteiroBr(kestro::Trim(Param("pCodigoEmpresa")));
    if (!empresa) throw kestro::Exception("Codigo de Empresa inválido");
    FCodigoEmpresa = int(*empresa);
    LerPeriodoRelatorio(*this, FDataInicial, FDataFinal);
    // Table and column names cannot be bound as parameters and go into the SQL as text, which is
    // why they pass through this check first.
    for (const std::string& nome :
         {GetCampoCodigoLocal(), GetTabelaTransf(), GetTabelaAlocacao(), GetCampoChave()})
        kestro::db::ValidarIdentificador(nome);
    // Both filters look at the allocation the asset left. With branch 2 selected, a transfer from
    // 2 to 5 is listed and one from 1 to 2 is not. GetSQLTransf appends the texts straight after
    // its last condition, so each must bring its own "and" or be empty.
    FFiltroEstab = kestro::db::FilterInterval("ORIG.CODIGOESTAB", kestro::Trim(Param("pCodigoEstab")));
    FFiltroConta =
        kestro::db::FilterInterval("ORIG." + GetCampoCodigoLocal(), kestro::Trim(Param("pCodigoLocal")));
}

// Joins the allocation table twice: ORIG is the allocation named by the transfer, DEST the one
// that has it as origin and starts on the transfer's date. The date pairs each transfer with its
// own destination when an allocation was left on different days. Both joins are inner, so a
// transfer without a matching destination gives no row. Branch, document and person are left joins
// and may come back null, which the layout allows for. The sort by asset is required by EhNovoBem.
std::string TOvexDPRelacBensTransf::GetSQLTransf() const {
    // These fill {0} to {3} in this order. With several documents of the type asked for, say 40
    // and 57, min picks 40; with none it is null and the document columns stay null.
    const std::string t = GetTabelaTransf(), a = GetTabelaAlocacao(), k = GetCampoChave(),
                      l = GetCampoCodigoLocal();
    // One purchase document per asset (the first): two documents would list every transfer twice.
    return fmt::format(
               "select BEM.CODIGOBEM, BEM.NUMEROBEM, BEM.ADICAO, BEM.DESCRISAO DESCRICAO, BEM.DATAAQUISICAO, "
               "BEM.DATAGARANTIA, BEM.NUMEROCHAPEIRA, BEM.VALOR VALORAQUISICAO, D.NUMERONF, D.ESPECIENF, "
               "D.SERIENF, "
               "D.DATALCTO, PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.INSCRFEDERAL, ORIG.{3} CTAORIGEM, DEST.{3} "
               "CTADESTINO, "
               "DEST.CODIGOESTAB, ESTAB.APELIDOESTAB, TRA.DATATRANSF, TRA.QUANTIDADE, TRA.VALOR "
               "from {0} TRA join {1} ORIG on ORIG.{2} = TRA.{2} join {1} DEST on DEST.CODIGOORIGEM = "
               "TRA.{2} and "
               "DEST.DATAINICIAL = TRA.DATATRANSF join PATBEM BEM on BEM.CODIGOBEM = DEST.CODIGOBEM "
               "left join ESTAB on ESTAB.CODIGOEMPRESA = BEM.CODIGOEMPRESA and ESTAB.CODIGOESTAB = "
               "DEST.CODIGOESTAB "
               "left join LCTODOCUMENTOFISCAL D on D.CODIGODOCUMENTOFISCAL = (select "
               "min(PD.CODIGODOCUMENTOFISCAL) "
               "from PATBEMDOCUMENTOFISCAL PD where PD.CODIGOBEM = BEM.CODIGOBEM and PD.TIPODOCUMENTO = 0) "
               "left join PESSOA PE on PE.CODIGOPESSOA = D.CODIGOPESSOA "
               "where BEM.CODIGOEMPRESA = :CODIGOEMPRESA and TRA.DATATRANSF between :DATAINICIAL and "
               ":DATAFINAL",
               t, a, k, l) +
           FFiltroEstab + FFiltroConta + " order by BEM.CODIGOBEM, TRA.DATATRANSF";
}

// The company and dates are bound under the names the query's text uses after the colons. The
// caller owns the returned dataset.
std::unique_ptr<kestro::db::SQLDataSet> TOvexDPRelacBensTransf::GerarDados() {
    return GetContext().Db().ExecutarSQL(
        GetSQLTransf(),
        {{"CODIGOEMPRESA", FCodigoEmpresa}, {"DATAINICIAL", FDataInicial}, {"DATAFINAL", FDataFinal}});
}

// Compares with the code of the row before, so it finds each asset once only while the rows arrive
// sorted by CODIGOBEM. The exact comparison of doubles holds because both sides are read from the
// same field.
bool TOvexDPRelacBensTransf::EhNovoBem(const kestro::db::SQLDataSet& dados) const {
    return dados.FieldByName("CODIGOBEM").AsFloat() != FOldCodBem;
}

// The total lives in a field, so a second run would otherwise start from the sums of the first.
void TOvexDPRelacBensTransf::ZerarTotal() {
    FTotalBem = {};
}

// Adds the quantities unrounded, and TotalizarBens rounds the sum once. Two transfers of 1.4 show
// as 1 each, while the total of 2.8 shows as 3.
void TOvexDPRelacBensTransf::SomarTotalBens(double quantidade, double valor) {
    FTotalBem.Quantidade += quantidade;
    FTotalBem.Valor += valor;
}

// Adds the total as one more row of the transfers' table, so it has to run after the last
// SomarTotalBens. Its code of -1 stands for no asset and keeps it out of the linked detail, and
// TIPOREGISTRO 1 is what the total band selects. The date, accounts and branch are left unset.
void TOvexDPRelacBensTransf::TotalizarBens() {
    FTransferencias.Append();
    FTransferencias.FieldByName("CODIGOBEM").SetAsFloat(-1);
    FTransferencias.FieldByName("QTDETRANSF")
        .SetAsInteger(std::int64_t(kestro::RoundValor(FTotalBem.Quantidade, 0)));
    FTransferencias.FieldByName("VALTRANSF").SetAsFloat(FTotalBem.Valor);
    FTransferencias.FieldByName("TIPOREGISTRO").SetAsInteger(1);
    FTransferencias.Post();
}

// Can be run again on the same object: the tables, the total and the remembered asset code are all
// reset before the rows are read.
void TOvexDPRelacBensTransf::Executar() {
    TnDMPowerParam::Executar();
    // Emptied before the query, so a period without transfers leaves both tables empty instead of
    // showing the previous run's rows.
    FBens.EmptyDataSet();
    FTransferencias.EmptyDataSet();
    std::unique_ptr<kestro::db::SQLDataSet> dados;
    {
        // The guard covers the query alone and ends with this block; the dataset is declared
        // outside it because the rows are walked afterwards.
        const kestro::db::LeituraGuard leitura(GetContext().Db());
        dados = GerarDados();
    }
    // Leaves before TotalizarBens, so an empty result gets no total row and no message.
    if (dados->IsEmpty()) return;
    ZerarTotal();
    // A code left from an earlier run could equal the first asset of this one, which would then
    // get transfers but no asset row.
    FOldCodBem = -1;
    FBens.DisableControls();
    FTransferencias.DisableControls();
    // The destructor turns the controls back on at every way out of the loop, including an
    // exception from a field or a Post.
    struct Fim {
        kestro::TnClientDataSet &A, &B;
        ~Fim() {
            A.EnableControls();
            B.EnableControls();
        }
    } fim{FBens, FTransferencias};
    for (dados->First(); !dados->Eof(); dados->Next()) {
        const kestro::db::SQLDataSet& d = *dados;
        // For rows with asset codes 10, 10 and 12, this branch runs on the first and the third:
        // two asset rows and three transfer rows.
        if (EhNovoBem(d)) {
            FBens.Append();
            for (const auto& [campo, origem] : CamposBem)
                FBens.FieldByName(campo).SetValue(d.FieldByName(origem));
            // Sets asset rows apart from the 0 of a transfer and the 1 of the total.
            FBens.FieldByName("TIPOREGISTRO").SetAsInteger(-1);
            FBens.Post();
        }
        FTransferencias.Append();
        for (const auto& [campo, origem] : CamposTransferencia)
            FTransferencias.FieldByName(campo).SetValue(d.FieldByName(origem));
        // Rounded to a whole number because the field is an integer; the sum below takes the
        // unrounded value.
        FTransferencias.FieldByName("QTDETRANSF")
            .SetAsInteger(std::int64_t(kestro::RoundValor(d.FieldByName("QUANTIDADE").AsFloat(), 0)));
        FTransferencias.FieldByName("TIPOREGISTRO").SetAsInteger(0);
        FTransferencias.Post();
        SomarTotalBens(d.FieldByName("QUANTIDADE").AsFloat(), d.FieldByName("VALOR").AsFloat());
        // Must come after EhNovoBem has looked at the row, or no asset would ever count as new.
        FOldCodBem = d.FieldByName("CODIGOBEM").AsFloat();
    }
    TotalizarBens();
    // The appends leave the tables at their last written rows, so both are put back at the start
    // for whoever reads them next.
    FBens.First();
    FTransferencias.First();
    // Counts asset rows, not transfers: an asset moved three times counts once.
    MsgTree(kestro::ntMsgInformacao, fmt::format("Bens transferidos no período: {}", FBens.RecordCount()));
}

// CriarRelatorio recognises its layout by this same name.
std::vector<kestro::TnRelatorioInfo> TOvexDPRelacBensTransf::PegarRelatorios() {
    return {{NomeRelatorioVariante(), CaptionVariante()}};
}

// Any name other than the variant's yields null. The period printed is the one ValidarDado stored,
// while the selections are shown as they were entered.
std::unique_ptr<kestro::TnRelatorio> TOvexDPRelacBensTransf::CriarRelatorio(std::string_view nome) {
    if (!kestro::SameText(nome, NomeRelatorioVariante())) return nullptr;
    auto r = NovoRelatorioPat(*this, NomeRelatorioVariante(), CaptionVariante(), FDataInicial, FDataFinal, "",
                              {{"Filiais de origem", Param("pCodigoEstab")},
                               {RotuloCodigo() + " de origem", Param("pCodigoLocal")}});
    r->Paisagem = true;
    using kestro::TnColunaRelatorio;
    kestro::TnBandaRelatorio& bens = r->AddBanda(FBens);
    bens.Colunas = {
        {.Campo = "NUMEROBEM",
         .Titulo = "Bem",
         .Largura = 9,
         .Texto =
             [](const kestro::TnClientDataSet& ds) {
                 // The number and its addition share one cell: asset 125 with addition 2 reads
                 // "125-2".
                 return ds.FieldByName("NUMEROBEM").AsString() + "-" + ds.FieldByName("ADICAO").AsString();
             }},
        {.Campo = "DESCRICAO", .Titulo = "Descrição", .Largura = 34},
        {.Campo = "NUMEROCHAPEIRA", .Titulo = "Chapeira", .Largura = 10},
        {.Campo = "DATAAQUISICAO", .Titulo = "Aquisição", .Largura = 10, .Formato = "dd/mm/yyyy"},
        {.Campo = "DATAGARANTIA", .Titulo = "Garantia", .Largura = 10, .Formato = "dd/mm/yyyy"},
        {.Campo = "VALAQUISICAO", .Titulo = "Valor Aquisição", .Largura = 13, .Formato = "#,##0.00"},
        {.Campo = "NUMERONF",
         .Titulo = "Documento",
         .Largura = 14,
         .Texto =
             [](const kestro::TnClientDataSet& ds) {
                 // The number is null when the asset has no purchase document, and the cell then
                 // stays blank.
                 if (ds.FieldByName("NUMERONF").IsNull()) return std::string();
                 // Gives, for example, "NF 123 1". The trim removes the space left at either end
                 // when the kind or the series is empty.
                 return kestro::Trim(ds.FieldByName("ESPECIENF").AsString() + " " +
                                     kestro::FormatarValorBr(ds.FieldByName("NUMERONF").AsFloat(), 0, false) +
                                     " " + ds.FieldByName("SERIE").AsString());
             }},
        {.Campo = "DATADOCUMENTO", .Titulo = "Data Doc.", .Largura = 10, .Formato = "dd/mm/yyyy"},
        {.Campo = "NOMEPESSOA",
         .Titulo = "Fornecedor",
         .Largura = 28,
         .Texto = [](const kestro::TnClientDataSet& ds) {
             // The registration goes in brackets after the name; a blank one adds nothing, which
             // avoids an empty pair.
             const std::string inscr = kestro::Trim(ds.FieldByName("INSCRFEDERAL").AsString());
             return ds.FieldByName("NOMEPESSOA").AsString() + (inscr.empty() ? "" : " (" + inscr + ")");
         }}};
    bens.Estilo = [](const kestro::TnClientDataSet&) {
        kestro::TnEstiloLinhaRelatorio e;
        e.Negrito = true;
        return e;
    };
    // Used for both the detail and the total band, so their columns keep the same widths and the
    // totals fall under the figures they sum. The capture of this serves the headings, which are
    // built at once; the cell functions stored in the columns capture nothing.
    auto transferencias = [this](kestro::TnBandaRelatorio& b) {
        b.Colunas = {
            {.Campo = "DATATRANSF", .Titulo = "Transferência", .Largura = 15, .Formato = "dd/mm/yyyy"},
            {.Campo = "CTAORIGEM",
             .Titulo = RotuloCodigo() + " Origem",
             .Largura = 16,
             .Alinhamento = kestro::TnAlinhamento::Esquerda,
             .Formato = "0"},
            {.Campo = "CTADESTINO",
             .Titulo = RotuloCodigo() + " Destino",
             .Largura = 16,
             .Alinhamento = kestro::TnAlinhamento::Esquerda,
             .Formato = "0"},
            {.Campo = "CODIGOESTABDESTINO",
             .Titulo = "Filial Destino",
             .Largura = 20,
             .Alinhamento = kestro::TnAlinhamento::Esquerda,
             .Texto =
                 [](const kestro::TnClientDataSet& ds) {
                     // The total row has no branch, and without this test its text would still
                     // contain the dash.
                     if (ds.FieldByName("CODIGOESTABDESTINO").IsNull()) return std::string();
                     return ds.FieldByName("CODIGOESTABDESTINO").AsString() + " - " +
                            ds.FieldByName("APELIDOESTABDESTINO").AsString();
                 }},
            {.Campo = "QTDETRANSF", .Titulo = "Quantidade", .Largura = 11, .Formato = "#,##0"},
            {.Campo = "VALTRANSF", .Titulo = "Valor", .Largura = 14, .Formato = "#,##0.00"}};
    };
    // Each asset shows the transfers with its own CODIGOBEM.
    kestro::TnBandaRelatorio& detalhe = bens.Ligar(FTransferencias, "CODIGOBEM", "CODIGOBEM");
    transferencias(detalhe);
    detalhe.Expandir = false;
    detalhe.Filtro = [](const kestro::TnClientDataSet& ds) {
        return ds.FieldByName("TIPOREGISTRO").AsInteger() == 0;
    };
    // The process's own total row closes the report, under the transfers' columns.
    kestro::TnBandaRelatorio& total = r->AddBanda(FTransferencias);
    transferencias(total);
    total.Expandir = false;
    // The same indent as the detail band keeps the two sets of columns aligned, and the heading is
    // dropped because the detail already shows it.
    total.Recuo = bens.RecuoDetalhe;
    total.MostrarCabecalho = false;
    // Both bands read the same table; without this filter all the transfers would be printed again
    // here.
    total.Filtro = [](const kestro::TnClientDataSet& ds) {
        return ds.FieldByName("TIPOREGISTRO").AsInteger() == 1;
    };
    total.Estilo = [](const kestro::TnClientDataSet&) {
        kestro::TnEstiloLinhaRelatorio e;
        e.Negrito = true;
        e.LinhaAcima = true;
        e.CorFundo = "#E2E2E2";
        // Four is the number of columns before Quantidade (date, origin, destination and branch),
        // so the label takes their place and leaves quantity and value visible. A column added
        // before Quantidade changes this number.
        e.Mesclar = 4;
        e.Texto = "Total Geral";
        return e;
    };
    return r;
}

KESTRO_REGISTER_CLASS(TOvexDPRelacBensTransf, Process)

} // namespace ovex

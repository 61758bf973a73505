/*
 * Reads the merged assets of a company and period and the assets merged into them with two
 * queries, then copies both results into in-memory datasets shown as master and detail. The
 * constructor fixes columns, index and grids once; each run validates, queries, empties and
 * refills. Colunas and Copiar serve both lists, so a new column must be added to the SQL text and
 * to Colunas to appear. Both queries finish before Executar empties anything, so a query that
 * throws does not reach the step that clears the lists. After filling, the master cursor must be
 * placed before the detail grid is refreshed.
 */
#include "movimentos/OvexDPConsultaAglutinacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// The asset with its branch, account, classification and first purchase document.
const char* const SqlColunas =
    "P.CODIGOBEM, P.NUMEROBEM, P.DESCRISAO, P.DATAAQUISICAO, P.DATAGARANTIA, P.NUMEROCHAPEIRA, "
    "P.QUANTIDADE, P.VALOR, PC.CODIGOESTAB, PC.CONTACTB, PE.CLASSIFCONTA, L.NUMERONF, L.ESPECIENF, L.SERIENF, "
    "L.DATALCTO, L.CODIGOPESSOA, PS.NOMEPESSOA, PS.INSCRFEDERAL ";
// The subselects pick one row per asset, so several accounts or documents do not multiply it: the
// highest CODIGOBEMCONTACONTABIL and the lowest CODIGODOCUMENTOFISCAL of TIPODOCUMENTO 0. With
// account rows 3 and 8 the asset takes 8; with documents 12 and 20 it takes 12. Left joins keep an
// asset that has neither, with those columns null. PE reads PC and PS reads L, so the order of the
// joins matters, and the query that uses this text must name PATBEM as P.
const char* const SqlJuncoes =
    "left join PATBEMCONTACONTABIL PC on PC.CODIGOBEMCONTACONTABIL = (select first 1 X.CODIGOBEMCONTACONTABIL from "
    "PATBEMCONTACONTABIL X where X.CODIGOBEM = P.CODIGOBEM order by X.CODIGOBEMCONTACONTABIL desc) "
    "left join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = PC.CONTACTB "
    "left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = (select first 1 D.CODIGODOCUMENTOFISCAL from "
    "PATBEMDOCUMENTOFISCAL D where D.CODIGOBEM = P.CODIGOBEM and D.TIPODOCUMENTO = 0 order by "
    "D.CODIGODOCUMENTOFISCAL) "
    "left join PESSOA PS on PS.CODIGOPESSOA = L.CODIGOPESSOA ";

const char* const MsgNenhum = "Nenhum bem foi aglutinado no período selecionado.";

// The columns both lists show, in grid order, after their own leading ones.
std::vector<kestro::TnFieldDef> Colunas(bool itens) {
    // The leading columns differ because the lists answer different questions: an item needs the
    // link to its merged asset and the merge date, a merged asset its own number and acquisition
    // date.
    std::vector<kestro::TnFieldDef> c;
    if (itens) {
        // Link to the upper list: it holds the CODIGOBEM of the merged asset. It stays hidden, but
        // the master link and the index both need it.
        c.push_back({.Name = "CODIGOBEMAGLUTINADO", .Type = TnFieldType::Integer,
                     .DisplayLabel = "Código do bem Aglutinado", .Visible = false});
        c.push_back({.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"});
        c.push_back({.Name = "DESCRISAO", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"});
        c.push_back({.Name = "DATAAGLUTINACAO", .Type = TnFieldType::Date, .DisplayLabel = "Data da Aglutinação "});
    } else {
        c.push_back({.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"});
        c.push_back({.Name = "NUMEROBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Número do bem "});
        c.push_back({.Name = "DESCRISAO", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição "});
        c.push_back({.Name = "DATAAQUISICAO", .Type = TnFieldType::Date, .DisplayLabel = "Data da Aquisição"});
    }
    // Names here must match the query's column names, because Copiar finds fields by name. SERIE
    // is the exception: the query calls it SERIENF and Copiar translates it.
    for (kestro::TnFieldDef f : std::vector<kestro::TnFieldDef>{
             {.Name = "DATAGARANTIA", .Type = TnFieldType::Date, .DisplayLabel = "Garantia"},
             {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 15, .DisplayLabel = "Número Chapeira"},
             {.Name = "NUMERONF", .Type = TnFieldType::Integer, .DisplayLabel = itens ? "Número" : "Número "},
             {.Name = "ESPECIENF", .Type = TnFieldType::Text, .Size = 8, .DisplayLabel = "Espécie"},
             {.Name = "SERIE", .Type = TnFieldType::Text, .Size = 4, .DisplayLabel = "Série"},
             {.Name = "DATALCTO", .Type = TnFieldType::Date, .DisplayLabel = "Data Doc."},
             {.Name = "QUANTIDADE", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
             {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
             {.Name = "CODIGOESTAB", .Type = TnFieldType::Integer, .Visible = false},
             {.Name = "CONTACTB", .Type = TnFieldType::Integer, .Visible = false},
             {.Name = "CLASSIFCONTA", .Type = TnFieldType::Text, .Size = 30, .Visible = false},
             {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer, .DisplayLabel = "Fornecedor"},
             {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150, .DisplayLabel = "Nome Fornecedor"},
             {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Inscrição Federal"},
         })
        c.push_back(f);
    return c;
}

// One result row into a list: dates and numbers that are zero, and suppliers that are not above
// 0, stay empty; the tag number is padded on the left to its 15 characters.
void Copiar(kestro::db::SQLDataSet& r, TnClientDataSet& ds) {
    // The appended row starts empty, so a value that is skipped below simply leaves its field
    // null.
    ds.Append();
    for (std::size_t c = 0; c < r.ColumnCount(); ++c) {
        // The comparisons below use upper-case names, so the case in which the database reports a
        // column does not matter.
        const std::string nome = kestro::UpperCase(r.ColumnName(c));
        const Value& v = r.Field(c);
        if (v.IsNull()) continue;
        if (nome == "SERIENF") {
            ds.FieldByName("SERIE").SetValue(v);
        } else if (nome == "NUMEROCHAPEIRA") {
            const std::string t = v.AsString();
            // A tag of 6 characters gets 9 spaces in front. The size is tested before subtracting
            // because the lengths are unsigned: 15 minus 16 would wrap to a huge count. Longer
            // tags get no padding.
            ds.FieldByName(nome).SetValue(std::string(t.size() < 15 ? 15 - t.size() : 0, ' ') + t);
        } else if (nome == "CODIGOPESSOA" || nome == "NOMEPESSOA" || nome == "INSCRFEDERAL") {
            // All three supplier columns depend on the code, not on their own content, so a row
            // with code 0 and a name shows no supplier at all.
            if (r.FieldByName("CODIGOPESSOA").AsInteger() > 0) ds.FieldByName(nome).SetValue(v);
        } else if (nome == "NUMERONF") {
            if (v.AsInteger() != 0) ds.FieldByName(nome).SetValue(v);
        } else if (nome == "DATAGARANTIA" || nome == "DATALCTO") {
            kestro::Date d;
            // A value that does not convert to a date is left out as well, without raising an
            // error.
            if (v.TryAsDate(d) && d != kestro::Date()) ds.FieldByName(nome).SetValue(v);
        } else if (const kestro::TnField* f = ds.FindField(nome)) {
            // Reached only for columns this list declares. The items list has no NUMEROBEM or
            // DATAAQUISICAO, for example, so those query columns are dropped here.
            ds.FieldByName(f->FieldName()).SetValue(v);
        }
    }
    ds.Post();
}

} // namespace

// Builds everything that outlives a single run. The datasets get their fields first, since the
// index, the totals and the master link all refer to them by name.
TOvexDPConsultaAglutinacao::TOvexDPConsultaAglutinacao(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    cdsBemAglutinado.CreateDataSet(Colunas(false));
    cdsItensBemAglutinado.CreateDataSet(Colunas(true));
    cdsBemAglutinado.SetLogChanges(false);
    cdsItensBemAglutinado.SetLogChanges(false);
    // Same field that the master link below uses to select the items.
    cdsItensBemAglutinado.SetIndexFieldNames("CODIGOBEMAGLUTINADO");
    for (auto* g : {&GerenteBemAglutinado, &GerenteItensBemAglutinado}) {
        kestro::ConfigurarGridFields(*g);
        g->SetAutoSize(true);
        // CODIGOBEM names the row's own asset in both lists, so a row of the lower grid opens the
        // item and not the merged asset.
        g->SetAbrirCadastro({"TOvexDMPATBEM", "CODIGOBEM"});
    }
    GerenteBemAglutinado.SetTotais({"VALOR"});
    GerenteItensBemAglutinado.SetTotais({"VALOR"});
    // The merged assets' items in blue.
    GerenteItensBemAglutinado.SetOnDrawDataCell(
        [](const kestro::TnLinhaGrade&, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& estilo) {
            estilo.CorFonte = "#0000FF";
        });
    // The merged assets above, and below them the items of the one the person stands on.
    kestro::TnAbaConsulta& aba = CriarAba("TabSheetBemAglutinado", "Bens Aglutinados");
    aba.SetSempreVisivel();
    aba.AddGrade("nDBGridBemAglutinado", cdsBemAglutinado, GerenteBemAglutinado).SetOrdenar(false);
    // The items follow the current upper row: standing on CODIGOBEM 40 shows the rows whose
    // CODIGOBEMAGLUTINADO is 40. AtualizarMestre in Executar finds this grid by its name, so a
    // rename must be made in both places.
    aba.AddGrade("nDBGridItensBemAglutinado", cdsItensBemAglutinado, GerenteItensBemAglutinado,
                 kestro::TnPapelGrade::Detalhe)
        .SetOrdenar(false)
        .SetMestre(cdsBemAglutinado, "CODIGOBEM", "CODIGOBEMAGLUTINADO");
}

void TOvexDPConsultaAglutinacao::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the asset module the action is not added to the list.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaAglutinacao");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Bens Aglutinados";
    a.MenuIndex = 50;
    a.VerificaSelecao = "CodigoEmpresa";
}

// Company and both dates are required. Branch and account may stay blank, and then Executar adds
// no filter for them. The aliases are the keys by which Executar and ValidarData read the values.
void TOvexDPConsultaAglutinacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Itens Aglutinados ");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Estabelecimento", .Kind = TnParamKind::Estab, .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 4});
}

void TOvexDPConsultaAglutinacao::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // The shortcut acts on the current row of the upper grid, even while the person stands in the
    // lower one.
    AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir Cadastro", "Ctrl+Enter",
              [this] { GerenteBemAglutinado.AbrirLinhaAtual(GetContext()); });
}

// Equal dates pass, so a single day can be queried; only an end before the start is refused, and
// the error is tied to the initial date.
void TOvexDPConsultaAglutinacao::ValidarData() {
    if (ParamData("pDataFinal") < ParamData("pDataInicial"))
        throw kestro::EnParam("pDataInicial", "A data inicial deve ser menor que a final.");
}

// The period is tested after the base class has run and before the first query, so a wrong one
// costs no database work.
void TOvexDPConsultaAglutinacao::Executar() {
    TnDMPowerParamConsulta::Executar();
    ValidarData();
    kestro::db::Database& db = GetContext().Db();
    std::string filtro;
    // The interval texts are checked and their items bound by the filter.
    if (const std::string e = kestro::Trim(Param("pCodigoEstab")); !e.empty())
        filtro += kestro::db::FilterInterval("PC.CODIGOESTAB", e);
    // The filter text is appended directly after ":DF" in the first query, so it has to bring its
    // own leading "and". It refers to PC, which SqlJuncoes defines.
    if (const std::string c = kestro::Trim(Param("pContaCtb")); !c.empty())
        filtro += kestro::db::FilterInterval("PC.CONTACTB", c);
    // Both queries bind this same set. In the items query the company and period are tested on N,
    // the merged asset, not on P, the item: an item bought years earlier still appears if its
    // merged asset falls in the period. Branch and account narrow the upper list only; items whose
    // merged asset was filtered out have no master row to show under.
    const kestro::db::NamedParams periodo{{"E", ParamInteiro("pCodigoEmpresa")},
                                          {"DI", Value(ParamData("pDataInicial"))},
                                          {"DF", Value(ParamData("pDataFinal"))}};
    // BEMAGLUTINADO = '1' keeps only assets created by a merge, and "between" includes both end
    // dates.
    auto bens = db.ExecutarSQL(std::string("select ") + SqlColunas + "from PATBEM P " + SqlJuncoes +
                                   "where P.CODIGOEMPRESA = :E and P.BEMAGLUTINADO = '1' and P.DATAAQUISICAO between "
                                   ":DI and :DF" +
                                   filtro + " order by P.CODIGOBEM",
                               periodo);
    // The items of the company's merges of the period; each shows under its merged asset.
    auto itens = db.ExecutarSQL(std::string("select A.CODIGOBEMAGLUTINADO, A.DATAAGLUTINACAO, ") + SqlColunas +
                                    "from PATAGLUTINACAO A join PATBEM P on P.CODIGOBEM = A.CODIGOBEM " + SqlJuncoes +
                                    "join PATBEM N on N.CODIGOBEM = A.CODIGOBEMAGLUTINADO where N.CODIGOEMPRESA = :E "
                                    "and N.DATAAQUISICAO between :DI and :DF order by A.CODIGOBEMAGLUTINADO, "
                                    "P.CODIGOBEM",
                                periodo);
    // Keeps the grids from following each row while the lists are emptied and filled.
    cdsBemAglutinado.DisableControls();
    cdsItensBemAglutinado.DisableControls();
    // The destructor turns the controls back on however the method ends, so an exception while
    // copying cannot leave the grids frozen.
    struct Religar {
        TnClientDataSet& A;
        TnClientDataSet& B;
        ~Religar() {
            A.EnableControls();
            B.EnableControls();
        }
    } religar{cdsBemAglutinado, cdsItensBemAglutinado};
    cdsBemAglutinado.EmptyDataSet();
    // The master link can leave the items restricted to one merged asset. The restriction is
    // lifted first so that the list is emptied and refilled as a whole.
    cdsItensBemAglutinado.CancelRange();
    cdsItensBemAglutinado.EmptyDataSet();
    for (bens->First(); !bens->Eof(); bens->Next()) Copiar(*bens, cdsBemAglutinado);
    for (itens->First(); !itens->Eof(); itens->Next()) Copiar(*itens, cdsItensBemAglutinado);
    // Filling leaves the cursor on the last row appended. The detail follows the current master
    // row, so the cursor goes to the top before the detail is refreshed.
    cdsBemAglutinado.First();
    Grade("nDBGridItensBemAglutinado")->AtualizarMestre();
    // Refresh repeats the query through ExecutarNovamente, and an open window that has become
    // empty should not then interrupt the person with a message.
    if (cdsBemAglutinado.IsEmpty() && !ExecutandoNovamente()) {
        // Without a user interface the notice goes to the message tree instead.
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nShowMessage(MsgNenhum);
        else
            MsgTree(kestro::ntMsgInformacao, MsgNenhum);
    }
}

// The registered class name is the same text that GerarPrincAction gives to its action; the two
// must stay equal.
KESTRO_REGISTER_CLASS(TOvexDPConsultaAglutinacao, Process)

} // namespace ovex

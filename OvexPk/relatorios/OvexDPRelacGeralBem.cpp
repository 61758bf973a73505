/*
 * Builds a general list of assets with their value, charges and residual value, grouped by branch,
 * optionally by related account, and by an allocation code that the variant chooses. ValidarDado
 * turns the parameters into member fields, Executar cuts the period into slices, and GerarFatia
 * reads, sorts and writes one slice into FDados as title, detail and total rows. CriarRelatorio
 * then lays those rows out, styling them by TIPOREGISTRO. The group state (current codes,
 * descriptions and running totals) lives in members, so the order in which totals are closed and
 * new groups are taken over matters.
 */
#include "relatorios/OvexDPRelacGeralBem.h"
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
#include "pack/encargos/OvexServicos.h"
#include "pack/relatorios/LivroRelatorio.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace ovex {

using kestro::Date;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;
namespace rg = relacgeral;

namespace {

// The asset query's columns, in the order FColunas holds their places.
enum Coluna {
    cCODIGOBEM,
    cQUANTIDADE,
    cDATAAQUISICAO,
    cVALAQUISICAO,
    cNUMEROBEM,
    cADICAO,
    cDESCRICAO,
    cCHAPEIRA,
    cDATAGARANTIA,
    cSITUACAO,
    cDATASITUACAO,
    cCODIGOFAMILIA,
    cDESCRICAOFAMILIA,
    cNUMERONF,
    cESPECIENF,
    cSERIENF,
    cDATALCTO,
    cVALORCONTABIL,
    cCODIGOCONTA,
    cCODIGOESTAB,
    cCLASSIFCONTA,
    cDESCRCONTA,
    cCONTACTBREL,
    cCLASSIFCONTAREL,
    cDESCRCONTAREL,
    cPERCENTUALENCARGO,
    cDATAINICIAL,
    cTIPODEPRECIACAO,
    cVIDAUTIL,
    cPRODUCAOTOTALUNIDADES,
    cUNIDADEMEDIDA,
    cCODIGOPESSOA,
    cNOMEPESSOA,
    cINSCRFEDERAL,
    // Stays last: its value is the number of columns and sizes NomesColunas.
    cColunas
};
// Position n here names the column of enumerator n, so a column added to the enum must be inserted
// at the same place in this array. The names must match the aliases in GetSQLBens, because
// GerarFatia looks them up by name.
const char* const NomesColunas[cColunas] = {"CODIGOBEM",        "QUANTIDADE",        "DATAAQUISICAO",
                                            "VALAQUISICAO",     "NUMEROBEM",         "ADICAO",
                                            "DESCRICAO",        "CHAPEIRA",          "DATAGARANTIA",
                                            "SITUACAO",         "DATASITUACAO",      "CODIGOFAMILIA",
                                            "DESCRICAOFAMILIA", "NUMERONF",          "ESPECIENF",
                                            "SERIENF",          "DATALCTO",          "VALORCONTABIL",
                                            "CODIGOCONTA",      "CODIGOESTAB",       "CLASSIFCONTA",
                                            "DESCRCONTA",       "CONTACTBREL",       "CLASSIFCONTAREL",
                                            "DESCRCONTAREL",    "PERCENTUALENCARGO", "DATAINICIAL",
                                            "TIPODEPRECIACAO",  "VIDAUTIL",          "PRODUCAOTOTALUNIDADES",
                                            "UNIDADEMEDIDA",    "CODIGOPESSOA",      "NOMEPESSOA",
                                            "INSCRFEDERAL"};

// V returns a reference to this when the query has no such column, so it has to outlive the call.
const Value Nulo;

// Codes are held as floats, so they are printed with zero decimals when they go into a title or
// total text.
std::string NumeroInteiro(const Value& v) {
    return kestro::FormatarValorBr(v.AsFloat(), 0, false);
}

} // namespace

// Titulo, Total and DetalheBem write to these fields by name, and CriarRelatorio reads them the
// same way, so a renamed field must be changed in all of them. The text sizes go with the cuts
// made when writing: 300 for DESCRICAO, 20 for CHAPEIRA and 50 for VALTIPODEPRECIACAO.
TOvexDPRelacGeralBem::TOvexDPRelacGeralBem(kestro::app::Context& context) : TnDMPowerParam(context) {
    FDados.CreateDataSet({{.Name = "CODIGOESTAB", .Type = TnFieldType::Integer, .Visible = false},
                          {.Name = "CODIGOCONTA", .Type = TnFieldType::Float, .Visible = false},
                          {.Name = "CONTACTBREL", .Type = TnFieldType::Float},
                          {.Name = "CODIGOBEM", .Type = TnFieldType::Float},
                          {.Name = "NUMEROBEM", .Type = TnFieldType::Float},
                          {.Name = "SITUACAO", .Type = TnFieldType::Integer},
                          {.Name = "DATASITUACAO", .Type = TnFieldType::Date},
                          {.Name = "ADICAO", .Type = TnFieldType::Integer},
                          {.Name = "CHAPEIRA", .Type = TnFieldType::Text, .Size = 20},
                          {.Name = "DESCRICAO", .Type = TnFieldType::Text, .Size = 300},
                          {.Name = "QUANTIDADE", .Type = TnFieldType::Float},
                          {.Name = "DATAAQUISICAO", .Type = TnFieldType::DateTime},
                          {.Name = "VALAQUISICAO", .Type = TnFieldType::Float},
                          {.Name = "ENCACUMULADO", .Type = TnFieldType::Float},
                          {.Name = "ENCPERIODO", .Type = TnFieldType::Float},
                          {.Name = "VALRESIDUAL", .Type = TnFieldType::Float},
                          {.Name = "PERCENTUALENC", .Type = TnFieldType::Float},
                          {.Name = "QUOTAMENSAL", .Type = TnFieldType::Float},
                          {.Name = "PERCDEPRECIADO", .Type = TnFieldType::Float},
                          {.Name = "DESCTIPODEPRECIACAO", .Type = TnFieldType::Text, .Size = 50},
                          {.Name = "VALTIPODEPRECIACAO", .Type = TnFieldType::Text, .Size = 50},
                          {.Name = "TIPOREGISTRO", .Type = TnFieldType::Integer},
                          {.Name = "DATAGARANTIA", .Type = TnFieldType::Date},
                          {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 15},
                          {.Name = "NUMERONF", .Type = TnFieldType::Float},
                          {.Name = "ESPECIENF", .Type = TnFieldType::Text, .Size = 8},
                          {.Name = "SERIENF", .Type = TnFieldType::Text, .Size = 4},
                          {.Name = "DATALCTO", .Type = TnFieldType::Date},
                          {.Name = "VALORCONTABIL", .Type = TnFieldType::Float},
                          {.Name = "EhTotalBem", .Type = TnFieldType::Boolean},
                          {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer},
                          {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150},
                          {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20},
                          {.Name = "CODIGOFAMILIA", .Type = TnFieldType::Integer},
                          {.Name = "DESCRICAOFAMILIA", .Type = TnFieldType::Text, .Size = 50},
                          {.Name = "PERIODO", .Type = TnFieldType::Date}});
    // The rows are thrown away and rebuilt at each run, so no log of changes is needed.
    FDados.SetLogChanges(false);
}

void TOvexDPRelacGeralBem::GerarPrincAction(kestro::app::ActionList& list,
                                            const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacGeralBem");
    a.Category = "Pat 2.0";
    a.Caption = "Relação Geral de Bens Base";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// Collects the definitions in a map first and then adds them in the order given by
// OrdemParametros, so a variant can rearrange the form without repeating the definitions. An alias
// that is missing from that list is not added to the form.
void TOvexDPRelacGeralBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(CaptionVariante());
    const bool conta = EhContaContabil();
    std::map<std::string, kestro::TnParamDef> defs;
    // Keys are upper-cased here and again at the lookup below, so the spelling in OrdemParametros
    // may differ in case. A second definition with the same alias would replace the first.
    auto def = [&](kestro::TnParamDef d) { defs[kestro::UpperCase(d.Alias)] = std::move(d); };
    def({.Alias = "pFormaDeprec",
         .Caption = "Forma de Depreciação",
         .Kind = TnParamKind::Combo,
         .Items = "Fiscal=0;Societário=1;Valor Justo=2;",
         .Default = "0",
         .Required = true});
    // The selection is compulsory just for the variant whose allocation column is
    // CODIGOLOCALFISICO; for the others it may stay open.
    def({.Alias = "pCodigoLocal",
         .Kind = TnParamKind::Inteiro,
         .Dictionary = DicionarioCodigo(),
         .Multiple = true,
         .Required = GetCampoCodigoLocal() == "CODIGOLOCALFISICO"});
    def({.Alias = "pContaContabil",
         .Caption = "Conta Contábil Relacionada",
         .Kind = TnParamKind::Inteiro,
         .Dictionary = "CONTACTB",
         .Multiple = true});
    def({.Alias = "pDataAquisicaoInicial",
         .Caption = "Data Aquisicao Inicial",
         .Kind = TnParamKind::Data,
         .Dictionary = "DICDATA",
         .Required = true});
    def({.Alias = "pDataAquisicaoFinal",
         .Caption = "Data Aquisicao Final",
         .Kind = TnParamKind::Data,
         .Dictionary = "DICDATA",
         .Required = true});
    def({.Alias = "pDataInicial",
         .Caption = "Data Inicial",
         .Kind = TnParamKind::Data,
         .Dictionary = "DICDATA",
         .Required = true});
    def({.Alias = "pDataFinal",
         .Caption = "Data Final",
         .Kind = TnParamKind::Data,
         .Dictionary = "DICDATA",
         .Required = true});
    // The account variant starts on Analítico; the others start with no choice, and as the
    // parameter is required the person has to pick one.
    def({.Alias = "pModelo",
         .Caption = "Modelo",
         .Kind = TnParamKind::Combo,
         .Items = "Analítico=0;Sintético=1;",
         .Default = conta ? "0" : "",
         .Required = true});
    def({.Alias = "pTotalizaBensSemAdicao",
         .Caption = "Totaliza bens sem adição",
         .Kind = TnParamKind::SimNao,
         .Dictionary = "DICSIMNAO",
         .Default = "1"});
    def({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true});
    def({.Alias = "pCodigoEmpresa",
         .Kind = TnParamKind::Empresa,
         .Dictionary = "CODIGOEMPRESA",
         .Required = true});
    // A variant that already works by account hides this box, and the default of 0 then leaves the
    // extra account grouping off.
    def({.Alias = "pRelacionarContaCtb",
         .Caption = "Relacionar Conta Contábil",
         .Kind = TnParamKind::SimNao,
         .Dictionary = "DICSIMNAO",
         .Default = "0", // the unticked box the person sees
         .Required = !conta,
         .Hidden = conta});
    // Hidden from the person, yet ValidarDado still reads it; with no number in it the period is
    // taken as a single slice.
    def({.Alias = "pListarMesAMes", .Kind = TnParamKind::SimNao, .Hidden = true});
    def({.Alias = "pCodigoBem",
         .Kind = TnParamKind::Inteiro,
         .Dictionary = "CODIGOBEM",
         .Multiple = true,
         .Hidden = true});
    int ordem = 0;
    for (const std::string& alias : OrdemParametros()) {
        // at() throws when OrdemParametros names an alias that was not defined above, so a new
        // alias needs both a definition and a place in the order.
        kestro::TnParamDef d = defs.at(kestro::UpperCase(alias));
        d.Order = ordem++;
        p.AddParam(std::move(d));
    }
}

void TOvexDPRelacGeralBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
}

void TOvexDPRelacGeralBem::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParam::DepoisConfigurar(form);
}

// Converts the parameters into the members that GetSQLBens, Executar and CriarRelatorio work from,
// so it has to run before them. It throws on a company, print model or depreciation form that
// cannot be read, before any query is made.
void TOvexDPRelacGeralBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto inteiro = [&](const char* alias) { return kestro::ParseInteiroBr(kestro::Trim(Param(alias))); };
    const auto empresa = inteiro("pCodigoEmpresa");
    if (!empresa) throw kestro::Exception("Codigo de Empresa inválido");
    FCodigoEmpresa = int(*empresa);
    LerPeriodoRelatorio(*this, FDataInicial, FDataFinal);
    const auto modelo = inteiro("pModelo");
    if (!modelo) throw kestro::Exception("Modelo de impressão inválido");
    FModelo = int(*modelo);
    const auto forma = inteiro("pFormaDeprec");
    if (!forma || !pack::LerLivro(*forma)) throw kestro::Exception("Forma de depreciação inválida");
    FTipoDepreciacao = int(*forma);
    // One choice on the form becomes two members: 0 (Fiscal) gives type 0 with configuration 1, 1
    // (Societário) gives type 1 with configuration 1, and 2 (Valor Justo) gives type 1 with
    // configuration 2. CriarRelatorio reverses this to find the book's name.
    FTipoConfiguracao = 1;
    if (FTipoDepreciacao == 2) {
        FTipoDepreciacao = 1;
        FTipoConfiguracao = 2;
    }
    FRelacionarConta = inteiro("pRelacionarContaCtb").value_or(0) != 0;
    FMesAMes = inteiro("pListarMesAMes").value_or(0) != 0;
    FRecuo = FRelacionarConta ? "    " : "";
    // Branch titles and totals are wanted unless exactly one branch is chosen. A selection of "3"
    // reads as the integer 3 and turns them off; text that is no single integer falls back to 0
    // and turns them on.
    FVariasFiliais = inteiro("pCodigoEstab").value_or(0) == 0;
    // These names come from the variant and are spliced into the SQL text, where a bound parameter
    // cannot stand for a table or column, so they are checked as identifiers first.
    for (const std::string& nome :
         {GetCampoCodigoLocal(), GetTabelaConta(), GetClassifConta(), GetDescrConta()})
        kestro::db::ValidarIdentificador(nome);
    // Kept as a finished SQL fragment because its column is fixed. The other selections stay as
    // plain text: GetSQLBens builds their filters, and CriarRelatorio prints two of them in the
    // heading.
    FFiltroEstab = kestro::db::FilterInterval("ALO.CODIGOESTAB", kestro::Trim(Param("pCodigoEstab")));
    // The other selections are checked here too, so a bad one is refused before anything is read.
    FSelContas = kestro::Trim(Param("pContaContabil"));
    FSelBens = kestro::Trim(Param("pCodigoBem"));
    FSelLocais = kestro::Trim(Param("pCodigoLocal"));
    for (const std::string* sel : {&FSelContas, &FSelBens, &FSelLocais})
        kestro::db::FilterInterval("X", *sel);
    Date d;
    // A date that does not parse becomes nullopt, and that limit is then left out of both the
    // query text and its parameters.
    FIncorporacaoDe = Date::TryParse(kestro::Trim(Param("pDataAquisicaoInicial")), d) ? std::optional<Date>(d)
                                                                                      : std::nullopt;
    FIncorporacaoAte =
        Date::TryParse(kestro::Trim(Param("pDataAquisicaoFinal")), d) ? std::optional<Date>(d) : std::nullopt;
}

// Puts together the asset query for one slice from the names supplied by the variant and the
// selections kept by ValidarDado. It binds nothing itself: GerarFatia must supply pCodigoEmpresa
// and pDataFinal, plus the two incorporation limits under the same conditions as here. An asset
// yields one row per allocation in force at the slice's end, which is why the later steps look out
// for repeated assets.
std::string TOvexDPRelacGeralBem::GetSQLBens() const {
    const std::string k = GetCampoCodigoLocal();
    std::string relacionadas, joinRelacionadas, filtroRelacionadas;
    // The related account's columns, join and filter come and go together. When they are absent,
    // the CTAREL columns are missing from the result and V answers with a null value for them. The
    // account selection is ignored in that case.
    if (FRelacionarConta) {
        relacionadas = ", CTAREL.CONTACTB CONTACTBREL, CTAREL.CLASSIFCONTA CLASSIFCONTAREL, "
                       "CTAREL.DESCRCONTA DESCRCONTAREL";
        joinRelacionadas =
            " join PLANOESPEC CTAREL on CTAREL.CODIGOEMPRESA = ALO.CODIGOEMPRESA and CTAREL.CONTACTB = "
            "ALO.CONTACTB";
        filtroRelacionadas = kestro::db::FilterInterval("CTAREL.CONTACTB", FSelContas);
    }
    // These conditions carry their own leading "and" because they are appended right after a
    // complete condition in the where clause; an empty string simply adds nothing.
    std::string incorporacao;
    if (FIncorporacaoDe) incorporacao += " and P.DATAINCORPORACAO >= :pIncorporacaoDe";
    if (FIncorporacaoAte) incorporacao += " and P.DATAINCORPORACAO <= :pIncorporacaoAte";
    // Goes inside the subquery that picks the configuration, where X is PATCFGBEM. The fiscal book
    // accepts depreciation type 1 alone; the other books take any other type, and type 1 too when
    // the asset has TIPOLANCAMENTOCONTABIL = 1.
    const std::string configuracao = FTipoDepreciacao == 0 && FTipoConfiguracao == 1
                                         ? "X.TIPODEPRECIACAO = 1"
                                         : "(P.TIPOLANCAMENTOCONTABIL = 1 or X.TIPODEPRECIACAO <> 1)";
    // CFG is left-joined, but the where clause demands that its code equal the highest matching
    // configuration started by the final date, so an asset without one drops out. VALAQUISICAO is
    // the asset's own value for type 1, otherwise the configuration's VALORSOCIETARIO, falling
    // back to the asset's value when that is null. An asset whose SITUACAO is outside 0, 4, 5 and
    // 6 still appears if its DATASITUACAO is later than the final date. The numbered placeholders
    // follow the argument order below, and {0}, the allocation column, is used several times.
    return fmt::format(
        "select P.CODIGOBEM, P.QUANTIDADE, P.DATAAQUISICAO, coalesce(case CFG.TIPODEPRECIACAO when 1 then "
        "P.VALOR else "
        "CFG.VALORSOCIETARIO end, P.VALOR) VALAQUISICAO, P.NUMEROBEM, P.ADICAO, P.DESCRISAO DESCRICAO, "
        "P.NUMEROCHAPEIRA CHAPEIRA, P.DATAGARANTIA, P.SITUACAO, P.DATASITUACAO, GF.CODIGOGRUPO "
        "CODIGOFAMILIA, "
        "GF.DESCRICAO DESCRICAOFAMILIA, DOCCOMPRA.NUMERONF, DOCCOMPRA.ESPECIENF, DOCCOMPRA.SERIENF, "
        "DOCCOMPRA.DATALCTO, "
        "DOCVENDA.VALORCONTABIL, ALO.{0} CODIGOCONTA, ALO.CODIGOESTAB, PE.{1} CLASSIFCONTA, PE.{2} "
        "DESCRCONTA{3}, "
        "CFG.PERCENTUALENCARGO, CFG.DATAINICIAL, CFG.TIPODEPRECIACAO, CFG.VIDAUTIL, "
        "CFG.PRODUCAOTOTALUNIDADES, "
        "CFG.UNIDADEMEDIDA, PA.CODIGOPESSOA, PA.NOMEPESSOA, PA.INSCRFEDERAL "
        "from PATBEM P left join PATGRUPO GF on GF.CODIGOEMPRESA = P.CODIGOEMPRESA and GF.CODIGOGRUPO = "
        "P.CODIGOGRUPO "
        "join PATBEMCONTACONTABIL ALO on ALO.CODIGOBEM = P.CODIGOBEM "
        "join {4} PE on PE.CODIGOEMPRESA = ALO.CODIGOEMPRESA and PE.{0} = ALO.{0} "
        "left join PATCFGBEM CFG on CFG.CODIGOBEM = P.CODIGOBEM{5} "
        // One purchase document per asset: two documents would list it twice.
        "left join LCTODOCUMENTOFISCAL DOCCOMPRA on coalesce(P.BEMAGLUTINADO, '0') = '0' and "
        "DOCCOMPRA.CODIGODOCUMENTOFISCAL = (select min(X.CODIGODOCUMENTOFISCAL) from PATBEMDOCUMENTOFISCAL X "
        "where "
        "X.CODIGOBEM = P.CODIGOBEM and X.TIPODOCUMENTO = 0) "
        "left join PESSOA PA on PA.CODIGOPESSOA = DOCCOMPRA.CODIGOPESSOA "
        "left join LCTODOCUMENTOFISCAL DOCVENDA on coalesce(P.BEMAGLUTINADO, '0') = '0' and "
        "DOCVENDA.CODIGODOCUMENTOFISCAL = (select min(X.CODIGODOCUMENTOFISCAL) from PATBEMDOCUMENTOFISCAL X "
        "where "
        "X.CODIGOBEM = P.CODIGOBEM and X.TIPODOCUMENTO = 1) "
        "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATAINCORPORACAO <= :pDataFinal and "
        "(coalesce(P.SITUACAO, 0) in (0, 4, 5, 6) or P.DATASITUACAO > :pDataFinal) and "
        "ALO.DATAINICIAL <= :pDataFinal and ({6} or ALO.DATAFINAL >= :pDataFinal){7}{8}{9}{10} and "
        "CFG.CODIGOCFGBEM = (select max(X.CODIGOCFGBEM + 0) from PATCFGBEM X where X.CODIGOBEM = P.CODIGOBEM "
        "and "
        "X.DATAINICIAL <= :pDataFinal and X.TIPOCONFIGURACAO = {11} and {12}){13} "
        "order by P.DATAGARANTIA, P.NUMEROCHAPEIRA, P.CODIGOBEM",
        k, GetClassifConta(), GetDescrConta(), relacionadas, GetTabelaConta(), joinRelacionadas,
        pack::SqlAlocacaoAberta("ALO"), FFiltroEstab, filtroRelacionadas,
        kestro::db::FilterInterval("P.CODIGOBEM", FSelBens), incorporacao, FTipoConfiguracao, configuracao,
        kestro::db::FilterInterval("ALO." + k, FSelLocais));
}

// Reads a cell through the positions that GerarFatia stored in FColunas. A negative position means
// that the query did not return the column, and the shared null value is given instead, so callers
// need no separate test. The reference points into the dataset's row and is good only while that
// dataset lives.
const Value& TOvexDPRelacGeralBem::V(const Linha& l, int coluna) const {
    const int i = FColunas.at(std::size_t(coluna));
    return i < 0 ? Nulo : (*l.Valores)[std::size_t(i)];
}

// Empties FDados once and lets the slices append to it, so a month-by-month run ends with all
// months in one dataset. ValidarDado must have filled the dates and options beforehand.
void TOvexDPRelacGeralBem::Executar() {
    TnDMPowerParam::Executar();
    FDados.EmptyDataSet();
    FDados.DisableControls();
    // The destructor closes the progress display and re-enables the dataset's controls on every
    // way out, including an exception thrown in a query.
    struct Fim {
        TOvexDPRelacGeralBem& P;
        ~Fim() {
            P.ProgressoDestruir();
            P.FDados.EnableControls();
        }
    } fim{*this};
    const kestro::db::LeituraGuard leitura(GetContext().Db());
    Date inicio, final_;
    bool primeira = true;
    // Month by month, 15/01 to 10/03 gives 15/01 to 31/01, then 01/02 to the end of February, then
    // 01/03 to 10/03. The loop ends when a slice finishes exactly on FDataFinal, which the min()
    // below brings about by cutting the last month short. Without that option a single pass covers
    // the whole period.
    do {
        if (FMesAMes) {
            inicio = primeira ? FDataInicial : final_.AddDays(1);
            final_ = std::min(kestro::EndOfTheMonth(inicio), FDataFinal);
        } else {
            inicio = FDataInicial;
            final_ = FDataFinal;
        }
        primeira = false;
        GerarFatia(inicio, final_);
    } while (final_ != FDataFinal);
    FDados.First();
    MsgTree(kestro::ntMsgInformacao, fmt::format("Linhas da relação: {}", FDados.RecordCount()));
}

// Produces the rows of one slice: runs the asset query, reads the charges, joins the two in
// memory, sorts, and passes the result to the Analítico or Sintético writer. Asset state,
// allocation and accumulated charges are taken as at the slice's end.
void TOvexDPRelacGeralBem::GerarFatia(Date inicio, Date fim) {
    FFatiaInicio = inicio;
    FFatiaFim = fim;
    kestro::db::Database& db = GetContext().Db();
    kestro::db::NamedParams p{{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataFinal", fim}};
    // These two have to follow the same tests as in GetSQLBens, so that the parameters given match
    // those named in the text.
    if (FIncorporacaoDe) p.push_back({"pIncorporacaoDe", *FIncorporacaoDe});
    if (FIncorporacaoAte) p.push_back({"pIncorporacaoAte", *FIncorporacaoAte});
    std::unique_ptr<kestro::db::SQLDataSet> bens = db.ExecutarSQL(GetSQLBens(), p);
    // Rebuilt for each query, since the related-account columns may be absent; ColumnIndex is
    // expected to give a negative number for those.
    FColunas.clear();
    for (const char* nome : NomesColunas)
        FColunas.push_back(bens->ColumnIndex(nome));

    // The charges in two grouped reads, looked up per asset and method.
    const std::string livro =
        FTipoDepreciacao == 0 && FTipoConfiguracao == 1 ? " and TIPODEPRECIACAO = 1" : "";
    // The key is asset plus depreciation type, so an asset gets the charges made under the type of
    // its chosen configuration and not those booked under another one.
    std::map<std::pair<std::int64_t, int>, double> acumulados, doPeriodo;
    auto ler = [&](const std::string& sql, const kestro::db::NamedParams& valores, auto& destino) {
        auto ds = db.ExecutarSQL(sql, valores);
        for (ds->First(); !ds->Eof(); ds->Next())
            destino[{ds->Field(0).AsInteger(), int(ds->Field(1).AsInteger())}] += ds->Field(2).AsFloat();
    };
    // Accumulated charges have no lower date limit and take TIPOENCARGO 1 and 6.
    ler("select CODIGOBEM, TIPODEPRECIACAO, sum(VALOR) from PATENCCONTACONTABIL where CODIGOEMPRESA = :E and "
        "DATAFINAL <= :F and TIPOENCARGO in (1, 6) and TIPOCONFIGURACAO = :C" +
            livro + " group by CODIGOBEM, TIPODEPRECIACAO",
        {{"E", FCodigoEmpresa}, {"F", fim}, {"C", FTipoConfiguracao}}, acumulados);
    // Charges of the period take TIPOENCARGO 1 alone and must lie wholly inside the slice: one
    // that begins before inicio is not counted here, though it still enters the accumulated sum if
    // it ends by fim.
    ler("select CODIGOBEM, TIPODEPRECIACAO, sum(VALOR) from PATENCCONTACONTABIL where CODIGOEMPRESA = :E and "
        "DATAINICIAL >= :I and DATAFINAL <= :F and TIPOENCARGO = 1 and TIPOCONFIGURACAO = :C" +
            livro + " group by CODIGOBEM, TIPODEPRECIACAO",
        {{"E", FCodigoEmpresa}, {"I", inicio}, {"F", fim}, {"C", FTipoConfiguracao}}, doPeriodo);

    // Rows of no value in the book are neither listed nor totalled.
    std::vector<Linha> linhas;
    for (int i = 0; i < bens->RecordCount(); ++i) {
        Linha l;
        // Points at the row inside bens instead of copying it, so bens has to stay alive until the
        // writers below have finished.
        l.Valores = &bens->Row(std::size_t(i));
        if (V(l, cVALAQUISICAO).AsFloat() <= 0) continue;
        const std::pair<std::int64_t, int> chave{V(l, cCODIGOBEM).AsInteger(),
                                                 int(V(l, cTIPODEPRECIACAO).AsInteger())};
        // An asset with no charges finds no entry and keeps the initial values of Linha.
        if (auto it = acumulados.find(chave); it != acumulados.end()) l.EncAcumulado = it->second;
        if (auto it = doPeriodo.find(chave); it != doPeriodo.end()) l.EncPeriodo = it->second;
        linhas.push_back(l);
    }
    // The writers detect a new group by comparing a row with the one before, so rows of a group
    // must be neighbours: branch first, then related account, allocation code and asset number.
    // The sort is stable, so rows equal in all four, such as additions to one asset, keep the
    // order set by the query.
    std::stable_sort(linhas.begin(), linhas.end(), [this](const Linha& a, const Linha& b) {
        auto chave = [this](const Linha& l) {
            return std::tuple(V(l, cCODIGOESTAB).AsFloat(),
                              FRelacionarConta ? V(l, cCONTACTBREL).AsFloat() : 0.0,
                              V(l, cCODIGOCONTA).AsFloat(), V(l, cNUMEROBEM).AsFloat());
        };
        return chave(a) < chave(b);
    });
    // A slice with no rows writes nothing, not even titles or a zero total; the calls to front()
    // below depend on there being a first row.
    if (linhas.empty()) return;
    // Takes over the first row's group before the loop starts, so the first row is not seen as a
    // change of group and no empty totals are written. The branch and account titles are written
    // here for both models; the allocation title is left to the Analítico writer.
    IniciarGrupos(linhas.front());
    if (FVariasFiliais) Titulo(rg::TituloFilial, linhas.front());
    if (FRelacionarConta) Titulo(rg::TituloConta, linhas.front());
    // "Analítico" (0) lists every asset with its totals; "Sintético" one line per asset.
    if (FModelo == 0)
        GerarDadosAnalitico(linhas);
    else
        GerarDadosSintetico(linhas);
}

// The branch number is padded to four digits: 7 becomes "Filial 0007 - " followed by the branch's
// short name.
std::string TOvexDPRelacGeralBem::TituloFilialDe(int estab) {
    return "Filial " + kestro::PreencherEsquerda(std::to_string(estab), 4, '0') + " - " +
           FApelidos.Apelido(GetContext(), FCodigoEmpresa, estab);
}

// FRecuo holds four spaces when related accounts are on, which sets the allocation one level below
// its account.
std::string TOvexDPRelacGeralBem::TextoAlocacao(const Linha& l) const {
    return FRecuo + GetDescAlocacao() + ": " + V(l, cCLASSIFCONTA).AsString() + " - " +
           NumeroInteiro(V(l, cCODIGOCONTA)) + " - " + V(l, cDESCRCONTA).AsString();
}

// Clears the totals and makes the given row's codes and descriptions the current group. It runs
// once per slice, so no sum carries over from one slice to the next.
void TOvexDPRelacGeralBem::IniciarGrupos(const Linha& l) {
    FTotalFilial = FTotalBem = FTotalAlocacao = FTotalConta = FTotalPeriodo = {};
    FCodigoConta = V(l, cCODIGOCONTA).AsFloat();
    FDescAlocacao = NumeroInteiro(V(l, cCODIGOCONTA)) + " - " + V(l, cDESCRCONTA).AsString();
    FEstab = int(V(l, cCODIGOESTAB).AsInteger());
    FDescFilial = TituloFilialDe(FEstab);
    // The pair 0 and -1 stands for "no asset yet"; Somar and the Sintético writer compare the
    // first row with it to see whether the asset is a repeat.
    FNumeroBem = 0;
    FAdicao = -1;
    if (FRelacionarConta) {
        FContaRel = V(l, cCONTACTBREL).AsFloat();
        FDescContaRel = NumeroInteiro(V(l, cCONTACTBREL)) + " - " + V(l, cDESCRCONTAREL).AsString();
    }
}

// Appends a heading row whose text is taken from the row that opens the new group. All of the text
// goes into DESCRICAO, which the report style later spreads across the line; any type other than
// branch or account is treated as an allocation title.
void TOvexDPRelacGeralBem::Titulo(int tipo, const Linha& l) {
    std::string texto;
    switch (tipo) {
    case rg::TituloFilial:
        texto = TituloFilialDe(int(V(l, cCODIGOESTAB).AsInteger()));
        break;
    case rg::TituloConta:
        texto = "Conta Contábil: " + V(l, cCLASSIFCONTAREL).AsString() + " - " +
                NumeroInteiro(V(l, cCONTACTBREL)) + " - " + V(l, cDESCRCONTAREL).AsString();
        break;
    default:
        texto = TextoAlocacao(l);
        break;
    }
    FDados.Append();
    FDados.FieldByName("TIPOREGISTRO").SetAsInteger(tipo);
    FDados.FieldByName("CODIGOESTAB").SetValue(V(l, cCODIGOESTAB));
    FDados.FieldByName("CODIGOCONTA").SetValue(V(l, cCODIGOCONTA));
    if (FRelacionarConta) FDados.FieldByName("CONTACTBREL").SetValue(V(l, cCONTACTBREL));
    FDados.FieldByName("DESCRICAO").SetAsString(kestro::CortarUtf8(texto, 300));
    FDados.Post();
}

// Writes a closing row and clears the sum passed in, ready for the next group. Codes and
// descriptions come from the members and not from a row, because by the time a change is noticed
// the current row already belongs to the next group. Callers must therefore call this before they
// take over the new group's names.
void TOvexDPRelacGeralBem::Total(int tipo, TRecTotal& total) {
    std::string texto;
    switch (tipo) {
    // An asset's total shares the Detalhe type with the asset rows, and EhTotalBem below tells
    // them apart. Asset 42 gives "*** Total Bem 0000000042".
    case rg::Detalhe:
        texto = FRecuo + "*** Total Bem " +
                kestro::PreencherEsquerda(NumeroInteiro(Value(total.NumeroBem)), 10, '0');
        break;
    case rg::TotalAlocacao:
        texto = FRecuo + "*** Total " + GetDescAlocacao() + " " + FDescAlocacao;
        break;
    case rg::TotalConta:
        texto = "*** Total Conta Contábil " + FDescContaRel;
        break;
    case rg::TotalFilial:
        texto = "*** Total " + FDescFilial;
        break;
    default:
        texto = "*** Total Periodo " + FDataInicial.FormatBr() + " a " + FDataFinal.FormatBr();
        break;
    }
    FDados.Append();
    FDados.FieldByName("TIPOREGISTRO").SetAsInteger(tipo);
    FDados.FieldByName("EhTotalBem").SetAsBoolean(tipo == rg::Detalhe);
    FDados.FieldByName("CODIGOESTAB").SetAsInteger(FEstab);
    FDados.FieldByName("CODIGOCONTA").SetAsFloat(FCodigoConta);
    if (FRelacionarConta) FDados.FieldByName("CONTACTBREL").SetAsFloat(FContaRel);
    FDados.FieldByName("NUMEROBEM").SetAsFloat(total.NumeroBem);
    FDados.FieldByName("ADICAO").SetAsInteger(9999);
    FDados.FieldByName("DESCRICAO").SetAsString(kestro::CortarUtf8(texto, 300));
    FDados.FieldByName("VALAQUISICAO").SetAsFloat(total.ValAquisicao);
    FDados.FieldByName("VALRESIDUAL").SetAsFloat(total.ValResidual);
    FDados.FieldByName("ENCACUMULADO").SetAsFloat(total.EncAcumulado);
    FDados.FieldByName("ENCPERIODO").SetAsFloat(total.EncPeriodo);
    FDados.Post();
    // The parameter is a reference to one of the member totals, so this resets the member itself.
    total = {};
}

// Adds one row to the chosen totals and, in all cases, to the period total. The flags let the
// caller leave out levels that it does not print.
void TOvexDPRelacGeralBem::Somar(const Linha& l, bool filial, bool bem, bool alocacao, bool conta) {
    // The same asset met again (one row per allocation in force) is counted once.
    if (V(l, cNUMEROBEM).AsFloat() == FNumeroBem && int(V(l, cADICAO).AsInteger()) == FAdicao) return;
    const double valor = V(l, cVALAQUISICAO).AsFloat();
    // With a value of 1000 and accumulated charges of 300, the residual grows by 700. The asset
    // number is overwritten at each addition, so a total carries the number of the last asset
    // added to it.
    auto somar = [&](TRecTotal& t) {
        t.ValAquisicao += valor;
        t.ValResidual += valor - l.EncAcumulado;
        t.EncAcumulado += l.EncAcumulado;
        t.EncPeriodo += l.EncPeriodo;
        t.NumeroBem = V(l, cNUMEROBEM).AsFloat();
    };
    if (filial) somar(FTotalFilial);
    if (bem) somar(FTotalBem);
    if (alocacao) somar(FTotalAlocacao);
    if (conta) somar(FTotalConta);
    somar(FTotalPeriodo);
}

// Appends an asset's row. The compact form, used by Sintético, stores the codes and the four
// amounts, and describes the line by its allocation instead of by the asset.
void TOvexDPRelacGeralBem::DetalheBem(const Linha& l, bool compacto) {
    const double valor = V(l, cVALAQUISICAO).AsFloat();
    FDados.Append();
    FDados.FieldByName("TIPOREGISTRO").SetAsInteger(rg::Detalhe);
    FDados.FieldByName("EhTotalBem").SetAsBoolean(false);
    if (FRelacionarConta) FDados.FieldByName("CONTACTBREL").SetValue(V(l, cCONTACTBREL));
    FDados.FieldByName("CODIGOCONTA").SetValue(V(l, cCODIGOCONTA));
    FDados.FieldByName("CODIGOESTAB").SetValue(V(l, cCODIGOESTAB));
    FDados.FieldByName("CODIGOBEM").SetValue(V(l, cCODIGOBEM));
    FDados.FieldByName("VALAQUISICAO").SetAsFloat(valor);
    FDados.FieldByName("ENCACUMULADO").SetAsFloat(l.EncAcumulado);
    FDados.FieldByName("ENCPERIODO").SetAsFloat(l.EncPeriodo);
    FDados.FieldByName("VALRESIDUAL").SetAsFloat(valor - l.EncAcumulado);
    if (compacto) {
        FDados.FieldByName("DESCRICAO").SetAsString(kestro::CortarUtf8(TextoAlocacao(l), 300));
        FDados.Post();
        return;
    }
    // CHAPEIRA gets the tag padded on the left to 15 characters, so "A12" is preceded by 12
    // spaces; NUMEROCHAPEIRA further down gets it unpadded.
    const std::string placa = V(l, cCHAPEIRA).AsString();
    FDados.FieldByName("CHAPEIRA")
        .SetAsString(kestro::CortarUtf8(kestro::PreencherEsquerda(placa, 15, ' '), 20));
    FDados.FieldByName("NUMEROBEM").SetValue(V(l, cNUMEROBEM));
    FDados.FieldByName("SITUACAO").SetValue(V(l, cSITUACAO));
    FDados.FieldByName("DATASITUACAO").SetValue(V(l, cDATASITUACAO));
    FDados.FieldByName("ADICAO").SetValue(V(l, cADICAO));
    FDados.FieldByName("DESCRICAO").SetValue(V(l, cDESCRICAO));
    FDados.FieldByName("QUANTIDADE").SetValue(V(l, cQUANTIDADE));
    // The target field is a DateTime while the value is a date, hence the conversion; a null date
    // skips it and the field stays unset.
    if (!V(l, cDATAAQUISICAO).IsNull())
        FDados.FieldByName("DATAAQUISICAO").SetAsDateTime(kestro::DateTime(V(l, cDATAAQUISICAO).AsDate()));
    const double taxa = V(l, cPERCENTUALENCARGO).AsFloat();
    FDados.FieldByName("PERCENTUALENC").SetValue(V(l, cPERCENTUALENCARGO));
    // Accumulated charges as a percentage of the value: 300 on 1000 gives 30. GerarFatia has
    // already dropped rows whose value is zero or less.
    FDados.FieldByName("PERCDEPRECIADO").SetAsFloat(kestro::Dividir(l.EncAcumulado * 100, valor));
    const int metodo = int(V(l, cTIPODEPRECIACAO).AsInteger());
    const int vida = int(V(l, cVIDAUTIL).AsInteger());
    double quota = 0;
    // The monthly quota depends on the depreciation type: type 2 derives it from value and useful
    // life, while 3, 4 and 5 take the slice's own charges as they are. All other types, type 1
    // among them, use the value and the percentage rate.
    switch (metodo) {
    case 2:
        quota = pack::TOvexServicos::CalcularQuotaMensalLinhaReta(valor, vida);
        break;
    case 3:
    case 4:
    case 5:
        quota = l.EncPeriodo;
        break;
    default:
        quota = pack::TOvexServicos::CalcularQuotaMensalFiscal(valor, taxa);
        break;
    }
    FDados.FieldByName("QUOTAMENSAL").SetAsFloat(quota);
    // Label and value are stored as two texts that the report joins in one column. Type 1 shows
    // the rate, types 2, 3 and 5 the useful life in months, and type 4 the production capacity
    // with its unit; for another type both stay unset.
    if (metodo == 1) {
        FDados.FieldByName("DESCTIPODEPRECIACAO").SetAsString("Taxa......:");
        FDados.FieldByName("VALTIPODEPRECIACAO").SetAsString(kestro::FormatarValorBr(taxa, 2, false) + " %");
    } else if (metodo == 2 || metodo == 3 || metodo == 5) {
        FDados.FieldByName("DESCTIPODEPRECIACAO").SetAsString("Vida Útil.:");
        FDados.FieldByName("VALTIPODEPRECIACAO").SetAsString(std::to_string(vida) + " Meses");
    } else if (metodo == 4) {
        FDados.FieldByName("DESCTIPODEPRECIACAO").SetAsString("Capacidade de Produção:");
        FDados.FieldByName("VALTIPODEPRECIACAO")
            .SetAsString(kestro::CortarUtf8(
                V(l, cPRODUCAOTOTALUNIDADES).AsString() + " " + V(l, cUNIDADEMEDIDA).AsString(), 50));
    }
    FDados.FieldByName("DATAGARANTIA").SetValue(V(l, cDATAGARANTIA));
    FDados.FieldByName("NUMEROCHAPEIRA").SetValue(V(l, cCHAPEIRA));
    FDados.FieldByName("NUMERONF").SetValue(V(l, cNUMERONF));
    FDados.FieldByName("ESPECIENF").SetValue(V(l, cESPECIENF));
    FDados.FieldByName("SERIENF").SetValue(V(l, cSERIENF));
    FDados.FieldByName("DATALCTO").SetValue(V(l, cDATALCTO));
    FDados.FieldByName("VALORCONTABIL").SetValue(V(l, cVALORCONTABIL));
    FDados.FieldByName("CODIGOPESSOA").SetValue(V(l, cCODIGOPESSOA));
    FDados.FieldByName("NOMEPESSOA").SetValue(V(l, cNOMEPESSOA));
    FDados.FieldByName("INSCRFEDERAL").SetValue(V(l, cINSCRFEDERAL));
    FDados.FieldByName("CODIGOFAMILIA").SetValue(V(l, cCODIGOFAMILIA));
    FDados.FieldByName("DESCRICAOFAMILIA").SetValue(V(l, cDESCRICAOFAMILIA));
    // The month end marks which slice the row came from: a slice that ends on 10/03 is stored as
    // 31/03.
    FDados.FieldByName("PERIODO").SetAsDate(kestro::EndOfTheMonth(FFatiaFim));
    FDados.Post();
}

// Writes the detailed model: a row per asset and allocation, a total after each asset, and titles
// and totals at each change of group. For every row the order is fixed: close the old groups, open
// the new ones, write the detail, add it up, remember the asset, and then see whether the asset is
// finished.
void TOvexDPRelacGeralBem::GerarDadosAnalitico(const std::vector<Linha>& linhas) {
    Titulo(rg::TituloAlocacao, linhas.front());
    const bool progresso = TemForm();
    if (progresso) {
        GetProgresso().MostrarTexto("Carregando Dados...");
        GetProgresso().ConfigurarProgressoTotal(std::int64_t(linhas.size()));
    }
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const Linha& l = linhas[i];
        const int estab = int(V(l, cCODIGOESTAB).AsInteger());
        const double conta = V(l, cCODIGOCONTA).AsFloat();
        const double rel = FRelacionarConta ? V(l, cCONTACTBREL).AsFloat() : 0;
        // These two helpers move the current group on to this row. They overwrite the descriptions
        // that Total prints, so they are called after the old group's totals are out.
        auto tomarAlocacao = [&] {
            FCodigoConta = conta;
            FDescAlocacao = NumeroInteiro(V(l, cCODIGOCONTA)) + " - " + V(l, cDESCRCONTA).AsString();
        };
        auto tomarConta = [&] {
            FContaRel = rel;
            FDescContaRel = NumeroInteiro(V(l, cCONTACTBREL)) + " - " + V(l, cDESCRCONTAREL).AsString();
        };
        // The outermost change is tested first, because a new branch ends the inner groups too,
        // even when the next branch begins with the same account or allocation code. Totals close
        // from the inside out and titles open from the outside in.
        if (FVariasFiliais && estab != FEstab) {
            Total(rg::TotalAlocacao, FTotalAlocacao);
            if (FRelacionarConta) Total(rg::TotalConta, FTotalConta);
            Total(rg::TotalFilial, FTotalFilial);
            tomarAlocacao();
            if (FRelacionarConta) tomarConta();
            FEstab = estab;
            FDescFilial = TituloFilialDe(estab);
            Titulo(rg::TituloFilial, l);
            if (FRelacionarConta) Titulo(rg::TituloConta, l);
            Titulo(rg::TituloAlocacao, l);
        } else if (FRelacionarConta && rel != FContaRel) {
            Total(rg::TotalAlocacao, FTotalAlocacao);
            Total(rg::TotalConta, FTotalConta);
            tomarAlocacao();
            tomarConta();
            Titulo(rg::TituloConta, l);
            Titulo(rg::TituloAlocacao, l);
        } else if (conta != FCodigoConta) {
            Total(rg::TotalAlocacao, FTotalAlocacao);
            tomarAlocacao();
            Titulo(rg::TituloAlocacao, l);
        }
        DetalheBem(l, false);
        // Has to come before the next two lines, which make this row the "previous" one for the
        // repeat test.
        Somar(l, FVariasFiliais, true, true, FRelacionarConta);
        FNumeroBem = V(l, cNUMEROBEM).AsFloat();
        FAdicao = int(V(l, cADICAO).AsInteger());
        // Looks one row ahead: the asset's total is written when the next row has another asset
        // number or another allocation code. Additions share a number, so asset 42 with 1000 and
        // an addition of 200 yields two detail rows and one total of 1200. On the last row, fim
        // stops the test before it reads past the end.
        const bool fim = i + 1 == linhas.size();
        if (fim || V(linhas[i + 1], cNUMEROBEM).AsFloat() != FNumeroBem ||
            V(linhas[i + 1], cCODIGOCONTA).AsFloat() != FCodigoConta)
            Total(rg::Detalhe, FTotalBem);
        if (progresso) GetProgresso().IncProgressoTotal();
    }
    if (progresso) ProgressoDestruir();
    // No further row comes to trigger a change, so the groups still open are closed here, again
    // from the inside out, with the period total last.
    Total(rg::TotalAlocacao, FTotalAlocacao);
    if (FRelacionarConta) Total(rg::TotalConta, FTotalConta);
    if (FVariasFiliais) Total(rg::TotalFilial, FTotalFilial);
    Total(rg::TotalPeriodo, FTotalPeriodo);
}

// Writes the condensed model: compact lines with account, branch and period totals, but no titles
// or totals for allocations or single assets. Group changes follow the same order as in
// GerarDadosAnalitico, with the allocation level left out.
void TOvexDPRelacGeralBem::GerarDadosSintetico(const std::vector<Linha>& linhas) {
    for (const Linha& l : linhas) {
        const int estab = int(V(l, cCODIGOESTAB).AsInteger());
        const double rel = FRelacionarConta ? V(l, cCONTACTBREL).AsFloat() : 0;
        auto tomarConta = [&] {
            FContaRel = rel;
            FDescContaRel = NumeroInteiro(V(l, cCONTACTBREL)) + " - " + V(l, cDESCRCONTAREL).AsString();
        };
        if (FVariasFiliais && estab != FEstab) {
            if (FRelacionarConta) Total(rg::TotalConta, FTotalConta);
            Total(rg::TotalFilial, FTotalFilial);
            if (FRelacionarConta) tomarConta();
            FEstab = estab;
            FDescFilial = TituloFilialDe(estab);
            Titulo(rg::TituloFilial, l);
            if (FRelacionarConta) Titulo(rg::TituloConta, l);
        } else if (FRelacionarConta && rel != FContaRel) {
            Total(rg::TotalConta, FTotalConta);
            tomarConta();
            Titulo(rg::TituloConta, l);
        }
        // Updated after the group tests, so a total written above still carries the allocation
        // code of the group it closes.
        FCodigoConta = V(l, cCODIGOCONTA).AsFloat();
        FDescAlocacao = NumeroInteiro(V(l, cCODIGOCONTA)) + " - " + V(l, cDESCRCONTA).AsString();
        // The same test as in Somar, made here so that a repeated asset also gets no second line;
        // only its allocation code and description are taken over.
        if (!(V(l, cNUMEROBEM).AsFloat() == FNumeroBem && int(V(l, cADICAO).AsInteger()) == FAdicao)) {
            DetalheBem(l, true);
            Somar(l, FVariasFiliais, false, false, FRelacionarConta);
        }
        FNumeroBem = V(l, cNUMEROBEM).AsFloat();
        FAdicao = int(V(l, cADICAO).AsInteger());
    }
    if (FRelacionarConta) Total(rg::TotalConta, FTotalConta);
    if (FVariasFiliais) Total(rg::TotalFilial, FTotalFilial);
    Total(rg::TotalPeriodo, FTotalPeriodo);
}

std::vector<kestro::TnRelatorioInfo> TOvexDPRelacGeralBem::PegarRelatorios() {
    return {{NomeRelatorioVariante(), CaptionVariante()}};
}

// Answers just to the variant's own report name, ignoring case, and returns null for any other. It
// relies on the members set by ValidarDado and on the rows that Executar left in FDados.
std::unique_ptr<kestro::TnRelatorio> TOvexDPRelacGeralBem::CriarRelatorio(std::string_view nome) {
    if (!kestro::SameText(nome, NomeRelatorioVariante())) return nullptr;
    const char* livros[] = {"Fiscal", "Societário", "Valor Justo"};
    // Undoes the split made in ValidarDado: configuration 2 is Valor Justo, and otherwise the
    // type, 0 or 1, is itself the index into livros.
    const int livro = FTipoConfiguracao == 2 ? 2 : FTipoDepreciacao;
    auto r = NovoRelatorioPat(*this, NomeRelatorioVariante(), CaptionVariante(), FDataInicial, FDataFinal,
                              std::string(livros[livro]) + (FModelo == 0 ? " - Analítico" : " - Sintético"),
                              {{"Filiais", Param("pCodigoEstab")},
                               {GetDescAlocacao(), FSelLocais},
                               {"Contas relacionadas", FRelacionarConta ? FSelContas : ""}});
    r->Paisagem = true;
    kestro::TnBandaRelatorio& b = r->AddBanda(FDados);
    using kestro::TnColunaRelatorio;
    // Kept apart because both models show the same four amounts after their own leading columns.
    const TnColunaRelatorio valores[] = {
        {.Campo = "VALAQUISICAO", .Titulo = "Valor", .Largura = 13, .Formato = "#,##0.00"},
        {.Campo = "ENCACUMULADO", .Titulo = "Enc. Acumulado", .Largura = 15, .Formato = "#,##0.00"},
        {.Campo = "ENCPERIODO", .Titulo = "Enc. Período", .Largura = 13, .Formato = "#,##0.00"},
        {.Campo = "VALRESIDUAL", .Titulo = "Valor Residual", .Largura = 15, .Formato = "#,##0.00"}};
    // Counts the columns that stand before the amounts: 6 in Analítico and 1 in Sintético. The
    // style below merges that many cells for a total's text, so a leading column added after it is
    // taken would shift the text against the amounts.
    std::size_t primeiroValor = 0;
    if (FModelo == 0) {
        b.Colunas = {
            {.Campo = "NUMEROBEM", .Titulo = "Bem", .Largura = 7, .Formato = "0"},
            {.Campo = "ADICAO", .Titulo = "Ad.", .Largura = 4, .Formato = "0"},
            {.Campo = "NUMEROCHAPEIRA", .Titulo = "Chapeira", .Largura = 10},
            {.Campo = "DESCRICAO", .Titulo = "Descrição", .Largura = 26},
            {.Campo = "DATAAQUISICAO", .Titulo = "Aquisição", .Largura = 10, .Formato = "dd/mm/yyyy"},
            {.Campo = "QUANTIDADE", .Titulo = "Qtde.", .Largura = 6, .Formato = "#,##0"}};
        primeiroValor = b.Colunas.size();
        b.Colunas.insert(b.Colunas.end(), std::begin(valores), std::end(valores));
        b.Colunas.push_back(
            {.Campo = "QUOTAMENSAL", .Titulo = "Quota Mensal", .Largura = 13, .Formato = "#,##0.00"});
        // Joins label and value, giving for example "Taxa......: 10,00 %". Title and total rows
        // have neither, and Trim reduces the lone space between them to nothing.
        b.Colunas.push_back({.Campo = "VALTIPODEPRECIACAO",
                             .Titulo = "Taxa / Vida Útil",
                             .Largura = 20,
                             .Texto = [](const kestro::TnClientDataSet& ds) {
                                 return kestro::Trim(ds.FieldByName("DESCTIPODEPRECIACAO").AsString() + " " +
                                                     ds.FieldByName("VALTIPODEPRECIACAO").AsString());
                             }});
        b.Colunas.push_back(
            {.Campo = "PERCDEPRECIADO", .Titulo = "% Depr.", .Largura = 8, .Formato = "0.00 %"});
    } else {
        b.Colunas = {{.Campo = "DESCRICAO", .Titulo = "Descrição", .Largura = 60}};
        primeiroValor = 1;
        b.Colunas.insert(b.Colunas.end(), std::begin(valores), std::end(valores));
    }
    // Decides a row's look from TIPOREGISTRO and EhTotalBem. The column count is captured by
    // value, because the function is kept in the band and called after this method has returned.
    b.Estilo = [primeiroValor](const kestro::TnClientDataSet& ds) {
        kestro::TnEstiloLinhaRelatorio e;
        const int tipo = int(ds.FieldByName("TIPOREGISTRO").AsInteger());
        const bool totalBem = ds.FieldByName("EhTotalBem").AsBoolean();
        if (tipo == rg::TituloFilial || tipo == rg::TituloConta || tipo == rg::TituloAlocacao) {
            e.Negrito = true;
            // More than the 13 columns of the wider layout, so a title runs across the whole line.
            e.Mesclar = 99;
            e.Texto = ds.FieldByName("DESCRICAO").AsString();
            e.CorFundo = tipo == rg::TituloFilial ? "#E2E2E2" : "#F2F2F2";
        } else if (totalBem || tipo >= rg::TotalAlocacao) {
            e.Negrito = true;
            // Group totals get a rule above them; an asset's total, being of type Detalhe, does
            // not.
            e.LinhaAcima = tipo != rg::Detalhe;
            e.Mesclar = int(primeiroValor);
            e.Texto = ds.FieldByName("DESCRICAO").AsString();
            if (tipo == rg::TotalPeriodo) e.CorFundo = "#E2E2E2";
        }
        return e;
    };
    return r;
}

KESTRO_REGISTER_CLASS(TOvexDPRelacGeralBem, Process)

} // namespace ovex

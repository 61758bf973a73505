/*
 * Maintains the rows of LOCALFISICO, a classification tree in which type 1 is synthetic and type 2
 * analytic. Def describes the form, and the constructor tells TnDMPlanoClassificacao which column
 * plays which part and that the masks come from CFGLOCALFISICO. Saving goes through ValidarDado
 * and deleting through nClientDataSetBeforeDelete; both ask LocalEmUso whether something still
 * points at the location. A refusal is thrown as EnField with the name of the field it concerns.
 */
#include "planos/OvexDMLocalFisico.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnDataSetState;
using kestro::Value;

namespace {

kestro::TnFormDefinition Def() {
    // CODIGOLOCALFISICO is neither required nor given a default, so a record may reach validation
    // without a code, and ValidarDado allows for that. New records start as type 2, analytic.
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOLOCALFISICO,t_t.TIPOLOCALFISICO,t_t.CLASSIFLOCALFISICO,"
                       "t_t.DESCRLOCALFISICO from LOCALFISICO t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoLocalFisico",
        .TableName = "LOCALFISICO",
        .KeyFields = "CODIGOEMPRESA;CODIGOLOCALFISICO",
        .Caption = "Local Físico",
        .RecordOrder = "CodigoEmpresa;CodigoLocalFisico",
        .Selection = "CodigoEmpresa",
        .LookupClass = "OvexDCLocalFisico",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Size = 4, .Required = true,
                 .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOLOCALFISICO", .Type = TnDataType::Integer64, .Caption = "Código"},
                {.Name = "TIPOLOCALFISICO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 2,
                 .Caption = "Tipo",
                 .Hint = "Tipo do local físico",
                 .ComboItems = "Sintético=1;Analítico=2"},
                {.Name = "CLASSIFLOCALFISICO",
                 .Type = TnDataType::Text,
                 .Size = 30,
                 .Required = true,
                 .Caption = "Classificação",
                 .Hint = "Classificação do local físico"},
                {.Name = "DESCRLOCALFISICO",
                 .Type = TnDataType::Text,
                 .Size = 50,
                 .Required = true,
                 .Caption = "Descrição",
                 .Hint = "Informe uma descrição para o local físico"},
            },
    };
}

} // namespace

// These names tie the generic tree logic to this table. They must match the columns in Def, and
// TabelaMascaras must stay the table that the mask form writes.
TOvexDMLocalFisico::TOvexDMLocalFisico(kestro::app::Context& context)
    : TnDMPlanoClassificacao(context, Def(),
                             {.Tabela = "LOCALFISICO",
                              .Classificacao = "CLASSIFLOCALFISICO",
                              .Tipo = "TIPOLOCALFISICO",
                              .Chave = "CODIGOLOCALFISICO",
                              .Descricao = "DESCRLOCALFISICO",
                              .TabelaMascaras = "CFGLOCALFISICO"}) {}

void TOvexDMLocalFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                          kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMLocalFisico");
    a.Category = "01 Cadastros\\05 Local Físico";
    a.Caption = "Local Físico";
    a.MenuIndex = 1;
    a.ImageIndex = 122;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDMLocalFisico::nClientDataSetBeforeOpen(kestro::TnClientDataSet& ds) {
    TnDMPlanoClassificacao::nClientDataSetBeforeOpen(ds);
    EdVisibleField("CODIGOEMPRESA", false);
}

// A location counts as used if either table has a row with the same company and code. The key is
// the pair, so the same code under another company does not count. The second query is skipped
// when the first finds a row.
bool TOvexDMLocalFisico::LocalEmUso(const Value& empresa, const Value& local) const {
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams p{{"CODIGOEMPRESA", empresa}, {"CODIGOLOCALFISICO", local}};
    const char* where = "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOLOCALFISICO = :CODIGOLOCALFISICO";
    return db.PegarTemRegistro("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", where, p) ||
           db.PegarTemRegistro("PATBEMCONTACONTABIL", "CODIGOLOCALFISICO", where, p);
}

void TOvexDMLocalFisico::ValidarDado() {
    TnDMPlanoClassificacao::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    const kestro::TnField& codigo = ds.FieldByName("CODIGOLOCALFISICO");
    // A null code passes; a given one must lie between 1 and 9999999999, so 0 and 10000000000 are
    // refused. The upper bound does not fit in 32 bits, hence the LL suffix.
    if (!codigo.IsNull() && (codigo.AsInteger() < 1 || codigo.AsInteger() > 9999999999LL))
        throw kestro::EnField("CODIGOLOCALFISICO", "Código do local físico inválido!");
    if (!pack::EmpresaUsaLocalFisico(GetContext().Db(), Empresa()))
        throw kestro::EnField("CODIGOLOCALFISICO", pack::MsgEmpresaNaoUsaLocalFisico);
    // Classifications are laid out by the company's masks, so a location cannot be saved while
    // there are none.
    if (!GetMascGrupos()) throw kestro::EnField("CLASSIFLOCALFISICO", pack::MsgFaltaConfigLocalFisico);
    // Legacy shares and current allocations both place assets in analytic locations only.
    const kestro::TnField& tipo = ds.FieldByName("TIPOLOCALFISICO");
    // Only an analytic location turned synthetic is checked: old value 2, new value 1, in Edit
    // state. The conditions run left to right, so the usage queries are made for that change
    // alone. Going from 1 to 2 passes here without a query.
    if (ds.State() == TnDataSetState::Edit && tipo.AsInteger() == 1 && tipo.OldValue().AsInteger() == 2 &&
        LocalEmUso(ds.FieldByName("CODIGOEMPRESA").Value(), codigo.Value()))
        throw kestro::EnField("TIPOLOCALFISICO", "Já existem itens que utilizam este local físico, portanto não é "
                                                 "possível mudar seu tipo!");
}

// Usage is checked first, so a refused delete never reaches the base handler.
void TOvexDMLocalFisico::nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) {
    if (LocalEmUso(ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CODIGOLOCALFISICO").Value()))
        throw kestro::EnField("CLASSIFLOCALFISICO",
                              "Já existem bens ou itens que utilizam este local físico, portanto não é possível "
                              "excluí-lo!");
    TnDMPlanoClassificacao::nClientDataSetBeforeDelete(ds);
}

KESTRO_REGISTER_CLASS(TOvexDMLocalFisico, Register)

} // namespace ovex

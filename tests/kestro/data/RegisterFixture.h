/*
 * Provides two register modules, their tables and a ready context, so that register tests can post
 * through a data set and check the database. A definition names the query, key and field rules; a
 * class derived from TnDMClientDataSet adds hooks; and the fixture registers both classes so that
 * the factory creates them by name. When a row is posted, the register writes it and calls the
 * hooks, which log to LOGTESTE or fail on request. The fixture must set the context up before any
 * register is created, and destroy the registers before the database goes.
 */
#pragma once
// Two small registers over tables of their own: a company configuration (one row per company,
// with the cost-centre rules of the company configuration and an EXTERNO) and its items, which
// open as its detail page, numbered per company by the data dictionary.
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/ui/ScriptedUserInterface.h"
#include "support/DatabaseFixture.h"

#include <set>
#include <string>
#include <vector>

namespace kestro::test {

// The rules depend on one another: UTILCENTROCUSTO at 1 enables and requires
// INICIOUTILCENTROCUSTO, and any other value clears it. DATAINICIALEXERC can be changed while the
// company has no items or the date is empty. DESCRICAOOLD stands for DESCRICAO before the edit.
// NOMEEMPRESA comes from a join and ALTERADO is calculated, so neither is a column of CFGTESTE to
// write to.
inline TnFormDefinition DefCadTeste() {
    return {
        .CommandText =
            "Select t_t.CODIGOEMPRESA,t_t.DATAINICIALEXERC,t_t.DATAFINALEXERC,t_t.UTILCENTROCUSTO,"
            "t_t.INICIOUTILCENTROCUSTO,t_t.UTILIZARATEIOGERENCIAL,t_t.DESCRICAO,t_t.OBS,e.NOMEEMPRESA "
            "from CFGTESTE t_t left join EMPRESA e on e.CODIGOEMPRESA = t_t.CODIGOEMPRESA "
            "ORDER BY T_T.CODIGOEMPRESA",
        .TableName = "CFGTESTE",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Configuração de Teste",
        .RecordOrder = "CodigoEmpresa",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "DATAINICIALEXERC",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Inicial do Exercício Social",
                 .Hint = "Data Inicial do Exercício Social da Empresa",
                 .EnabledExpression =
                     "OR([ NOT( EXTERNO( \"TEMITEM\" , [ CODIGOEMPRESA ] )), VAZIO (DATAINICIALEXERC) ])"},
                {.Name = "DATAFINALEXERC",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Final do Exercício Social"},
                {.Name = "UTILCENTROCUSTO",
                 .Required = true,
                 .Default = "0",
                 .Caption = "Utiliza Centro de Custo",
                 .Dictionary = "DICSIMNAO"},
                {.Name = "INICIOUTILCENTROCUSTO",
                 .Type = TnDataType::Date,
                 .Caption = "Data Inicial Centro de Custo",
                 .EnabledExpression = "IGUAL ( UTILCENTROCUSTO , 1 )",
                 .RequiredExpression = "IGUAL ( UTILCENTROCUSTO , 1 )",
                 .ClearExpression = "DIFERENTE( UTILCENTROCUSTO , 1 )"},
                {.Name = "UTILIZARATEIOGERENCIAL",
                 .Caption = "Utiliza Rateio Gerencial",
                 .Dictionary = "DICSIMNAO",
                 .EnabledExpression = "IGUAL ( UTILCENTROCUSTO , \"1\" )"},
                {.Name = "DESCRICAO", .Type = TnDataType::Text, .Size = 30, .Caption = "Descrição"},
                {.Name = "OBS", .Type = TnDataType::Text, .Size = 30, .Visible = false},
                {.Name = "ALTERADO",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Calculated = true,
                 .ValueExpression = "IF( IGUAL( DESCRICAO , DESCRICAOOLD ) , \"0\" , \"1\" )",
                 .ForceValue = true},
                {.Name = "NOMEEMPRESA", .Type = TnDataType::Text, .Size = 100, .ReadOnly = true},
            },
    };
}

// Its public switches let a test choose how a save goes wrong; set them before the post they
// should affect.
class TCadTeste : public TnDMClientDataSet {
public:
    explicit TCadTeste(app::Context& context) : TnDMClientDataSet(context, DefCadTeste()) {}

    // Answers a duplicate key with "ignore"; otherwise the default response stands and the post
    // fails.
    bool IgnorarChaveDuplicada = false;
    // Makes the save fail after the row and its log entry have been written, so both have to be
    // undone.
    bool FalharAposGravar = false;
    // Names of the hooks called, in order.
    std::vector<std::string> Passos;

protected:
    void DataModuleCreate() override {
        Passos.push_back("DataModuleCreate");
        // Runs when the field is entered and copies the fiscal-year start, but only if IsSugerir
        // agrees for that field.
        SetOnEnter("INICIOUTILCENTROCUSTO", [this](TnField& field) {
            if (IsSugerir(field.FieldName()))
                field.SetValue(nClientDataSet().FieldByName("DATAINICIALEXERC").Value());
        });
    }
    void DepoisConfigurar(TnFrmCadastro&) override {
        // Turns off the form's actions only; tests still append and delete straight on the data
        // set.
        HabilitaDesabilitaActions({TnAcaoCadastro::Inserir, TnAcaoCadastro::Excluir}, false);
    }
    void nDataSetProviderAfterUpdateRecord(TnDelta& delta) override {
        // Work of its own in the same transaction as the row.
        GetContext().Db().ExecutarSQLDireto("insert into LOGTESTE (CODIGOEMPRESA) values (:CODIGOEMPRESA)",
                                            {{"CODIGOEMPRESA", delta.FieldValue("CODIGOEMPRESA")}});
        // Thrown after the insert above, so a count of LOGTESTE shows whether the whole
        // transaction was undone.
        if (FalharAposGravar) throw Exception("Falha depois de gravar");
    }
    void nDataSetProviderUpdateError(const std::exception& error, TnDelta&,
                                     TnRespostaErro& response) override {
        Passos.push_back("UpdateError");
        // ErroBanco gives 1 for a key violation. Every other database error keeps the default
        // response.
        if (IgnorarChaveDuplicada && ErroBanco(error) == 1) response = TnRespostaErro::Ignorar;
    }
};

// Selection limits the rows to the chosen company and fills that company into new ones. CODIGOITEM
// states no type or numbering here; RegisterTest::SetUp registers them in the data dictionary.
inline TnFormDefinition DefItemTeste() {
    return {
        .CommandText =
            "select CODIGOEMPRESA, CODIGOITEM, DESCRICAO from ITEMTESTE order by CODIGOEMPRESA, CODIGOITEM",
        .TableName = "ITEMTESTE",
        .KeyFields = "CODIGOEMPRESA;CODIGOITEM",
        .Caption = "Itens",
        .Selection = "CodigoEmpresa",
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true},
                {.Name = "CODIGOITEM", .Required = true},
                {.Name = "DESCRICAO",
                 .Type = TnDataType::Text,
                 .Size = 30,
                 .Required = true,
                 .Caption = "Descrição"},
            },
    };
}

// Adds no hooks, so it shows the base class's behaviour driven by the definition alone.
class TItemTeste : public TnDMClientDataSet {
public:
    explicit TItemTeste(app::Context& context) : TnDMClientDataSet(context, DefItemTeste()) {}
};

// Joins the test database, a scripted user interface and a function registry in one context. Tests
// reach the registers through its class factory.
class RegisterTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        Db().ExecutarSQLDireto(
            "CREATE TABLE CFGTESTE (CODIGOEMPRESA SMALLINT NOT NULL PRIMARY KEY, "
            "DATAINICIALEXERC DATE, DATAFINALEXERC DATE, UTILCENTROCUSTO CHAR(1) DEFAULT '0' NOT "
            "NULL, INICIOUTILCENTROCUSTO DATE, UTILIZARATEIOGERENCIAL CHAR(1), DESCRICAO "
            "VARCHAR(30), OBS VARCHAR(30))");
        Db().ExecutarSQLDireto("CREATE TABLE LOGTESTE (CODIGOEMPRESA SMALLINT)");
        Db().ExecutarSQLDireto(
            "CREATE TABLE ITEMTESTE (CODIGOEMPRESA SMALLINT NOT NULL, CODIGOITEM INTEGER NOT "
            "NULL, DESCRICAO VARCHAR(30), PRIMARY KEY (CODIGOEMPRESA, CODIGOITEM))");
        // EMPRESA is not created here: it must already exist once the base SetUp has run. The
        // names feed the join in DefCadTeste.
        Db().ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Primeira')");
        Db().ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Segunda')");

        Ctx.SetDatabase(&Db());
        Ctx.SetUI(&Ui);
        Ctx.SetExpressoes(&Funcoes);
        // Makes company 1 the selected one, which the item register needs in order to open.
        Ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        // The argument arrives as text, so the set holds codes such as "1". It is read at each
        // call, so a test may fill it after SetUp.
        Funcoes.RegisterFunction("TEMITEM", [this](const std::vector<std::string>& args) {
            return Value(EmpresasComItem.count(args.at(0)) != 0);
        });
        // ProximoCodigo gives a new item the next free number within its company: after items 1
        // and 2 comes 3.
        Ctx.Singleton<TnDataDictionary>().RegistrarDicionario({.Name = "CODIGOITEM",
                                                               .Type = TnDataType::Integer32,
                                                               .Caption = "Item",
                                                               .Numeracao = TnNumeracao::ProximoCodigo},
                                                              "teste");
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TCadTeste>("TCadTeste", app::ClassKind::Register));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TItemTeste>("TItemTeste", app::ClassKind::Register));
    }

    void TearDown() override {
        // The registers work on the fixture's database, so they go before the base class takes it
        // down.
        Ctx.Classes().DestroyAllOwned();
        DatabaseFixture::TearDown();
    }

    // The factory owns the register, and repeated calls give the same instance. A class of another
    // type makes the cast throw.
    TCadTeste& Cad() { return dynamic_cast<TCadTeste&>(Ctx.CriarDM("TCadTeste")); }

    // Writes by plain SQL, past the register, so no hook runs and LOGTESTE stays empty. Both
    // required dates are filled, which lets a test edit and post the row.
    void InserirCfg(int empresa, const char* descricao = "inicial") {
        Db().ExecutarSQLDireto("INSERT INTO CFGTESTE (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                               "UTILCENTROCUSTO, DESCRICAO) VALUES (:E, '2024-01-01', '2024-12-31', '0', :D)",
                               {{"E", empresa}, {"D", descricao}});
    }
    // Company 1 gets items 1 and 2 and company 2 gets item 1, so their next numbers are 3 and 2.
    void InserirItens() {
        for (const char* sql :
             {"INSERT INTO ITEMTESTE VALUES (1, 1, 'um')", "INSERT INTO ITEMTESTE VALUES (1, 2, 'dois')",
              "INSERT INTO ITEMTESTE VALUES (2, 1, 'outro')"})
            Db().ExecutarSQLDireto(sql);
    }
    // An empty condition counts the whole table.
    long long Count(const char* table, const std::string& where = "") {
        return Db().PegarValorCampo(table, "count(*)", where).AsInteger();
    }
    // Fills a new configuration row as a person would.
    static void Preencher(TnClientDataSet& ds, int empresa) {
        // Sets what is required and has no default. The start of 1 March differs from the 1
        // January of InserirCfg, so a suggested date reveals which row it came from.
        ds.FieldByName("CODIGOEMPRESA").SetValue(empresa);
        ds.FieldByName("DATAINICIALEXERC").SetValue(Date::FromYMD(2024, 3, 1));
        ds.FieldByName("DATAFINALEXERC").SetValue(Date::FromYMD(2025, 2, 28));
    }

    ui::ScriptedUserInterface Ui;
    expr::FunctionRegistry Funcoes;
    std::set<std::string> EmpresasComItem;
    // Declared last and so destroyed first, while the interface, functions and set it refers to
    // still exist.
    app::Context Ctx;
};

} // namespace kestro::test

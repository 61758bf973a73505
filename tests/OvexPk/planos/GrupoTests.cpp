// Asset groups: the masks, the group tree with its refusals, the extra fields of analytic groups
// and the values an asset carries for them on its register's group page.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::Value;
using testing::HasSubstr;

// Helpers for the group tests. The Inserir-based ones write rows straight into the tables to set a
// scene, so the register's checks don't run on them; Gravar and Excluir go through a register and
// turn its refusal into text, so a test can compare an accepted save ("") and a refused one in the
// same way.
class Grupo : public BemFixture {
protected:
    // Gives company 1 the same mask in all nine columns MASCGRUPO1 to MASCGRUPO9. The default has
    // levels of one, two and three digits, as in 1, 1.01 and 1.01.002. Without this row the group
    // register refuses to save a group.
    void Mascaras(const std::string& m = "9.99.999") {
        kestro::db::NamedParams row{{"CODIGOEMPRESA", 1}};
        for (int n = 1; n <= 9; ++n) row.push_back({"MASCGRUPO" + std::to_string(n), m});
        Inserir("PATCFGGRUPO", row);
    }
    // Type 1 is a synthetic group (a title), type 2 an analytic one, which may hold assets and
    // extra fields. The classification is stored as given, so pass it already in the mask's form:
    // "1.01", not "101".
    void InserirGrupo(int codigo, const std::string& classif, int tipo) {
        Inserir("PATGRUPO", {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPO", codigo}, {"TIPO", tipo},
                             {"CLASSIFICACAO", classif}, {"DESCRICAO", "Grupo " + classif}});
    }
    // For type LISTA, valores holds the choices separated by semicolons. When it is empty the
    // column is left out of the insert instead of receiving an empty string.
    void InserirDetalhe(int codigo, int grupo, const std::string& tipo, const std::string& valores = "") {
        kestro::db::NamedParams row{{"CODIGODETALHE", codigo}, {"CODIGOGRUPO", grupo},
                                    {"DESCRICAO", "Detalhe " + std::to_string(codigo)}, {"TIPODETALHE", tipo}};
        if (!valores.empty()) row.push_back({"VALORES", valores});
        Inserir("PATGRUPODETALHE", row);
    }
    // Gives an asset a value for one extra field without the page's validation. The value is
    // passed as text whatever the field's type.
    void Valor(std::int64_t bem, int detalhe, const std::string& valor) {
        Inserir("PATBEMGRUPODETALHE", {{"CODIGOBEM", Value(static_cast<long long>(bem))}, {"CODIGODETALHE", detalhe},
                                       {"VALOR", valor}});
    }
    // Posts the pending row and returns "" or "FIELD: message". Only field errors are caught;
    // another kind of exception leaves the helper and fails the test.
    static std::string Gravar(kestro::TnClientDataSet& ds) {
        try {
            ds.Post();
            return {};
        } catch (const kestro::EnField& e) {
            // Drops the refused edit or new row, so the next case begins from the stored record
            // and not from the rejected values.
            ds.Cancel();
            return e.FieldName() + ": " + e.what();
        }
    }
    // Deletes the current row, so the caller must have located it first. It catches the
    // framework's general exception, and the text carries no field name in front, unlike that of
    // Gravar.
    static std::string Excluir(kestro::TnClientDataSet& ds) {
        try {
            ds.Delete();
            return {};
        } catch (const kestro::Exception& e) {
            return e.what();
        }
    }
};

// The group register is opened before any mask exists and stays open while the masks are saved
// through their own register. The later saves on the same data set therefore also show that it
// takes up masks configured after it was opened.
TEST_F(Grupo, GruposSoDepoisDasMascarasEFormatadosPorElas) {
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMPatGrupo");
    cadastro.Open();
    kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
    ds.Append();
    ds.FieldByName("TIPO").SetValue(1);
    ds.FieldByName("CLASSIFICACAO").SetAsString("1");
    ds.FieldByName("DESCRICAO").SetAsString("Máquinas");
    EXPECT_EQ(Gravar(ds), "CLASSIFICACAO: É necessário configurar o grupo antes de cadastrá-lo!");

    // The masks register refuses what does not begin with the group digit.
    kestro::TnDMClientDataSet& cfg = Cadastro("TOvexDMPatCfgGrupo");
    cfg.Open();
    cfg.nClientDataSet().Append();
    cfg.nClientDataSet().FieldByName("MASCGRUPO1").SetAsString("99.9");
    // Setting a field from code is not the same as a person leaving it, so the exit handling is
    // called explicitly before the save.
    cfg.CampoExit("MASCGRUPO1");
    EXPECT_THAT(Gravar(cfg.nClientDataSet()), HasSubstr("MASCGRUPO1: A máscara do grupo 1 deve começar por"));
    cfg.nClientDataSet().Append();
    cfg.nClientDataSet().FieldByName("MASCGRUPO1").SetAsString("9.99.999");
    cfg.CampoExit("MASCGRUPO1");
    ASSERT_EQ(Gravar(cfg.nClientDataSet()), "");
    // Only MASCGRUPO1 was typed, yet the fifth column holds the mask too: the first one is carried
    // to the others by the time the row is saved.
    EXPECT_EQ(Ler("PATCFGGRUPO", "MASCGRUPO5", "CODIGOEMPRESA = 1").AsString(), "9.99.999");

    // The mask 9.99.999 shapes what is typed: "101" is cut by level widths into 1.01, and "1.1.2"
    // has its parts filled with zeros to 1.01.002. Each parent is saved before its child.
    for (auto [classif, tipo] : std::vector<std::pair<std::string, int>>{{"1", 1}, {"101", 1}, {"1.1.2", 2}}) {
        ds.Append();
        ds.FieldByName("TIPO").SetValue(tipo);
        ds.FieldByName("CLASSIFICACAO").SetAsString(classif);
        ds.FieldByName("DESCRICAO").SetAsString("Grupo " + classif);
        EXPECT_EQ(Gravar(ds), "") << classif;
    }
    auto rows = Db().ExecutarSQL("select CLASSIFICACAO from PATGRUPO order by CODIGOGRUPO");
    std::vector<std::string> classes;
    for (rows->First(); !rows->Eof(); rows->Next()) classes.push_back(rows->Field(0).AsString());
    EXPECT_EQ(classes, (std::vector<std::string>{"1", "1.01", "1.01.002"}));
    // Codes come from the generator.
    EXPECT_EQ(Contar("PATGRUPO", "CODIGOGRUPO > 0"), 3);
}

// Each group is held by one reason only, so each message points to its cause: 1 has children, 2
// has an asset, 3 has an extra field, and 4 is free.
TEST_F(Grupo, GrupoEmUsoOuComDetalhesFicaComoEsta) {
    Mascaras();
    InserirGrupo(1, "1", 1);
    InserirGrupo(2, "1.01", 2);
    InserirGrupo(3, "1.02", 2);
    InserirGrupo(4, "1.03", 2);
    InserirBem(10, 1, 1, 0, {{"CODIGOGRUPO", 2}});
    InserirDetalhe(1, 3, "DICTEXTO");
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMPatGrupo");
    cadastro.Open();
    kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
    // Tipo is the expected refusal when the group is turned into a title, Exclusao the one when it
    // is deleted.
    struct Caso {
        int Grupo;
        std::string Tipo, Exclusao;
    };
    const std::vector<Caso> casos = {
        {2, "TIPO: Já existem bens que utilizam este grupo, portanto não é possível mudar seu tipo!",
         "Já existem bens que utilizam este grupo, portanto não é possível excluí-lo!"},
        {3, "TIPO: O grupo possui detalhes adicionais, portanto não pode ser sintético!",
         "O grupo possui detalhes adicionais, exclua-os antes de excluir o grupo!"},
    };
    // Both attempts hit the same record: the refused save is cancelled, which leaves the data set
    // on that group, ready for the deletion.
    for (const Caso& c : casos) {
        ASSERT_TRUE(ds.Locate("CODIGOGRUPO", Value(c.Grupo)));
        ds.Edit();
        ds.FieldByName("TIPO").SetValue(1);
        EXPECT_EQ(Gravar(ds), c.Tipo);
        EXPECT_EQ(Excluir(ds), c.Exclusao);
    }
    ASSERT_TRUE(ds.Locate("CODIGOGRUPO", Value(1)));
    EXPECT_EQ(Excluir(ds), "Conta com subordinadas no plano!");
    // Groups 2, 3 and 4 are still analytic, so none of the refused changes reached the table.
    EXPECT_EQ(Contar("PATGRUPO", "TIPO = 2"), 3);
    // A free analytic group may become a title and go.
    ASSERT_TRUE(ds.Locate("CODIGOGRUPO", Value(4)));
    ds.Edit();
    ds.FieldByName("TIPO").SetValue(1);
    EXPECT_EQ(Gravar(ds), "");
    EXPECT_EQ(Excluir(ds), "");
    EXPECT_EQ(Contar("PATGRUPO"), 3);
}

// The extra fields page follows the group its master data set stands on, so each Locate on the
// groups decides what the next Append on the page may do.
TEST_F(Grupo, DetalhesSoEmGrupoAnaliticoEPresosAosValoresDosBens) {
    Mascaras();
    InserirGrupo(1, "1", 1);
    InserirGrupo(2, "1.01", 2);
    InserirBem(10, 1, 1, 0, {{"CODIGOGRUPO", 2}});
    kestro::TnDMClientDataSet& grupos = Cadastro("TOvexDMPatGrupo");
    grupos.CriarForm();
    kestro::TnDetalhe* pagina = grupos.FindDetalhe("TOvexDMPatGrupoDetalhe");
    ASSERT_NE(pagina, nullptr);
    ASSERT_TRUE(pagina->Disponivel());
    kestro::TnClientDataSet& ds = pagina->Cadastro()->nClientDataSet();

    ASSERT_TRUE(grupos.nClientDataSet().Locate("CODIGOGRUPO", Value(1)));
    try {
        ds.Append();
        ADD_FAILURE() << "incluiu num grupo sintético";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Não é permitido detalhamento de campos em Grupos sintéticos.");
    }
    ASSERT_TRUE(grupos.nClientDataSet().Locate("CODIGOGRUPO", Value(2)));
    ds.Append();
    ds.FieldByName("DESCRICAO").SetAsString("Cor");
    ds.FieldByName("TIPODETALHE").SetAsString("LISTA");
    // The list of choices opens for typing once the field's type is LISTA.
    EXPECT_TRUE(pagina->Cadastro()->EstadoCampo("VALORES").Enabled);
    ds.FieldByName("VALORES").SetAsString("Azul;Verde;Preto");
    ASSERT_EQ(Gravar(ds), "");
    const Value detalhe = ds.FieldByName("CODIGODETALHE").Value();
    ASSERT_FALSE(detalhe.IsNull());
    // The test typed neither the field's code nor its group: the code is there after the save, and
    // group 2 comes from the master's position.
    EXPECT_EQ(Ler("PATGRUPODETALHE", "CODIGOGRUPO", "CODIGODETALHE = " + detalhe.AsString()).AsInteger(), 2);
    // From here on asset 10 holds "Verde"; the refusals below rest on this row.
    Valor(10, int(detalhe.AsInteger()), "Verde");

    struct Caso {
        std::string Campo, Novo, Erro;
    };
    // The order matters. The first two cases are refused and leave "Azul;Verde;Preto" stored, so
    // the third really removes Azul from the list while keeping Verde, which is in use.
    const std::vector<Caso> casos = {
        {"VALORES", "Azul;Preto;Branco", "VALORES: O valor 'Verde' foi removido da lista mas possui lançamentos "
                                         "vinculados, não é possível remove-lo!"},
        {"TIPODETALHE", "DICTEXTO", "TIPODETALHE: O tipo do detalhe não pode ser alterado pois já possúi "
                                    "lançamentos associados."},
        {"VALORES", "Verde;Preto;Branco", ""}, // Azul held by no asset; Branco added
    };
    for (const Caso& c : casos) {
        ds.Edit();
        ds.FieldByName(c.Campo).SetAsString(c.Novo);
        EXPECT_EQ(Gravar(ds), c.Erro) << c.Novo;
    }
    EXPECT_EQ(Ler("PATGRUPODETALHE", "VALORES", "CODIGODETALHE = " + detalhe.AsString()).AsString(),
              "Verde;Preto;Branco");
    EXPECT_EQ(Excluir(ds), "O detalhe possui lançamentos associados nos bens, não é possível excluí-lo!");
}

// One extra field of each type, all in the group of asset 10, while asset 11 has no group. The
// codes 1 to 6 given here are the ones the cases refer to.
TEST_F(Grupo, PaginaDoBemGuardaOsValoresTipados) {
    // Group control is switched on before the company is selected and the form created, so both
    // start with the setting in place.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set USACONTROLEGRUPO = '1' where CODIGOEMPRESA = 1");
    Mascaras();
    InserirGrupo(1, "1", 1);
    InserirGrupo(2, "1.01", 2);
    InserirDetalhe(1, 2, "DICNUMERICO");
    InserirDetalhe(2, 2, "DICVALOR");
    InserirDetalhe(3, 2, "DICDATA");
    InserirDetalhe(4, 2, "DICDATAMESANO");
    InserirDetalhe(5, 2, "LISTA", "Azul;Verde");
    InserirDetalhe(6, 2, "DICTEXTO");
    InserirBem(10, 1, 1, 0, {{"CODIGOGRUPO", 2}});
    InserirBem(11, 1, 2, 0);
    pack::ControlePat(Ctx()).SetCodigoEmpresa(1);

    kestro::TnDMClientDataSet& bens = CadastroComForm();
    kestro::TnDetalhe* pagina = bens.FindDetalhe("TOvexDMPatBemGrupoDetalhe");
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->Caption(), "Detalhes do Grupo/Família (&6)");
    ASSERT_TRUE(bens.nClientDataSet().Locate("CODIGOBEM", Value(10LL)));
    kestro::TnClientDataSet& ds = pagina->Cadastro()->nClientDataSet();
    // No value is stored yet, but the page already has six rows: one for each extra field of the
    // group, not one for each saved value.
    ASSERT_EQ(ds.RecordCount(), 6);

    struct Caso {
        int Detalhe;
        std::string Digitado, Gravado; // Gravado empty: refused
    };
    // Accepted input is stored as normalized text: "1234,5" gains the thousands point and two
    // decimals, "5/3/2024" is read day first and padded. DICNUMERICO takes whole numbers, so "1,5"
    // is refused, as are days and months that don't exist and a choice outside the list.
    const std::vector<Caso> casos = {
        {1, "12", "12"},
        {1, "1,5", ""},
        {2, "1234,5", "1.234,50"},
        {2, "abc", ""},
        {3, "5/3/2024", "05/03/2024"},
        {3, "31/02/2024", ""},
        {4, "3/2024", "03/2024"},
        {4, "13/2024", ""},
        {5, "Verde", "Verde"},
        {5, "Roxo", ""},
        {6, "Qualquer texto", "Qualquer texto"},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(ds.Locate("CODIGODETALHE", Value(c.Detalhe)));
        ds.Edit();
        ds.FieldByName("VALOR").SetAsString(c.Digitado);
        const std::string erro = Gravar(ds);
        const Value gravado =
            Ler("PATBEMGRUPODETALHE", "VALOR", "CODIGOBEM = 10 and CODIGODETALHE = " + std::to_string(c.Detalhe));
        if (c.Gravado.empty()) {
            EXPECT_THAT(erro, HasSubstr("VALOR: Valor \"" + c.Digitado + "\" inválido para o detalhe")) << c.Digitado;
        } else {
            EXPECT_EQ(erro, "") << c.Digitado;
            EXPECT_EQ(gravado.AsString(), c.Gravado) << c.Digitado;
        }
    }
    // Clearing a value removes it; the page neither adds nor removes fields.
    ASSERT_TRUE(ds.Locate("CODIGODETALHE", Value(6)));
    ds.Edit();
    ds.FieldByName("VALOR").Clear();
    EXPECT_EQ(Gravar(ds), "");
    // All six fields had received a value; five rows remain, so the cleared one was deleted and
    // not kept with a null.
    EXPECT_EQ(Contar("PATBEMGRUPODETALHE", "CODIGOBEM = 10"), 5);
    EXPECT_THROW(ds.Append(), kestro::Exception);
    // An asset without a group has no fields.
    ASSERT_TRUE(bens.nClientDataSet().Locate("CODIGOBEM", Value(11LL)));
    // Moving the asset register to another asset is enough for the page to show that asset's
    // fields.
    EXPECT_EQ(pagina->Cadastro()->nClientDataSet().RecordCount(), 0);
    // The values go with their asset.
    Db().ExecutarSQLDireto("delete from PATBEM where CODIGOBEM = 10");
    // The asset was deleted by plain SQL, past the register, so it is the database itself that
    // removes the five dependent values.
    EXPECT_EQ(Contar("PATBEMGRUPODETALHE"), 0);
}

// Both lookups build one text from classification, type and description. The separator has the
// same width for both types, with a point for analytic rows and a blank in its place for titles: "
// . " against three blanks for groups, "  .  " against five for places.
TEST_F(Grupo, ConsultasMostramClassificacaoTipoEDescricao) {
    Mascaras();
    InserirGrupo(1, "1", 1);
    InserirGrupo(2, "1.01", 2);
    Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", Value(1LL)}, {"TIPOLOCALFISICO", 1},
                            {"CLASSIFLOCALFISICO", "1"}, {"DESCRLOCALFISICO", "Matriz"}});
    Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", Value(2LL)}, {"TIPOLOCALFISICO", 2},
                            {"CLASSIFLOCALFISICO", "1.01"}, {"DESCRLOCALFISICO", "Sala"}});
    // Reuses code 1 in company 2; if the lookup did not filter by company, "9     Outra empresa"
    // would show up among the texts.
    Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 2}, {"CODIGOLOCALFISICO", Value(1LL)}, {"TIPOLOCALFISICO", 1},
                            {"CLASSIFLOCALFISICO", "9"}, {"DESCRLOCALFISICO", "Outra empresa"}});
    struct Caso {
        const char* Classe;
        const char* Campo;
        std::vector<std::string> Textos;
    };
    const std::vector<Caso> casos = {
        {"TOvexDCLocalFisico", "DESCRLOCALFISICO", {"1     Matriz", "1.01  .  Sala"}},
        {"TOvexDCPatGrupo", "DESCRICAO", {"1   Grupo 1", "1.01 . Grupo 1.01"}},
    };
    for (const Caso& c : casos) {
        kestro::TnDMClientDataSet& consulta = Cadastro(c.Classe);
        EXPECT_EQ(consulta.PegarTipoObjeto(), 2);
        consulta.Open();
        std::vector<std::string> textos;
        kestro::TnClientDataSet& ds = consulta.nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next()) textos.push_back(ds.FieldByName(c.Campo).AsString());
        // Sorting keeps the lookup's own row order out of the comparison. A blank sorts before a
        // point, so the title "1" comes ahead of "1.01".
        std::sort(textos.begin(), textos.end());
        EXPECT_EQ(textos, c.Textos) << c.Classe; // the company's rows only
    }
}

} // namespace
} // namespace ovex::test

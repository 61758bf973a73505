/*
 * Inserts the asset rows the schedule tests start from and reads the resulting charges back. A
 * test creates an asset, allocates its value to one or more branches and configures a depreciation
 * method, passing on the codes each step returns; write-offs and transfers can follow. The charges
 * are not computed until Regerar is called, so it must come after the rows it depends on. Encargos
 * then returns them in date order. Everything is written for company 1, straight to the tables, so
 * the builders do not check that the rows agree with each other.
 */
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/OvexServicos.h"

#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex::test {

namespace {

// Merges the caller's columns over the defaults. A name already present, compared without regard
// to case, has its value replaced instead of being added again, so the insert does not name a
// column twice. For example, {"QUANTIDADE", 10} passed to Alocar replaces the default 1.
kestro::db::NamedParams Com(kestro::db::NamedParams base, const kestro::db::NamedParams& extra) {
    for (const auto& e : extra) {
        bool trocado = false;
        for (auto& b : base)
            if (kestro::SameText(b.Name, e.Name)) {
                b.Val = e.Val;
                trocado = true;
            }
        if (!trocado) base.push_back(e);
    }
    return base;
}

} // namespace

// The generated code doubles as the asset number, which keeps several assets in one test apart.
// One date serves as both acquisition and incorporation.
std::int64_t EncargosFixture::NovoBem(double valor, kestro::Date aquisicao, double quantidade) {
    const std::int64_t codigo = Db().PegarProximaSequence("GEN_CODIGOBEM");
    Inserir("PATBEM", {{"CODIGOBEM", codigo},
                       {"CODIGOEMPRESA", 1},
                       {"NUMEROBEM", codigo},
                       {"ADICAO", 0},
                       {"DATAAQUISICAO", aquisicao},
                       {"DATAINCORPORACAO", aquisicao},
                       {"QUANTIDADE", quantidade},
                       {"VALOR", valor},
                       {"DESCRISAO", "Torno"}});
    return codigo;
}

// DATAFINAL is not among the defaults, so the allocation has no end date unless extra gives one or
// a later update closes it.
std::int64_t EncargosFixture::Alocar(std::int64_t bem, int estab, double valor, kestro::Date inicio,
                                     const kestro::db::NamedParams& extra) {
    const std::int64_t codigo = Db().PegarProximaSequence("GEN_CODIGOBEMCONTACONTABIL");
    Inserir("PATBEMCONTACONTABIL", Com({{"CODIGOBEMCONTACONTABIL", codigo},
                                        {"CODIGOEMPRESA", 1},
                                        {"CODIGOBEM", bem},
                                        {"CODIGOESTAB", estab},
                                        {"CONTACTB", 1010},
                                        {"DATAINICIAL", inicio},
                                        {"QUANTIDADE", 1},
                                        {"VALOR", valor}},
                                       extra));
    return codigo;
}

// The defaults hold no amounts: extra must bring the columns the method needs, such as
// PERCENTUALENCARGO for type 1 or VALORSOCIETARIO, VALORRESIDUAL and VIDAUTIL for type 2.
std::int64_t EncargosFixture::Configurar(std::int64_t bem, int tipoDepreciacao, kestro::Date inicio,
                                         const kestro::db::NamedParams& extra) {
    const std::int64_t codigo = Db().PegarProximaSequence("GEN_CODIGOCFGBEM");
    Inserir("PATCFGBEM", Com({{"CODIGOCFGBEM", codigo},
                              {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", bem},
                              {"TIPODEPRECIACAO", tipoDepreciacao},
                              {"DATAINICIAL", inicio}},
                             extra));
    return codigo;
}

std::int64_t EncargosFixture::Operacao(std::int64_t bem, kestro::Date data, int tipo) {
    const std::int64_t codigo = Db().PegarProximaSequence("GEN_CODIGOCONTROLEOPERACAO");
    Inserir("PATCONTROLEOPERACAO",
            {{"CODIGOCONTROLEOPERACAO", codigo}, {"DATAOPERACAO", data}, {"CODIGOBEM", bem}, {"TIPOOPERACAO", tipo}});
    return codigo;
}

// The operation code is used both as the key of the write-off and as its link to the control row.
// The parameter tipo is the kind of write-off; the operation type is fixed at 1. The allocation
// row itself is left untouched.
std::int64_t EncargosFixture::BaixarAlocacao(std::int64_t bem, std::int64_t alocacao, kestro::Date dia, double valor,
                                            int tipo) {
    const auto op = Operacao(bem, dia, 1);
    Inserir("PATBAIXABEMCONTACONTABIL", {{"CODIGOBAIXABEMCONTACONTABIL", op},
                                         {"CODIGOCONTROLEBAIXA", op},
                                         {"CODIGOBEMCONTACONTABIL", alocacao},
                                         {"DATABAIXA", dia},
                                         {"QUANTIDADE", 1},
                                         {"VALOR", valor},
                                         {"TIPOBAIXA", tipo}});
    return op;
}

// Closes the origin on the day before the transfer, so that no day belongs to both allocations: a
// transfer on 20/06 ends the origin on 19/06. Value 1,200 and quantity 10 are fixed, so the origin
// should have been allocated with the same figures.
std::int64_t EncargosFixture::TransferirParaFilial2(std::int64_t bem, std::int64_t origem, kestro::Date dia) {
    Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = :F where CODIGOBEMCONTACONTABIL = :C",
                           {{"F", dia.AddDays(-1)}, {"C", origem}});
    const auto destino = Alocar(bem, 2, 1200, dia, {{"CODIGOORIGEM", origem}, {"QUANTIDADE", 10}});
    const auto op = Operacao(bem, dia, 2);
    Inserir("PATTRANSFBEMCONTACONTABIL", {{"CODIGOTRANSFBEMCONTACONTABIL", op},
                                          {"CODIGOCONTROLETRANSF", op},
                                          {"CODIGOBEMCONTACONTABIL", origem},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOESTAB", 2},
                                          {"DATATRANSF", dia},
                                          {"CONTACTB", 1010},
                                          {"QUANTIDADE", 10},
                                          {"VALOR", 1200}});
    return destino;
}

void EncargosFixture::Regerar(std::int64_t bem, kestro::Date data) {
    pack::TOvexServicos::RegerarEncargos(Ctx(), bem, data);
}

std::vector<Encargo> EncargosFixture::Encargos(std::int64_t bem, int estab, int tipo) {
    // Tests address the rows by position, so the order matters: by final date, then by key where
    // branches or an opening balance share a date.
    auto ds = Db().ExecutarSQL("select CODIGOENCCONTACONTABIL, CODIGOESTAB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, "
                               "TIPODEPRECIACAO, TIPOCONFIGURACAO from PATENCCONTACONTABIL where CODIGOBEM = :BEM "
                               "order by DATAFINAL, CODIGOENCCONTACONTABIL",
                               {{"BEM", bem}});
    std::vector<Encargo> out;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Fields are read by position and must follow the column order of the select above.
        Encargo e{ds->Field(0).AsInteger(), ds->Field(1).AsInt(),     ds->Field(2).AsDate(), ds->Field(3).AsDate(),
                  ds->Field(4).AsFloat(),   ds->Field(5).AsInt(),     ds->Field(6).AsInt(),  ds->Field(7).AsInt()};
        // Zero for the branch or for the type means no filter on it.
        if ((estab == 0 || e.Estab == estab) && (tipo == 0 || e.Tipo == tipo)) out.push_back(e);
    }
    return out;
}

double EncargosFixture::Soma(const std::vector<Encargo>& linhas) {
    double soma = 0;
    for (const auto& l : linhas) soma += l.Valor;
    // Rounding to cents removes the drift of adding many doubles, so tests can compare the sum for
    // equality.
    return kestro::RoundValor(soma, 2);
}

} // namespace ovex::test

/*
 * Seeds a legacy asset with a past, runs legacy processes on it by class name and answers the
 * dialogs they show. SetUp hooks DistribuirDialogo into AoMostrar, so a dialog shown while
 * Executar runs gets its rows typed through Digitar and is then confirmed or cancelled. A test
 * steers those answers beforehand with LinhasCtb, ConfirmarDistribuicao and CancelarDialogo, and
 * reads Linhas and Dialogos afterwards. Foto turns the tables into text, so the database can be
 * compared before a movement and after its cancellation.
 */
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "pack/antigo/OvexDMTransfMult.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovex::test {

using kestro::Value;

void MovimentoLegadoFixture::SetUp() {
    LegadoFixture::SetUp();
    // Two accounts besides the item's own 1231, with charge rates 20 and 10, so a test has
    // somewhere to move the item to.
    for (auto [conta, taxa] : {std::pair{1233LL, 20.0}, std::pair{1234LL, 10.0}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                               {"CONTACTB", Value(conta)},
                               {"TIPOCONTA", 2},
                               {"CONTAIMOB", 1},
                               {"TIPOENCARGO", 2},
                               {"TAXAENCARGO", taxa},
                               {"DESCRCONTA", "Máquinas " + std::to_string(conta)}});
    AoMostrar = [this](kestro::TnDMClientDataSet& d) { DistribuirDialogo(d); };
}

void MovimentoLegadoFixture::ItemComHistorico() {
    UsarCentroCustoELocal();
    InserirItem(1, 1, D(2023, 3, 16), 10, 1000.0,
                {{"VALORENCARGOACUM", 200.0},
                 {"DATAINICIALCRED", D(2023, 3, 16)},
                 {"DATAFINALCRED", D(2027, 3, 15)},
                 {"DACONBASECALCULO", 900.0},
                 {"CODIGOPESSOA", 77},
                 {"NUMERONF", 4512}});
    // The register keeps the object's credit dates with its items'.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJ set DATAINICIALCRED = '2023-03-16', DATAFINALCRED = '2027-03-15'");
    // One unit of 10 and 100.00 of 1,000.00 leave, so 9 units and 900.00 remain; the shares of
    // 01/03/2024 and the monthly charges below must add up to that remainder.
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)}, {"SEQ", 1},
                                   {"CODIGOESTAB", 1}, {"CONTACTB", Value(1231LL)}, {"TIPOBAIXA", 1},
                                   {"DATABAIXA", D(2024, 1, 10)}, {"QUANTIDADE", 10}, {"VALORPATRIMONIO", 1000.0},
                                   {"QUANTIDADEBAIXA", 1}, {"VALORBAIXA", 100.0}, {"CODIGOUSUARIO", 1},
                                   {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 1, 10))}, {"ORIGEMDADO", 2},
                                   {"BAIXA", 1}});
    // Both share tables have the same layout except for the column naming the place, so that
    // column is a parameter; `data` serves as posting date and as user timestamp.
    const auto partilha = [this](const char* tabela, const char* coluna, long long lugar, kestro::Date data, int q,
                                 double v) {
        Inserir(tabela, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)}, {coluna, Value(lugar)},
                         {"DATALCTOPAT", data}, {"QUANTIDADE", q}, {"VALORPATRIMONIO", v}, {"CODIGOUSUARIO", 1},
                         {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    };
    partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 5, D(2023, 3, 16), 10, 1000.0);
    partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 5, D(2024, 3, 1), 6, 600.0);
    partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 7, D(2024, 3, 1), 3, 300.0);
    partilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 8, D(2023, 3, 16), 10, 1000.0);
    Apurar(D(2024, 1, 1), D(2024, 2, 29));
    // A month's charge is 900.00 at 10 % a year over 12 months, which is 7.50; the periods end on
    // 31/01 and 29/02, 2024 being a leap year.
    for (int mes : {1, 2})
        Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                     {"CONTACTB", Value(1231LL)}, {"DATAINICIAL", D(2024, mes, 1)},
                                     {"DATAFINAL", kestro::EndOfTheMonth(D(2024, mes, 1))}, {"VALORENCARGO", 7.5},
                                     {"VALORPATRIMONIO", 900.0}, {"QUANTIDADE", 9}, {"CODIGOESTAB", 1}});
}

std::string MovimentoLegadoFixture::Foto() {
    std::string foto;
    for (const char* tabela : {"PATRIMONIOOBJ", "PATRIMONIOOBJCTB", "PATRIMONIOOBJBAIXA", "PATRIMONIOOBJCCUSTO",
                               "PATRIMONIOOBJLFISICO", "PATRIMONIOENCCTB", "PATRIMONIOOBJPERC", "PATRIMONIOOBJGRUPO", "PATRIMONIOOBJGRUPOCRED"}) {
        foto += std::string(tabela) + ":\n";
        // Sorting by the leading columns fixes the row order, which SQL leaves open otherwise, so
        // equal contents give equal text. The prefix test covers both PATRIMONIOOBJGRUPO and
        // PATRIMONIOOBJGRUPOCRED.
        const std::string ordem = std::string(tabela).starts_with("PATRIMONIOOBJGRUPO") ? "1, 2, 3" : "1, 2, 3, 4";
        auto ds = Db().ExecutarSQL(std::string("select * from ") + tabela + " order by " + ordem);
        for (std::size_t r = 0; r < std::size_t(ds->RecordCount()); ++r) {
            // A null is written as "-" so that it differs from an empty text; a change from one to
            // the other shows up in the comparison.
            for (const Value& v : ds->Row(r)) foto += (v.IsNull() ? std::string("-") : v.AsString()) + "|";
            foto += "\n";
        }
    }
    return foto;
}

kestro::TnPtr<kestro::TnDMPowerParam> MovimentoLegadoFixture::Processo(const std::string& classe,
                                                                       const Params& params) {
    auto p = kestro::CriarProcessoNovo(Ctx(), classe);
    p->SetParam("pCodigoEmpresa", "1");
    // Params is a list of pairs, not a map, so the parameters are set in the caller's order, after
    // company 1.
    for (const auto& [alias, valor] : params) p->SetParam(alias, valor);
    return p;
}

std::string MovimentoLegadoFixture::Executar(const std::string& classe, const Params& params) {
    // Outside the try: a failure to create the process or to set a parameter reaches the test as
    // an exception instead of being returned as a refusal.
    auto p = Processo(classe, params);
    Linhas.clear();
    std::string erro;
    try {
        p->Executar();
    } catch (const std::exception& e) {
        erro = e.what();
    }
    // Messages are gathered after a refusal too. The tree comes first, indented two spaces per
    // level, then the flat list, so a line at depth 2 starts with four spaces.
    p->GetMsgTree().Walk([this](const kestro::TnMsgNode& n, int depth) {
        Linhas.push_back(std::string(std::size_t(depth) * 2, ' ') + n.Texto());
    });
    for (const auto& l : p->GetMsgLista().Linhas()) Linhas.push_back(l.Texto);
    return erro;
}

std::string MovimentoLegadoFixture::Digitar(kestro::TnDMClientDataSet& dialogo, const LinhaGrade& linha) {
    kestro::TnClientDataSet& ds = dialogo.nClientDataSet();
    try {
        ds.Append();
        // The destination is an account unless the dialog is the multiple transfer by place, whose
        // column depends on its TipoLocal.
        const char* destino = "CONTACTB";
        if (auto* d = dynamic_cast<pack::TOvexDMTransfMult*>(&dialogo))
            destino = pack::TOvexDMTransfMult::Coluna(d->TipoLocal());
        ds.FieldByName(destino).SetValue(Value(static_cast<long long>(linha.Destino)));
        // Entering the cell comes before writing it, as in the grid; the typed quantity then
        // replaces whatever was offered on entry.
        dialogo.CampoEnter("QUANTIDADE");
        ds.FieldByName("QUANTIDADE").SetValue(linha.Quantidade);
        dialogo.CampoEnter("VALORPATRIMONIO");
        ds.FieldByName("VALORPATRIMONIO").SetValue(linha.Valor);
        ds.Post();
    } catch (const kestro::Exception& e) {
        // A refused row would leave the dataset in edit or insert state; cancelling it brings it
        // back to browsing, ready for the next row.
        if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
        return e.Message();
    }
    return "";
}

void MovimentoLegadoFixture::DistribuirDialogo(kestro::TnDMClientDataSet& dialogo) {
    // Recorded before the comparison below, so the first dialog counts as 1. Executar does not
    // clear Dialogos, so the count runs on over several runs in one test.
    Dialogos.push_back(dialogo.ClassName());
    kestro::TnFrmCadastro& form = *dialogo.Form();
    if (CancelarDialogo == int(Dialogos.size())) {
        form.Executar("actClicarCancel");
        return;
    }
    if (auto* d = dynamic_cast<pack::TOvexDMTransfMult*>(&dialogo)) {
        // Spread as the item was: over the places offered, in their proportion, the last taking the rest.
        kestro::TnClientDataSet& origem = d->cdsOrigem();
        std::vector<LinhaGrade> linhas;
        // `q` and `v` start as the whole to distribute and end up as what the last row takes.
        int q = d->Quantidade(), total = 0;
        double v = kestro::RoundValor(d->ValorPatrimonio(), 2), totalValor = 0;
        for (origem.First(); !origem.Eof(); origem.Next()) {
            total += int(origem.FieldByName("Quantidade").AsInteger());
            totalValor += origem.FieldByName("ValorPatrimonio").AsFloat();
        }
        for (origem.First(); !origem.Eof(); origem.Next())
            linhas.push_back({origem.FieldByName("Codigo").AsInteger(),
                              int(std::floor(double(d->Quantidade()) * double(origem.FieldByName("Quantidade").AsInteger()) /
                                             double(total))),
                              kestro::RoundValor(d->ValorPatrimonio() * origem.FieldByName("ValorPatrimonio").AsFloat() /
                                                     totalValor,
                                                 2)});
        // With no places offered, the whole amount goes to location 8 or cost centre 5, the ones
        // ItemComHistorico uses. This also guarantees a last row for the code below.
        if (linhas.empty()) linhas.push_back({d->TipoLocal() == 1 ? 8 : 5, q, v});
        // Flooring and rounding lose remainders, so the last row gets the rest. Moving 4 units and
        // 333.33 over shares of 6/600.00 and 3/300.00 gives the first floor(2.67) = 2 and 222.22,
        // and the last 4 - 2 = 2 and 333.33 - 222.22 = 111.11.
        for (std::size_t i = 0; i + 1 < linhas.size(); ++i) {
            q -= linhas[i].Quantidade;
            v = kestro::RoundValor(v - linhas[i].Valor, 2);
        }
        linhas.back().Quantidade = q;
        linhas.back().Valor = v;
        for (const LinhaGrade& l : linhas) EXPECT_EQ(Digitar(dialogo, l), "");
    } else {
        // Other dialogs get the rows the test left in LinhasCtb; a refused row fails the test, but
        // the remaining ones are still typed.
        for (const LinhaGrade& l : LinhasCtb) EXPECT_EQ(Digitar(dialogo, l), "");
    }
    // Nothing left confirms by itself; otherwise the person presses "Confirmar".
    if (ConfirmarDistribuicao && !form.Confirmado()) form.Executar("actClicarOK");
}

} // namespace ovex::test

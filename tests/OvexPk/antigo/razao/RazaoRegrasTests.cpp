// The legacy ledger on plain rows: the cases the movements make at their seams, and, over a
// company drawn at random, the sums a reader relies on whatever the rows.
#include "OvexPk/antigo/razao/RazaoAntigo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

namespace ovex {
namespace {

using kestro::Date;
using testing::ElementsAre;

Date D(int d, int m, int y) { return Date::FromYMD(y, m, d); }

std::string Texto(const std::vector<TnMovimentoRazao>& linhas) {
    std::string r;
    for (const TnMovimentoRazao& l : linhas)
        r += (r.empty() ? "" : "; ") + l.Data.FormatBr() + " " + NomeTipoRazao(l.Tipo) + " " + std::to_string(l.Valor);
    return r;
}

const TnBlocoRazao* Bloco(const std::vector<TnBlocoRazao>& blocos, int estab, std::int64_t codigo, std::int64_t conta = 0) {
    for (const TnBlocoRazao& b : blocos)
        if (b.Estab == estab && b.Codigo == codigo && b.Conta == conta) return &b;
    return nullptr;
}

std::int64_t Soma(const std::vector<TnMovimentoRazao>& linhas) {
    std::int64_t s = 0;
    for (const TnMovimentoRazao& l : linhas) s += TipoSoma(l.Tipo) ? l.Valor : -l.Valor;
    return s;
}

// The rest of an item sold in part goes, by the person's choice, to another centre: the old
// centre shows the write-off and the move out, the new one an entry.
TEST(RazaoRegras, ORestoDeUmaBaixaParcialEmOutroCentro) {
    TnDadosRazao d;
    d.PorPartilha = true;
    d.Itens = {{.Item = 1, .Estab = 1, .Conta = 10, .Data = D(1, 1, 2024), .Valor = 100000, .Acumulado = 10000},
               {.Item = 2, .Estab = 1, .Conta = 10, .Data = D(1, 6, 2024), .Valor = 60000, .Acumulado = 6000,
                .TipoEntrada = 2, .Origem = 1}};
    d.Baixas = {{.Item = 1, .Seq = 1, .Data = D(1, 6, 2024), .Tipo = 1, .Valor = 40000}};
    d.Partilhas = {{1, 5, D(1, 1, 2024), 100000}, {2, 5, D(1, 6, 2024), 30000}, {2, 7, D(1, 6, 2024), 30000}};
    const TnRazao r = MontarRazao(d, {.Inicio = D(1, 1, 2024), .Fim = D(31, 12, 2024)});
    const TnBlocoRazao* c5 = Bloco(r.Blocos, 1, 5);
    const TnBlocoRazao* c7 = Bloco(r.Blocos, 1, 7);
    ASSERT_TRUE(c5 && c7);
    EXPECT_EQ(Texto(c5->Valores), "01/01/2024 Acrescimos Período 100000; 01/06/2024 Baixas Período 70000");
    EXPECT_EQ(c5->ValorAtual, 30000);
    EXPECT_EQ(Texto(c7->Valores), "01/06/2024 Entrada Transferência 30000");
    EXPECT_EQ(Texto(c5->Encargos),
              "01/01/2024 Entrada Transferência 10000; 01/06/2024 Baixa Enc. Período 7000");
    EXPECT_EQ(Texto(c7->Encargos), "01/06/2024 Entrada Transferência 3000");
    EXPECT_EQ(c5->EncargoAtual + c7->EncargoAtual, 6000);
}

// Shares that start after the item came in bring it into the chart on their date; a correction
// of a month's charge can take away; a write-off larger than what is left ends the item.
TEST(RazaoRegras, PartilhaTardiaEstornoEBaixaAlemDoValor) {
    TnDadosRazao d;
    d.PorPartilha = true;
    d.Itens = {{.Item = 1, .Estab = 1, .Conta = 10, .Data = D(1, 1, 2024), .Valor = 50000, .Acumulado = 500}};
    d.Partilhas = {{1, 5, D(1, 3, 2024), 50000}};
    d.Encargos = {{1, 5, D(31, 3, 2024), 400}, {1, 5, D(30, 4, 2024), -100}};
    d.Baixas = {{.Item = 1, .Seq = 1, .Data = D(10, 5, 2024), .Tipo = 2, .Valor = 90000}};
    const TnRazao r = MontarRazao(d, {.Inicio = D(1, 1, 2024), .Fim = D(31, 12, 2024)});
    ASSERT_EQ(r.Blocos.size(), 1u);
    const TnBlocoRazao& b = r.Blocos[0];
    EXPECT_EQ(Texto(b.Valores), "01/03/2024 Acrescimos Período 50000; 10/05/2024 Baixas Período 50000");
    EXPECT_EQ(Texto(b.Encargos), "01/03/2024 Entrada Transferência 500; 31/03/2024 Encargos no Período 400; "
                                 "30/04/2024 Encargos no Período -100; 10/05/2024 Baixa Enc. Período 800");
    EXPECT_EQ(b.ValorAtual, 0);
    EXPECT_EQ(b.EncargoAtual, 0);
}

// A company drawn at random: items bought, moved between centres, sold in part (the rest kept or
// split off), lost, transferred to other accounts and branches, merged, charged every month. For every
// period, each block's lines explain its closing, the next period opens where it closed, the
// breakdown by account adds up to its block, and the ledger by centre carries what the ledger by
// account carries.
TEST(RazaoRegras, SobreUmaEmpresaSorteada) {
    std::mt19937 sorte(20240611);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(sorte); };
    const Date base = D(1, 1, 2023);
    TnDadosRazao contas, centros;
    centros.PorPartilha = true;
    std::int64_t proximo = 1;
    for (int n = 0; n < 150; ++n) {
        TnItemRazao item{.Item = proximo++, .Estab = entre(1, 2), .Conta = 100 + entre(1, 4),
                         .Data = base.AddDays(entre(0, 600)), .Valor = entre(1, 5000) * 100, .Acumulado = entre(0, 50) * 100};
        std::vector<TnItemRazao> linha{item};
        // Its life: a few events, each ending it or not.
        Date quando = item.Data;
        std::int64_t restante = item.Valor;
        TnItemRazao atual = item;
        for (int e = 0; e < 3; ++e) {
            quando = quando.AddDays(entre(1, 150));
            const int qual = entre(0, 5);
            if (qual == 0) { // a move between centres
                centros.Partilhas.push_back({atual.Item, 5 + entre(0, 2), quando, 1});
                centros.Partilhas.push_back({atual.Item, 5 + entre(0, 2), quando, entre(1, 3)});
            } else if (qual == 1) { // sold in part, the rest left in it
                const std::int64_t parte = restante / 4;
                contas.Baixas.push_back({atual.Item, e + 1, quando, 1, parte});
                restante -= parte;
            } else if (qual == 2 || qual == 3 || qual == 5) { // split off, transferred elsewhere, merged
                const bool transf = qual != 2;
                const std::int64_t parte = transf ? 0 : restante / 3;
                contas.Baixas.push_back({atual.Item, e + 1, quando, qual == 5 ? 4 : transf ? 3 : 1, transf ? restante : parte});
                TnItemRazao novo{.Item = proximo++, .Estab = transf ? entre(1, 2) : atual.Estab,
                                 .Conta = transf ? 100 + entre(1, 4) : atual.Conta, .Data = quando,
                                 .Valor = restante - parte, .Acumulado = entre(0, 80) * 100,
                                 .TipoEntrada = qual == 5 ? 4 : transf ? 3 : 2, .Origem = atual.Item};
                centros.Partilhas.push_back({novo.Item, 5 + entre(0, 2), quando, novo.Valor});
                contas.Itens.push_back(novo);
                atual = novo;
                restante = novo.Valor;
            } else { // lost
                contas.Baixas.push_back({atual.Item, e + 1, quando, 2, restante});
                break;
            }
        }
        centros.Partilhas.push_back({item.Item, 5 + entre(0, 2), item.Data, item.Valor});
        contas.Itens.push_back(item);
    }
    // Every item charged a little every month of its life (the rows after its end are zero).
    for (const TnItemRazao& i : contas.Itens)
        for (Date m = kestro::EndOfTheMonth(i.Data); m <= D(31, 12, 2024); m = kestro::EndOfTheMonth(m.AddDays(1))) {
            const std::int64_t v = entre(0, 900);
            contas.Encargos.push_back({i.Item, i.Conta, m, v});
            // The same charge split over the centre the item stands in (one code, to keep the sum).
            centros.Encargos.push_back({i.Item, 5, m, v});
        }
    centros.Itens = contas.Itens;
    centros.Baixas = contas.Baixas;

    const std::vector<Date> cortes{D(1, 1, 2023), D(1, 4, 2023), D(17, 11, 2023), D(1, 1, 2024), D(15, 6, 2024),
                                   D(1, 1, 2025)};
    for (const TnDadosRazao* dados : {&contas, &centros}) {
        std::map<std::tuple<int, std::int64_t>, std::pair<std::int64_t, std::int64_t>> fechamento;
        for (std::size_t k = 0; k + 1 < cortes.size(); ++k) {
            const TnRazao r = MontarRazao(*dados, {.Inicio = cortes[k], .Fim = cortes[k + 1].AddDays(-1), .Relacao = true});
            std::map<std::tuple<int, std::int64_t>, std::array<std::int64_t, 4>> relacao;
            for (const TnBlocoRazao& b : r.Relacao) {
                auto& s = relacao[{b.Estab, b.Codigo}];
                s[0] += b.ValorAnterior, s[1] += b.ValorAtual, s[2] += b.EncargoAnterior, s[3] += b.EncargoAtual;
            }
            for (const TnBlocoRazao& b : r.Blocos) {
                EXPECT_EQ(b.ValorAnterior + Soma(b.Valores), b.ValorAtual) << b.Estab << " " << b.Codigo << " " << k;
                EXPECT_EQ(b.EncargoAnterior + Soma(b.Encargos), b.EncargoAtual) << b.Estab << " " << b.Codigo << " " << k;
                for (const TnMovimentoRazao& m : b.Valores) EXPECT_GT(m.Valor, 0);
                if (auto f = fechamento.find({b.Estab, b.Codigo}); f != fechamento.end()) {
                    EXPECT_EQ(f->second.first, b.ValorAnterior);
                    EXPECT_EQ(f->second.second, b.EncargoAnterior);
                }
                fechamento[{b.Estab, b.Codigo}] = {b.ValorAtual, b.EncargoAtual};
                const auto& s = relacao[{b.Estab, b.Codigo}];
                EXPECT_EQ(s[0], b.ValorAnterior);
                EXPECT_EQ(s[1], b.ValorAtual);
                EXPECT_EQ(s[2], b.EncargoAnterior);
                EXPECT_EQ(s[3], b.EncargoAtual);
            }
        }
    }
    // What the two charts carry at the end, by branch, is the same.
    const Date fim = D(31, 12, 2024);
    std::map<int, std::pair<std::int64_t, std::int64_t>> porConta, porCentro;
    for (const TnBlocoRazao& b : MontarRazao(contas, {.Inicio = fim, .Fim = fim}).Blocos)
        porConta[b.Estab].first += b.ValorAtual, porConta[b.Estab].second += b.EncargoAtual;
    for (const TnBlocoRazao& b : MontarRazao(centros, {.Inicio = fim, .Fim = fim}).Blocos)
        porCentro[b.Estab].first += b.ValorAtual, porCentro[b.Estab].second += b.EncargoAtual;
    EXPECT_EQ(porConta, porCentro);
}

} // namespace
} // namespace ovex

/*
 * Builds a company's plan from one of three tables as a tree of items, then lets amounts be added
 * to it. Montar copies the rows into a local data set, has MontarArvore derive the nodes from the
 * classifications and makes one item for each node. Incluir gives the item to the plan and records
 * its place among the children or roots, its parent and its code. AdicionarValor finds an item by
 * code and climbs through the parents, while Itens goes down through the children.
 */
#include "pack/planos/PlanoServicos.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/data/ArvoreClassificacao.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <functional>
#include <map>

namespace pack {

namespace {

// The table and column names come as literals from the three functions at the end, so they are
// joined into the SQL text; the company is bound.
std::unique_ptr<TPlano> Montar(kestro::app::Context& context, int empresa, const char* tabela, const char* codigo,
                               const char* classif, const char* descricao, const char* tipo) {
    auto rs = context.Db().ExecutarSQL(std::string("select ") + codigo + ", " + classif + ", " + descricao + ", " + tipo +
                                           " from " + tabela + " where CODIGOEMPRESA = :EMPRESA order by " + classif +
                                           ", " + codigo,
                                       {{"EMPRESA", empresa}});
    kestro::TnClientDataSet linhas("cdsPlano");
    // These columns must stay in the order of the select, because the copy below goes by position.
    linhas.CreateDataSet({{.Name = "CODIGO", .Type = kestro::TnFieldType::Integer},
                          {.Name = "CLASSIF", .Type = kestro::TnFieldType::Text},
                          {.Name = "DESCR", .Type = kestro::TnFieldType::Text},
                          {.Name = "TIPO", .Type = kestro::TnFieldType::Integer}});
    linhas.SetLogChanges(false);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        linhas.Append();
        for (int c = 0; c < 4; ++c) linhas.Fields(c).SetValue(rs->Field(std::size_t(c)));
        linhas.Post();
    }
    auto plano = std::make_unique<TPlano>();
    const std::vector<kestro::TnNoArvore> nos = kestro::MontarArvore(linhas, {.CampoClassificacao = "CLASSIF", .CampoTexto = "DESCR"});
    std::unique_ptr<kestro::TnClientDataSet> cursor = linhas.CloneCursor(true);
    std::vector<IPlanoItem*> porNo;
    // porNo grows in step with nos, so the parent index of a node also finds the parent's item.
    // This needs each parent to come before its children; otherwise at() throws.
    for (const kestro::TnNoArvore& no : nos) {
        cursor->SetRecNo(no.RecNo);
        auto item = std::make_unique<IPlanoItem>();
        item->Codigo = cursor->FieldByName("CODIGO").AsInteger();
        item->Classificacao = cursor->FieldByName("CLASSIF").AsString();
        item->Descricao = cursor->FieldByName("DESCR").AsString();
        item->Descricao2 = item->Descricao;
        // Any type other than 1 is taken as analytic.
        item->Tipo = cursor->FieldByName("TIPO").AsInteger() == 1 ? 1 : 2;
        IPlanoItem* pai = no.Pai >= 0 ? porNo.at(std::size_t(no.Pai)) : nullptr;
        porNo.push_back(&plano->Incluir(std::move(item), pai));
    }
    return plano;
}

} // namespace

IPlanoItem& TPlano::Incluir(std::unique_ptr<IPlanoItem> item, IPlanoItem* pai) {
    // The reference is to the object on the heap, so it and the stored pointers stay valid after
    // the unique_ptr moves into FItens and when that vector grows.
    IPlanoItem& novo = *item;
    if (pai) pai->Filhos.push_back(&novo);
    else FRaizes.push_back(&novo);
    // A root is entered with a null parent, which is what ends the climb in AdicionarValor.
    FPai[&novo] = pai;
    // A code that two items share (a synthetic level without its own code) keeps the first.
    if (novo.Codigo != 0) FPorCodigo.try_emplace(novo.Codigo, &novo);
    FItens.push_back(std::move(item));
    return novo;
}

// Gives nullptr for an unknown code, and also for 0, which Incluir leaves out of the code map.
IPlanoItem* TPlano::Item(std::int64_t codigo) {
    auto it = FPorCodigo.find(codigo);
    return it == FPorCodigo.end() ? nullptr : it->second;
}

void TPlano::AdicionarValor(const TRecInfoValorPlano& info) {
    // The amount is converted to cents once, so every level above receives the same whole number
    // and the sums gather no fractions.
    const std::int64_t centavos = Centavos(info.Valor);
    IPlanoItem* item = Item(info.CodigoAlocacao);
    if (!item) {
        // A code the plan lacks (removed since) still counts, apart.
        if (!FSemPlano) {
            auto novo = std::make_unique<IPlanoItem>();
            novo->Tipo = 1;
            novo->Descricao = "Sem classificação no plano";
            novo->Descricao2 = novo->Descricao;
            // The group for missing codes is made on the first such value and reused after that.
            // It has no code, so Item cannot find it.
            FSemPlano = &Incluir(std::move(novo), nullptr);
        }
        auto novo = std::make_unique<IPlanoItem>();
        novo->Codigo = info.CodigoAlocacao;
        novo->Classificacao = info.Classificacao;
        novo->Descricao = "Código " + std::to_string(info.CodigoAlocacao);
        novo->Descricao2 = novo->Descricao;
        // Incluir enters the missing code in the map, so a second value for it joins this item;
        // code 0 is not entered and gets a new item each time.
        item = &Incluir(std::move(novo), FSemPlano);
    }
    // Adding 150 cents to an item two levels below a root adds 150 to three items: itself, its
    // parent and the root.
    for (IPlanoItem* p = item; p; p = FPai[p]) p->Centavos += centavos;
}

std::vector<const IPlanoItem*> TPlano::Itens() const {
    std::vector<const IPlanoItem*> out;
    // A std::function, captured by reference, lets the visitor call itself.
    const std::function<void(const IPlanoItem*)> visitar = [&](const IPlanoItem* i) {
        out.push_back(i);
        for (const IPlanoItem* f : i->Filhos) visitar(f);
    };
    for (const IPlanoItem* r : FRaizes) visitar(r);
    return out;
}

// The three plans differ only in their table and columns; the names must follow Montar's order of
// code, classification, description and type.
std::unique_ptr<TPlano> TPlanoServicos::NovoPlanoConta(kestro::app::Context& context, int codigoEmpresa) {
    return Montar(context, codigoEmpresa, "PLANOESPEC", "CONTACTB", "CLASSIFCONTA", "DESCRCONTA", "TIPOCONTA");
}

std::unique_ptr<TPlano> TPlanoServicos::NovoPlanoCentroCusto(kestro::app::Context& context, int codigoEmpresa) {
    return Montar(context, codigoEmpresa, "CENTROCUSTO", "CODIGOCENTROCUSTO", "CLASSIFCENTROCUSTO", "DESCRCENTROCUSTO",
                  "TIPOCENTROCUSTO");
}

std::unique_ptr<TPlano> TPlanoServicos::NovoPlanoLocalFisico(kestro::app::Context& context, int codigoEmpresa) {
    return Montar(context, codigoEmpresa, "LOCALFISICO", "CODIGOLOCALFISICO", "CLASSIFLOCALFISICO", "DESCRLOCALFISICO",
                  "TIPOLOCALFISICO");
}

} // namespace pack

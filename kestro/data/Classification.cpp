/*
 * Holds a classification plan in memory, one tree per foreign key, and checks changes against it
 * without querying the database. SetActive or Refresh loads the trees; the Check methods throw
 * when a change would break the hierarchy, and Adicionar and SincroDeletar then bring the trees up
 * to date. Each tree is indexed twice, by local key and by classification, and both indexes have
 * to change together. Adicionar and SincroDeletar check no rules themselves, so the matching Check
 * method has to run before them.
 */
#include "kestro/data/Classification.h"

#include "kestro/core/Classificacao.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// Keys are compared as trimmed text, so the integer 7 and the text "7 " find the same entry.
std::string KeyText(const Value& v) { return Trim(v.AsString()); }

} // namespace

// Throws in every case, and callers rely on it: the code after a failed test uses pointers and
// iterators that the test has just ruled out as missing.
void TnClassification::Fail(const std::string& message) {
    throw Exception(message.empty() ? std::string("Classificação inválida") : message);
}

void TnClassification::SetActive(bool on) {
    if (on == FActive) return;
    if (on) {
        // Loaded before the flag is set, so a failed load leaves the component inactive.
        Refresh();
        FActive = true;
    } else {
        FActive = false;
        FTrees.clear();
    }
}

void TnClassification::Refresh() {
    if (!FDb) throw Exception("Componente de classificação sem conexão");
    // Table and column names can't be bound as SQL parameters and go into the statement as text,
    // so each passes through this check first.
    for (const std::string* name : {&ClassificationField, &TypeField, &ForeignKeyField, &LocalKeyField, &TableName})
        db::ValidarIdentificador(*name);
    auto rows = FDb->ExecutarSQL(fmt::format("select {}, {}, {}, {} from {}", ForeignKeyField, LocalKeyField,
                                             ClassificationField, TypeField, TableName));
    std::map<std::string, Tree> trees;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        Tree& tree = trees[KeyText(rows->Field(0))];
        std::string classif = Trim(rows->Field(2).AsString());
        std::string key = KeyText(rows->Field(1));
        tree.PorChave[key] = classif;
        tree.PorClassificacao[classif] = {key, int(rows->Field(3).AsInteger())};
    }
    // Replaced only after every row is read; an error halfway leaves the previous trees in place.
    FTrees = std::move(trees);
}

void TnClassification::CheckActive() const {
    if (!FActive) throw Exception("Componente de classificação inativo");
}

const TnClassification::Tree* TnClassification::Find(const Value& foreignKey) const {
    auto it = FTrees.find(KeyText(foreignKey));
    return it == FTrees.end() ? nullptr : &it->second;
}

bool TnClassification::HasChildren(const Tree& tree, const std::string& classificacao) {
    // The final dot keeps neighbours out: "1.02." matches "1.02.003" but not "1.020". The first
    // key not below the prefix is enough to tell, since keys sharing a prefix sit together.
    const std::string prefix = classificacao + ".";
    auto it = tree.PorClassificacao.lower_bound(prefix);
    return it != tree.PorClassificacao.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

void TnClassification::CheckPlace(const Tree* tree, const std::string& classificacao, int tipo,
                                  const std::string& ignoredKey) const {
    if (classificacao.empty()) Fail("Classificação não informada");
    if (tree) {
        auto same = tree->PorClassificacao.find(classificacao);
        // A node being updated may keep its own place, so a match held by the ignored key is no
        // conflict.
        if (same != tree->PorClassificacao.end() && same->second.LocalKey != ignoredKey)
            Fail(same->second.Tipo == TipoSintetico ? Mensagens.ExisteComoTitulo : Mensagens.ContaExistente);
    }
    // A first-level node needs no parent. It has to be synthetic only when PrimeiroNivel1 is set
    // and PrimeiroNivelAnalitico is not.
    if (QtdNiveis(classificacao) == 1) {
        if (PrimeiroNivel1 && tipo != TipoSintetico && !PrimeiroNivelAnalitico) Fail(Mensagens.PrimeiroNivelTitulo);
        return;
    }
    const std::string parent = RetirarUltimoNivelClassificacao(classificacao);
    const Node* above = nullptr;
    if (tree) {
        auto it = tree->PorClassificacao.find(parent);
        if (it != tree->PorClassificacao.end()) above = &it->second;
    }
    // Only the level directly above is looked at: "1.02.003" needs "1.02" to exist and be
    // synthetic. A foreign key with no tree yet therefore accepts first-level nodes only.
    if (!above) Fail(Mensagens.FaltaTituloNivelAnterior);
    if (above->Tipo != TipoSintetico) Fail(Mensagens.FaltaTitulo);
}

void TnClassification::CheckInsert(std::string_view classificacao, int tipo, const Value& foreignKey) const {
    CheckActive();
    // A new node has no place of its own to ignore, hence the empty key.
    CheckPlace(Find(foreignKey), Trim(classificacao), tipo, std::string());
}

void TnClassification::CheckUpdate(std::string_view classificacao, int tipo, const Value& foreignKey,
                                   const Value& localKey) const {
    CheckActive();
    const Tree* tree = Find(foreignKey);
    const std::string key = KeyText(localKey);
    // The default iterator only fills the other branch; it is never compared, because the next
    // test stops at the missing tree.
    auto old = tree ? tree->PorChave.find(key) : decltype(tree->PorChave.end())();
    if (!tree || old == tree->PorChave.end()) Fail(Mensagens.ContaNaoEncontrada);
    const std::string classif = Trim(classificacao);
    const std::string& was = old->second;
    // Runs before the test for nodes beneath, so a taken or parentless place is reported first.
    CheckPlace(tree, classif, tipo, key);
    // Nodes beneath would lose their parent, or hang under an analytic one.
    if ((classif != was || tipo != TipoSintetico) && HasChildren(*tree, was)) Fail(Mensagens.ContaComSubordinadas);
}

void TnClassification::CheckDelete(const Value& foreignKey, const Value& localKey) const {
    CheckActive();
    const Tree* tree = Find(foreignKey);
    auto it = tree ? tree->PorChave.find(KeyText(localKey)) : decltype(tree->PorChave.end())();
    if (!tree || it == tree->PorChave.end()) Fail(Mensagens.ContaNaoEncontrada);
    // Deleting a node with others beneath it would leave them without a parent.
    if (HasChildren(*tree, it->second)) Fail(Mensagens.ContaComSubordinadas);
}

void TnClassification::Adicionar(const Value& foreignKey, std::string_view classificacao, const Value& localKey,
                                 int tipo) {
    if (!FActive) return; // an inactive tree is read afresh when switched on
    // Creates the tree when this is the first row of its foreign key.
    Tree& tree = FTrees[KeyText(foreignKey)];
    const std::string key = KeyText(localKey);
    auto old = tree.PorChave.find(key);
    if (old != tree.PorChave.end()) {
        auto node = tree.PorClassificacao.find(old->second);
        // The old place is freed only if this key still holds it. When A at "1.01" and B at "1.02"
        // swap, A takes "1.02" first; moving B must not then erase A's new entry.
        if (node != tree.PorClassificacao.end() && node->second.LocalKey == key) tree.PorClassificacao.erase(node);
    }
    const std::string classif = Trim(classificacao);
    tree.PorChave[key] = classif;
    tree.PorClassificacao[classif] = {key, tipo};
}

void TnClassification::SincroDeletar(const Value& foreignKey, const Value& localKey) {
    auto t = FTrees.find(KeyText(foreignKey));
    if (t == FTrees.end()) return;
    Tree& tree = t->second;
    auto old = tree.PorChave.find(KeyText(localKey));
    if (old == tree.PorChave.end()) return;
    auto node = tree.PorClassificacao.find(old->second);
    // Both index entries are needed to find the node, so the key's own entry, which old points to,
    // is erased last.
    if (node != tree.PorClassificacao.end() && node->second.LocalKey == old->first) tree.PorClassificacao.erase(node);
    tree.PorChave.erase(old);
}

std::size_t TnClassification::Count() const {
    std::size_t n = 0;
    // Counts local keys, so rows that share a classification are counted separately.
    for (const auto& [fk, tree] : FTrees) n += tree.PorChave.size();
    return n;
}

void ConfigurarMsgClassification(TnClassification& c) {
    // Assigns the whole set at once, replacing messages set earlier.
    c.Mensagens = {
        .ContaExistente = "Conta existente!",
        .FaltaTituloNivelAnterior = "Falta conta título nivel anterior!",
        .PrimeiroNivelTitulo = "Contas c/ 1 nível devem ser Título!",
        .FaltaTitulo = "Falta conta título!",
        .ContaNaoEncontrada = "Conta não encontrada!",
        .ExisteComoTitulo = "Classificação já existe para conta título!",
        .ContaComSubordinadas = "Conta com subordinadas no plano!",
    };
}

} // namespace kestro

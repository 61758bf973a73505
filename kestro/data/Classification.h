#pragma once
// The classification tree of a register (locations, groups, charts): each node has a
// classification ("1.01.003"), a type (synthetic title or analytic) and its keys; its parent is
// the node whose classification is its own without the last level. The register asks the checks
// before it writes and keeps the tree in step after each post and delete.
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"

#include <map>
#include <string>
#include <string_view>

namespace kestro::db {
class Database;
}

namespace kestro {

struct TnClassificationMsgs {
    std::string ContaExistente;           // the classification exists
    std::string FaltaTituloNivelAnterior; // no node at the level above
    std::string PrimeiroNivelTitulo;      // a one-level node must be a title
    std::string FaltaTitulo;              // the node above is not a title
    std::string ContaNaoEncontrada;       // the node is not in the tree
    std::string ExisteComoTitulo;         // the classification exists as a title
    std::string ContaComSubordinadas;     // the node has nodes beneath it
};

class KESTRO_DATA_API TnClassification {
public:
    // Column names in the table (identifiers only).
    std::string ClassificationField = "Classificacao";
    std::string TypeField = "Tipo";
    std::string ForeignKeyField; // the owner of a tree (the company)
    std::string LocalKeyField;   // the node's own key
    std::string TableName;
    // One-level nodes are roots and must be titles...
    bool PrimeiroNivel1 = true;
    // ...unless the first level may be analytic.
    bool PrimeiroNivelAnalitico = false;
    int TipoSintetico = 1;
    int TipoAnalitico = 2;
    TnClassificationMsgs Mensagens;

    void SetConnection(db::Database* db) { FDb = db; }
    // Switching on reads the tree; switching off forgets it.
    void SetActive(bool on);
    bool Active() const { return FActive; }
    // Reads every node of the table again.
    void Refresh();

    // Each raises kestro::Exception with the message of the first rule broken.
    void CheckInsert(std::string_view classificacao, int tipo, const Value& foreignKey) const;
    void CheckUpdate(std::string_view classificacao, int tipo, const Value& foreignKey, const Value& localKey) const;
    void CheckDelete(const Value& foreignKey, const Value& localKey) const;

    // After a post: the node (new, or moved to its new classification and type).
    void Adicionar(const Value& foreignKey, std::string_view classificacao, const Value& localKey, int tipo);
    // After a delete.
    void SincroDeletar(const Value& foreignKey, const Value& localKey);
    std::size_t Count() const;

private:
    struct Node {
        std::string LocalKey;
        int Tipo = 0;
    };
    struct Tree {
        std::map<std::string, Node> PorClassificacao;
        std::map<std::string, std::string> PorChave; // local key -> classification
    };

    void CheckActive() const;
    const Tree* Find(const Value& foreignKey) const;
    // The rules a node's classification and type must meet, apart from the node `ignoredKey`.
    void CheckPlace(const Tree* tree, const std::string& classificacao, int tipo, const std::string& ignoredKey) const;
    static bool HasChildren(const Tree& tree, const std::string& classificacao);
    [[noreturn]] static void Fail(const std::string& message);

    db::Database* FDb = nullptr;
    bool FActive = false;
    std::map<std::string, Tree> FTrees; // by foreign key
};

// The suite's seven messages of a classification tree.
KESTRO_DATA_API void ConfigurarMsgClassification(TnClassification& classification);

} // namespace kestro

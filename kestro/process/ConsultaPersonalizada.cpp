/*
 * Builds a SQL select over registers that a person picks, with joins, shown columns, filters and
 * sorting worked out from the registers' own definitions. AddTabela must run first for each
 * register on offer: it records table, key, fields and lookups in FTabelas. Ligacoes derives from
 * these how the registers link and keeps the answer until AddTabela adds another. Construir then
 * turns a TnDefinicaoConsulta into SQL text, parameters and a column list, naming tables and
 * columns from FTabelas and passing filter values as parameters. Texto and DeTexto store and
 * restore such a definition as lines of text.
 */
#include "kestro/process/ConsultaPersonalizada.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

#include <deque>
#include <map>
#include <set>

namespace kestro {

namespace {

// Splits a ";" list into upper-cased names and drops blank ones: "a; ;b" gives {"A", "B"}. The one
// letter case matters because keys and links are later compared with ==.
std::vector<std::string> Campos(std::string_view lista) {
    std::vector<std::string> out;
    for (const std::string& c : Split(lista, ';'))
        if (!Trim(c).empty()) out.push_back(UpperCase(Trim(c)));
    return out;
}

// "|" separates the parts of a line; "\" escapes "|", "\" and line ends inside a part.
std::string Escapar(const std::string& s) {
    // Partes undoes this: A|B becomes A\|B, and a line end becomes the two characters \n, so a
    // part never holds a raw line end and DeTexto can split on those.
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '|') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

std::vector<std::string> Partes(const std::string& linha) {
    // Starts with one empty part, so the result is never empty and p.at(0) in DeTexto holds even
    // for "titulo=" with nothing after it.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < linha.size(); ++i) {
        const char c = linha[i];
        // The escaped character is taken as it is, apart from n: A\|B|1 gives "A|B" and "1". A
        // backslash at the very end has nothing to escape and is kept.
        if (c == '\\' && i + 1 < linha.size()) {
            const char n = linha[++i];
            out.back() += n == 'n' ? '\n' : n;
        } else if (c == '|') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string SemDC(std::string_view classe) {
    // A lookup "…DC…" pairs with its register "…DM…".
    std::string s(classe);
    if (const std::size_t p = s.find("DC"); p != std::string::npos) s.replace(p, 2, "DM");
    return s;
}

} // namespace

const TnCampoConsulta* TnTabelaConsulta::Campo(std::string_view nome) const {
    for (const TnCampoConsulta& c : Campos)
        if (SameText(c.Nome, nome)) return &c;
    return nullptr;
}

// A campo line has seven parts in the order DeTexto reads them back by index, so a new part
// belongs at the end of both.
std::string TnDefinicaoConsulta::Texto() const {
    std::string out = "titulo=" + Escapar(Titulo) + "\n";
    for (const std::string& t : Tabelas) out += "tabela=" + Escapar(t) + "\n";
    for (const Campo& c : Campos)
        out += "campo=" + Escapar(c.Tabela) + "|" + Escapar(c.Campo) + "|" + Escapar(c.Titulo) + "|" +
               (c.Mostrar ? "1" : "0") + "|" + (c.Ordenar ? "1" : "0") + "|" + Escapar(c.Operador) + "|" +
               Escapar(c.Valor) + "\n";
    return out;
}

TnDefinicaoConsulta TnDefinicaoConsulta::DeTexto(const std::string& texto) {
    TnDefinicaoConsulta d;
    // Lines split on real line ends only: escaped ones stay inside their part.
    std::string linha;
    std::vector<std::string> linhas;
    for (char c : texto) {
        if (c == '\n') {
            linhas.push_back(linha);
            linha.clear();
        } else {
            linha += c;
        }
    }
    if (!linha.empty()) linhas.push_back(linha);
    for (const std::string& l : linhas) {
        // The first "=" ends the key, so values may contain more of them. Lines with no "=", an
        // unknown key or fewer than seven campo parts are passed over without an error.
        const std::size_t igual = l.find('=');
        if (igual == std::string::npos) continue;
        const std::string chave = l.substr(0, igual);
        const std::vector<std::string> p = Partes(l.substr(igual + 1));
        if (chave == "titulo") d.Titulo = p.at(0);
        else if (chave == "tabela") d.Tabelas.push_back(p.at(0));
        else if (chave == "campo" && p.size() >= 7)
            d.Campos.push_back({p[0], p[1], p[2], p[3] == "1", p[4] == "1", p[5], p[6]});
    }
    return d;
}

TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada(app::Context& context) : FContext(context) {}

// Gives false for a class that is not registered and throws for one that is no TnDMClientDataSet.
// A register already there under the same class and tipo gives true and is left as it was, even if
// grupo or tabela differ.
bool TnConstrutorConsultaPersonalizada::AddTabela(const std::string& classe, const std::string& grupo,
                                                   const std::string& tipo, const std::string& tabela) {
    if (!FContext.Classes().IsRegistered(classe)) return false;
    if (FindDM(classe, tipo)) return true;
    TnDataModulePtr dm = FContext.CriarDMNovo(classe);
    auto* cadastro = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!cadastro) throw Exception(fmt::format("A classe {} não é um cadastro e não pode ser consultada", classe));
    const TnFormDefinition& def = cadastro->Definicao();
    TnTabelaConsulta t{.Classe = classe, .Grupo = grupo, .Tipo = tipo,
                       .Tabela = UpperCase(tabela.empty() ? def.TableName : tabela), .Caption = def.Caption};
    db::ValidarIdentificador(t.Tabela);
    if (t.Caption.empty()) t.Caption = classe;
    t.Chave = Campos(def.KeyFields);
    const TnClientDataSet& ds = cadastro->nClientDataSet();
    for (const TnFieldDefinition& f : def.Fields) {
        // Only what the table holds: fields the register computes have no column to read.
        if (f.Calculated || !db::IsIdentificador(f.Name)) continue;
        TnCampoConsulta c{.Nome = UpperCase(f.Name), .Caption = f.Caption.empty() ? f.Name : f.Caption,
                          .Tipo = ToFieldType(f.Type)};
        if (const TnField* campo = ds.FindField(f.Name)) {
            c.Tipo = campo->DataType();
            if (f.Caption.empty()) c.Caption = campo->DisplayLabel();
        }
        t.Campos.push_back(std::move(c));
        if (!f.LookupClass.empty())
            t.Lookups.push_back({UpperCase(f.Name), f.LookupClass,
                                 f.LookupLink.empty() ? std::vector<std::string>{UpperCase(f.Name)} : Campos(f.LookupLink)});
    }
    FTabelas.push_back(std::move(t));
    FLigacoesFeitas = false;
    return true;
}

// An empty tipo matches any, and the first register added wins. Ligacoes and Construir ask with an
// empty one, so a class added under two tipos is seen there through its first entry.
const TnTabelaConsulta* TnConstrutorConsultaPersonalizada::FindDM(std::string_view classe, std::string_view tipo) const {
    for (const TnTabelaConsulta& t : FTabelas)
        if (app::SameClassName(t.Classe, classe) && (tipo.empty() || SameText(t.Tipo, tipo))) return &t;
    return nullptr;
}

void TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(TnListaJoin& lista, const std::string& tipo) {
    for (const TnTabelaConsulta& a : FTabelas) {
        if (!SameText(a.Tipo, tipo)) continue;
        // A field that picks in another register's lookup: that register, on the lookup's key.
        for (const TnTabelaConsulta::Lookup& l : a.Lookups) {
            const TnTabelaConsulta* b = FindDM(l.Classe, tipo);
            if (!b) b = FindDM(SemDC(l.Classe), tipo);
            if (!b || b == &a || b->Chave.size() != l.Ligacao.size()) continue;
            TnJoinLigacao j{a.Classe, b->Classe, {}};
            for (std::size_t i = 0; i < l.Ligacao.size(); ++i)
                if (a.Campo(l.Ligacao[i]) && b->Campo(b->Chave[i])) j.Campos.emplace_back(l.Ligacao[i], b->Chave[i]);
            // Link and key fields pair up by position: a lookup on CODSETOR into a register keyed
            // by CODIGO gives the pair (CODSETOR, CODIGO). A link over part of a key could match
            // several rows, so one missing pair drops it.
            if (j.Campos.size() == l.Ligacao.size()) lista.Tabelas.push_back(std::move(j));
        }
        // A register that holds another's whole key (an allocation holds its asset's CODIGOBEM).
        for (const TnTabelaConsulta& b : FTabelas) {
            // An empty key would count as held by any register, and two registers with the same
            // key would each hold the other's, so neither case makes a link here.
            if (&b == &a || b.Chave.empty() || !SameText(b.Tipo, tipo) || b.Chave == a.Chave) continue;
            TnJoinLigacao j{a.Classe, b.Classe, {}};
            for (const std::string& k : b.Chave)
                if (a.Campo(k)) j.Campos.emplace_back(k, k);
            if (j.Campos.size() == b.Chave.size()) lista.Tabelas.push_back(std::move(j));
        }
    }
}

// Worked out once and kept, even when there are none. The reference is to the member, so a call
// after another AddTabela rewrites what it refers to.
const std::vector<TnJoinLigacao>& TnConstrutorConsultaPersonalizada::Ligacoes() {
    if (FLigacoesFeitas) return FLigacoes;
    TnListaJoin lista;
    OnIncluirJoinLigacao(lista, "Cadastro");
    FLigacoes.clear();
    for (TnJoinLigacao& j : lista.Tabelas) {
        // Only links between offered registers over their own fields; each link once.
        const TnTabelaConsulta* de = FindDM(j.De, "");
        const TnTabelaConsulta* para = FindDM(j.Para, "");
        if (!de || !para || j.Campos.empty()) continue;
        bool valida = true;
        // Both ends must be offered fields, whose names AddTabela checked, since Construir writes
        // them into the join condition unchanged.
        for (const auto& [x, y] : j.Campos) valida = valida && de->Campo(x) && para->Campo(y);
        bool repetida = false;
        // The same fields in the same direction count as a repeat. Both rules of
        // OnIncluirJoinLigacao can produce one, as when a lookup field has the name of the key it
        // points to.
        for (const TnJoinLigacao& k : FLigacoes)
            repetida = repetida || (app::SameClassName(k.De, j.De) && app::SameClassName(k.Para, j.Para) && k.Campos == j.Campos);
        if (valida && !repetida) FLigacoes.push_back(std::move(j));
    }
    FLigacoesFeitas = true;
    return FLigacoes;
}

namespace {

Value ValorFiltro(const TnCampoConsulta& campo, const std::string& texto) {
    const std::string t = Trim(texto);
    switch (campo.Tipo) {
    case TnFieldType::Integer: {
        const std::optional<double> x = ParseValorBr(t);
        // A fraction shows as a difference after truncation: 12.5 becomes 12, which is not equal,
        // and is refused.
        if (!x || *x != double(static_cast<long long>(*x)))
            throw Exception(fmt::format("O valor \"{}\" do filtro de \"{}\" não é um número inteiro", t, campo.Caption));
        return Value(static_cast<long long>(*x));
    }
    case TnFieldType::Float: {
        const std::optional<double> x = ParseValorBr(t);
        if (!x) throw Exception(fmt::format("O valor \"{}\" do filtro de \"{}\" não é um número", t, campo.Caption));
        return Value(*x);
    }
    case TnFieldType::Date:
    case TnFieldType::DateTime:
        try {
            return Value(Date::Parse(t));
        } catch (const std::exception&) {
            throw Exception(fmt::format("O valor \"{}\" do filtro de \"{}\" não é uma data (dd/mm/aaaa)", t, campo.Caption));
        }
    default: return Value(t);
    }
}

} // namespace

TnSqlConsulta TnConstrutorConsultaPersonalizada::Construir(const TnDefinicaoConsulta& def, int limite) {
    if (def.Tabelas.empty()) throw Exception("Escolha ao menos um cadastro para a consulta.");
    std::vector<const TnTabelaConsulta*> tabelas;
    for (const std::string& nome : def.Tabelas) {
        const TnTabelaConsulta* t = FindDM(nome, "");
        if (!t) throw Exception(fmt::format("O cadastro \"{}\" não pode ser consultado.", nome));
        bool repetida = false;
        for (const TnTabelaConsulta* x : tabelas) repetida = repetida || x == t;
        if (!repetida) tabelas.push_back(t);
    }
    std::map<const TnTabelaConsulta*, std::string> alias;
    alias[tabelas.front()] = "T1";
    TnSqlConsulta out;
    std::string de = tabelas.front()->Tabela + " T1";
    // Each further register joins one already there, along a declared link: the main register's
    // rows stay even where the other has none.
    std::vector<const TnTabelaConsulta*> faltam(tabelas.begin() + 1, tabelas.end());
    const std::vector<TnJoinLigacao>& ligacoes = Ligacoes();
    // Goes round until all are joined, so a register may be chosen before the one that links it:
    // with A, B, C chosen, where B links just to C and C to A, the first round joins C as T2 and
    // the second B as T3. A round that joins none would repeat for ever, so it throws.
    while (!faltam.empty()) {
        bool avancou = false;
        for (auto it = faltam.begin(); it != faltam.end();) {
            const TnTabelaConsulta* t = *it;
            const TnJoinLigacao* achada = nullptr;
            const TnTabelaConsulta* outra = nullptr;
            bool invertida = false;
            for (const TnJoinLigacao& j : ligacoes)
                for (const auto& [ja, a] : alias) {
                    if (achada) break;
                    if (app::SameClassName(j.De, t->Classe) && app::SameClassName(j.Para, ja->Classe)) {
                        achada = &j;
                        outra = ja;
                    } else if (app::SameClassName(j.Para, t->Classe) && app::SameClassName(j.De, ja->Classe)) {
                        achada = &j;
                        outra = ja;
                        invertida = true;
                    }
                }
            if (!achada) {
                ++it;
                continue;
            }
            const std::string a = "T" + std::to_string(alias.size() + 1);
            alias[t] = a;
            std::vector<std::string> condicoes;
            // Pairs run from De to Para, so they are swapped when t is the Para side: the pair
            // (CODSETOR, CODIGO) with t holding CODIGO gives T2.CODIGO = T1.CODSETOR.
            for (const auto& [x, y] : achada->Campos) {
                const std::string& campoT = invertida ? y : x;
                const std::string& campoO = invertida ? x : y;
                condicoes.push_back(a + "." + campoT + " = " + alias[outra] + "." + campoO);
            }
            de += " left join " + t->Tabela + " " + a + " on " + Join(condicoes, " and ");
            out.Ligacoes.push_back(fmt::format("{} -> {} ({})", outra->Caption, t->Caption, Join(condicoes, ", ")));
            it = faltam.erase(it);
            avancou = true;
        }
        if (!avancou)
            throw Exception(fmt::format("O cadastro \"{}\" não se liga aos outros escolhidos: escolha um que os ligue.",
                                        faltam.front()->Caption));
    }
    // Resolves a chosen field to its aliased column, refusing registers outside the from clause.
    // The SQL takes f->Nome, the offered name, and not the text in the definition.
    const auto campo = [&](const TnDefinicaoConsulta::Campo& c) -> std::pair<std::string, const TnCampoConsulta*> {
        const TnTabelaConsulta* t = FindDM(c.Tabela, "");
        if (!t || !alias.count(t))
            throw Exception(fmt::format("O cadastro \"{}\" do campo \"{}\" não está entre os escolhidos.", c.Tabela, c.Campo));
        const TnCampoConsulta* f = t->Campo(c.Campo);
        if (!f) throw Exception(fmt::format("O campo \"{}\" não pode ser consultado em \"{}\".", c.Campo, t->Caption));
        return {alias[t] + "." + f->Nome, f};
    };
    std::vector<std::string> colunas, filtros, ordem;
    for (const TnDefinicaoConsulta::Campo& c : def.Campos) {
        // A field with no use is skipped before it is looked up, so a leftover one for a register
        // no longer chosen raises no error.
        if (!c.Mostrar && !c.Ordenar && Trim(c.Operador).empty()) continue;
        const auto [expr, f] = campo(c);
        if (c.Mostrar) {
            const std::string a = "C" + std::to_string(out.Colunas.size() + 1);
            colunas.push_back(expr + " as " + a);
            out.Colunas.push_back({a, Trim(c.Titulo).empty() ? f->Caption : Trim(c.Titulo), f->Tipo});
        }
        // Sorting uses the column itself rather than its C alias, so a field may sort without
        // being shown.
        if (c.Ordenar) ordem.push_back(expr);
        const std::string op = UpperCase(Trim(c.Operador));
        if (op.empty()) continue;
        // VAZIO and PREENCHIDO need no value and so come before the check for one. "is null" also
        // holds where the left join found no row.
        if (op == "VAZIO") {
            filtros.push_back(expr + " is null");
            continue;
        }
        if (op == "PREENCHIDO") {
            filtros.push_back(expr + " is not null");
            continue;
        }
        static const std::map<std::string, std::string> comparacoes{
            {"IGUAL", "="}, {"DIFERENTE", "<>"}, {"MAIOR", ">"}, {"MAIORIGUAL", ">="}, {"MENOR", "<"},
            {"MENORIGUAL", "<="}, {"CONTEM", "containing"}, {"COMECA", "starting with"}};
        auto it = comparacoes.find(op);
        if (it == comparacoes.end()) throw Exception(fmt::format("O filtro de \"{}\" tem um operador desconhecido.", f->Caption));
        if (Trim(c.Valor).empty()) throw Exception(fmt::format("Informe o valor do filtro de \"{}\".", f->Caption));
        // Placeholder and parameter share the number: the first filter with a value is F1, while
        // the two null tests use up none.
        const std::string parametro = "F" + std::to_string(out.Params.size() + 1);
        // Text operators compare the text as typed; the others the value in the field's own type.
        const bool texto = op == "CONTEM" || op == "COMECA";
        out.Params.push_back({parametro, texto ? Value(Trim(c.Valor)) : ValorFiltro(*f, c.Valor)});
        filtros.push_back(expr + " " + it->second + " :" + parametro);
    }
    if (colunas.empty()) throw Exception("Marque ao menos um campo para mostrar.");
    // A limit of zero or less gives no "first". With limite 10, one shown column and a sort on it:
    // select first 10 T1.NOME as C1 from PESSOA T1 order by T1.NOME.
    out.Sql = "select " + (limite > 0 ? "first " + std::to_string(limite) + " " : std::string()) + Join(colunas, ", ") +
              " from " + de + (filtros.empty() ? std::string() : " where " + Join(filtros, " and ")) +
              (ordem.empty() ? std::string() : " order by " + Join(ordem, ", "));
    return out;
}

} // namespace kestro

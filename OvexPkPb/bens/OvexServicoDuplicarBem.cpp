/*
 * Drives the duplication of an asset from the first question to the stored copies. DuplicarBem
 * asks for the number of copies and the additions, has CriarListaBens work out the proposed
 * assets, lets the person edit them in a last dialog and passes them to GravarNovosBens, which
 * copies them in one transaction. The copies are written only in that last step, so giving up in a
 * dialog creates no asset. The three dialog classes only collect parameters, read back by alias.
 */
#include "OvexServicoDuplicarBem.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/movimentos/ServicosCopiaBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

// Casts the key to the integer type that Value is built from; std::int64_t may be another type,
// such as long, on some platforms.
Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

class TFrmQuantidadeCopias : public kestro::TnFrmDlgScrollBox {
public:
    explicit TFrmQuantidadeCopias(kestro::ui::UserInterface* ui) : TnFrmDlgScrollBox("Dados Adicionais", ui) {
        AddParam({.Alias = "pQuantidade", .Caption = "Informe a quantidade de cópias", .Kind = TnParamKind::Inteiro,
                  .Dictionary = "DICINTEIRO4", .Required = true,
                  .Hint = "Informe o número de bens a serem criados baseados no atual"});
        DisplayParamsMake();
    }

protected:
    // Throws for 0, for a negative count and for one above 9999; 1 and 9999 themselves pass.
    void DoCloseQuery() override {
        const std::int64_t n = GetParams().Param("pQuantidade").AsInteger();
        if (n <= 0 || n > 9999) throw kestro::Exception("Informe uma quantidade de cópias entre 1 e 9999!");
    }
};

class TFrmDuplicarAdicoes : public kestro::TnFrmDlgScrollBox {
public:
    // Takes the options as "caption=code" pieces joined by ";" and, with the same separator, the
    // codes to be ticked at first. An answer is required.
    TFrmDuplicarAdicoes(kestro::ui::UserInterface* ui, const std::string& itens, const std::string& todos)
        : TnFrmDlgScrollBox("Adições", ui) {
        AddParam({.Alias = "pAdicoes", .Caption = "Duplicar ", .Kind = TnParamKind::CheckList, .Items = itens,
                  .Default = todos, .Required = true, .Hint = "Marque as adições que serão duplicadas"});
        DisplayParamsMake();
    }
};

class TFrmDuplicarBem : public kestro::TnFrmDlgScrollBox {
public:
    TFrmDuplicarBem(kestro::ui::UserInterface* ui, const std::vector<TNovoBemDuplicado>& bens, bool chapeira)
        : TnFrmDlgScrollBox("Novos Bens Criados", ui) {
        // The position in the list forms the alias, pDescricao0, pDescricao1 and so on;
        // DuplicarBem reads the answers back by the same index, so the list must not be reordered
        // in between.
        for (std::size_t i = 0; i < bens.size(); ++i) {
            const std::string rotulo =
                "Número " + std::to_string(bens[i].NumeroBem) + " Adição " + std::to_string(bens[i].Adicao);
            AddParam({.Alias = "pDescricao" + std::to_string(i), .Caption = rotulo + " - Descrição",
                      .Kind = TnParamKind::Texto, .Default = bens[i].Descricao, .Required = true, .MaxLength = 300});
            if (chapeira)
                AddParam({.Alias = "pChapeira" + std::to_string(i), .Caption = rotulo + " - Chapeira",
                          .Kind = TnParamKind::Texto, .Default = bens[i].NumeroChapeira, .MaxLength = 15});
        }
        DisplayParamsMake();
    }
};

} // namespace

std::vector<TNovoBemDuplicado> TOvexServicoDuplicarBem::CriarListaBens(std::int64_t codigoBem, int copias,
                                                                       const std::vector<std::int64_t>& adicoes) {
    kestro::db::Database& db = FContext.Db();
    auto fonte = db.ExecutarSQL("select CODIGOEMPRESA, NUMEROCHAPEIRA from PATBEM where CODIGOBEM = :B",
                                {{"B", Chave(codigoBem)}});
    if (fonte->IsEmpty()) throw kestro::Exception("Bem informado não existe ou não pertence a empresa!");
    const int empresa = fonte->Field(0).AsInt();
    pack::TnUtilCFGPat& cfg = pack::ControlePat(FContext);
    cfg.SetCodigoEmpresa(empresa);
    // Tags are proposed only when the company controls them and the source asset has one itself,
    // blanks not counting. SetCodigoEmpresa must come first, as the control is asked for that
    // company.
    const bool chapeira = cfg.UsaControleChapeira() && !fonte->Field(1).IsNull() &&
                          !kestro::Trim(fonte->Field(1).AsString()).empty();
    const std::int64_t proximo =
        db.PegarProximoCodigo("PATBEM", "NUMEROBEM", "CODIGOEMPRESA = :E", 0, 1, {{"E", empresa}});
    // Each addition's description once, whatever the number of copies.
    std::vector<std::string> descricoes;
    for (std::int64_t adicao : adicoes)
        descricoes.push_back(
            db.ExecutarSQL("select DESCRISAO from PATBEM where CODIGOBEM = :B", {{"B", Chave(adicao)}})->Field(0).AsString());
    std::vector<TNovoBemDuplicado> bens;
    // Copies go outside and additions inside, so a number's additions stay together. With next
    // number 120, two copies and two additions the list is 120/0, 120/1, 121/0, 121/1, and the
    // tags are 1200, 1201, 1210 and 1211. Addition numbers are the position among the chosen ones,
    // not those of the source.
    for (int i = 0; i < copias; ++i)
        for (std::size_t k = 0; k < adicoes.size(); ++k) {
            TNovoBemDuplicado b;
            b.CodigoBemOrigem = adicoes[k];
            b.NumeroBem = proximo + i;
            b.Adicao = int(k);
            b.Descricao = descricoes[k];
            if (chapeira) b.NumeroChapeira = std::to_string(b.NumeroBem) + std::to_string(b.Adicao);
            bens.push_back(b);
        }
    return bens;
}

std::vector<std::int64_t> TOvexServicoDuplicarBem::GravarNovosBens(const std::vector<TNovoBemDuplicado>& bens) {
    kestro::db::Database& db = FContext.Db();
    std::vector<std::int64_t> chaves;
    db.StartTransaction(1, true, false);
    // One failing copy undoes the ones before it; the cause is kept in the new message.
    try {
        pack::TOvexServicosCopiaBem copia(FContext);
        for (const TNovoBemDuplicado& b : bens) {
            pack::TCopiaBem c;
            c.NumeroBem = b.NumeroBem;
            c.Adicao = b.Adicao;
            c.Descricao = Value(kestro::Trim(b.Descricao));
            // A blank tag is passed as null rather than as empty text.
            c.NumeroChapeira = kestro::Trim(b.NumeroChapeira).empty() ? Value() : Value(kestro::Trim(b.NumeroChapeira));
            chaves.push_back(copia.CopiarBem(b.CodigoBemOrigem, c));
        }
        db.Commit(1);
    } catch (const std::exception& e) {
        db.RollBack(1);
        throw kestro::Exception(std::string("Erro ao gravar os bens: ") + e.what());
    }
    // Comes after the commit, so the refreshed view can read the new rows.
    FContext.AtualizarDM("TOvexDMPATBEM", "", 0);
    return chaves;
}

bool TOvexServicoDuplicarBem::DuplicarBem(std::int64_t codigoBem) {
    kestro::ui::UserInterface* ui = FContext.UI();
    // Without a user interface there is nobody to ask, and nothing is duplicated.
    if (!ui) return false;
    TFrmQuantidadeCopias quantidade(ui);
    if (!ui->ShowModal(quantidade)) return false;
    const int copias = int(quantidade.GetParams().Param("pQuantidade").AsInteger());

    kestro::db::Database& db = FContext.Db();
    // Finds the additions under the same number and company as the given asset, itself included.
    auto adicoes = db.ExecutarSQL(
        "select PB.CODIGOBEM, PB.NUMEROBEM, PB.ADICAO, PB.DESCRISAO from PATBEM PB where PB.NUMEROBEM = (select "
        "PB2.NUMEROBEM from PATBEM PB2 where PB2.CODIGOBEM = :B) and PB.CODIGOEMPRESA = (select PB3.CODIGOEMPRESA "
        "from PATBEM PB3 where PB3.CODIGOBEM = :B) order by PB.NUMEROBEM, PB.ADICAO",
        {{"B", Chave(codigoBem)}});
    std::string itens, todos;
    for (adicoes->First(); !adicoes->Eof(); adicoes->Next()) {
        // The captions of a check list are split at ";" and "=": neither may come from the text.
        std::string descricao = adicoes->Field(3).AsString();
        for (char& ch : descricao)
            if (ch == ';' || ch == '=') ch = ' ';
        const std::string codigo = adicoes->Field(0).AsString();
        // Two additions give, for example, "Adição 0 - MESA=15;Adição 1 - TAMPO=16" as items and
        // "15;16" as the default, which ticks both.
        itens += (itens.empty() ? "" : ";") + std::string("Adição ") + adicoes->Field(2).AsString() + " - " +
                 descricao + "=" + codigo;
        todos += (todos.empty() ? "" : ";") + codigo;
    }
    TFrmDuplicarAdicoes escolha(ui, itens, todos);
    if (!ui->ShowModal(escolha)) return false;
    std::vector<std::int64_t> escolhidas;
    // Text that is not a number turns into 0 and is dropped, as only keys above zero are taken.
    for (const std::string& c : escolha.GetParams().Param("pAdicoes").AsList())
        if (const std::int64_t v = kestro::StrToIntDef(kestro::Trim(c), 0); v > 0) escolhidas.push_back(v);
    if (escolhidas.empty()) return false;

    std::vector<TNovoBemDuplicado> bens = CriarListaBens(codigoBem, copias, escolhidas);
    pack::TnUtilCFGPat& cfg = pack::ControlePat(FContext);
    // The tag fields depend on the company setting alone, so they appear empty when the source
    // asset has no tag.
    TFrmDuplicarBem lista(ui, bens, cfg.UsaControleChapeira());
    if (!ui->ShowModal(lista)) return false;
    for (std::size_t i = 0; i < bens.size(); ++i) {
        bens[i].Descricao = lista.GetParams().Param("pDescricao" + std::to_string(i)).AsString();
        if (cfg.UsaControleChapeira())
            bens[i].NumeroChapeira = lista.GetParams().Param("pChapeira" + std::to_string(i)).AsString();
    }
    GravarNovosBens(bens);
    ui->nShowMessage("Novos bens criados com sucesso.");
    return true;
}

} // namespace ovex

// The register's writes: the row being saved or deleted goes to the provider inside transaction 1
// (nested in the caller's when one is open) before the data set stores it, so a refused or failed
// write leaves the row in edit with what was typed and the database as it was.
#include "kestro/data/DMClientDataSet.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>
#include <optional>

namespace kestro {

int TnDMClientDataSet::ErroBanco(const std::exception& error) {
    if (const auto* db = dynamic_cast<const db::EDatabaseError*>(&error)) return int(db->ErroBanco());
    return 0;
}

TnDelta TnDMClientDataSet::MontarDelta(TnUpdateKind kind) const {
    std::vector<std::string> names;
    Values oldValues, newValues;
    for (int i = 0; i < FDataSet.FieldCount(); ++i) {
        const TnField& f = FDataSet.Fields(i);
        names.push_back(f.FieldName());
        oldValues.push_back(kind == TnUpdateKind::Insert ? Value() : f.OldValue());
        newValues.push_back(kind == TnUpdateKind::Delete ? Value() : f.Value());
    }
    return TnDelta(kind, std::move(names), std::move(oldValues), std::move(newValues));
}

void TnDMClientDataSet::NumerarChave(db::Database& db, TnDelta& delta) {
    if (delta.UpdateKind() != TnUpdateKind::Insert) return;
    const std::vector<std::string> keys = CamposChave();
    for (const std::string& key : keys) {
        if (!delta.NewValue(key).IsNull()) continue;
        const TnDictionaryEntry* entry = Dicionario().EntryOf(DefinicaoCampo(key));
        if (!entry || entry->Numeracao == TnNumeracao::Nenhuma) continue;
        if (entry->Numeracao == TnNumeracao::Generator) {
            delta.SetNewValue(key, Value(static_cast<long long>(db.PegarProximaSequence(entry->Generator))));
            continue;
        }
        // The next number among the rows that share the rest of the key.
        std::vector<std::string> where;
        db::NamedParams params;
        for (const std::string& other : keys) {
            if (SameText(other, key)) continue;
            const std::string column = UpperCase(other);
            db::ValidarIdentificador(column);
            where.push_back(fmt::format("{0} = :{0}", column));
            params.push_back({column, delta.NewValue(other)});
        }
        db::ValidarIdentificador(key);
        const std::int64_t next =
            db.PegarProximoCodigo(FDef.TableName, UpperCase(key), Join(where, " and "), 0, 1, params);
        delta.SetNewValue(key, Value(static_cast<long long>(next)));
    }
}

bool TnDMClientDataSet::AplicarDelta(TnDelta& delta) {
    db::Database& db = GetContext().Db();
    std::optional<db::TransactionGuard> transaction;
    if (!FCtrlTransacaoManual) transaction.emplace(db);
    try {
        // A savepoint lets an ignored row leave nothing behind without dooming the caller's work.
        db::Savepoint row(db);
        NumerarChave(db, delta);
        bool applied = false;
        nDataSetProviderBeforeUpdateRecord(delta, applied);
        if (!applied) FProvider.Apply(db, delta, FGravavel);
        nDataSetProviderAfterUpdateRecord(delta);
        row.Release();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& error) {
        TnRespostaErro response = TnRespostaErro::Falhar;
        nDataSetProviderUpdateError(error, delta, response);
        if (response == TnRespostaErro::Falhar) throw;
        if (transaction) transaction->Commit();
        AvisarGravacaoIgnorada(error);
        return false;
    }
    if (transaction) transaction->Commit();
    return true;
}

void TnDMClientDataSet::AvisarGravacaoIgnorada(const std::exception& error) {
    if (ui::UserInterface* ui = GetContext().UI())
        ui->nShowMessage(fmt::format("O registro não foi gravado em \"{}\": {}", FDef.Caption, error.what()));
}

void TnDMClientDataSet::AtribuirSemEventos(const TnDelta& delta) {
    bool before = FGravando;
    FGravando = true;
    try {
        for (std::size_t i = 0; i < delta.FieldNames().size(); ++i) {
            TnField& field = FDataSet.Fields(int(i));
            if (!SameFieldValue(field.Value(), delta.NewValues()[i])) field.SetValue(delta.NewValues()[i]);
        }
    } catch (...) {
        FGravando = before;
        throw;
    }
    FGravando = before;
}

void TnDMClientDataSet::GravarAtual() {
    FUltimaIgnorada = false;
    if (Trim(FDef.TableName).empty()) return; // a register kept in memory only
    const TnUpdateKind kind =
        FDataSet.State() == TnDataSetState::Insert ? TnUpdateKind::Insert : TnUpdateKind::Modify;
    TnDelta delta = MontarDelta(kind);
    if (!AplicarDelta(delta)) {
        // Not written, so not shown as stored: the data set goes back to what the table holds.
        FUltimaIgnorada = true;
        FDataSet.Cancel();
        return;
    }
    // Numbered keys and values the provider's events set are what the table now holds.
    AtribuirSemEventos(delta);
}

void TnDMClientDataSet::GravarExclusao() {
    FUltimaIgnorada = false;
    if (Trim(FDef.TableName).empty()) return;
    TnDelta delta = MontarDelta(TnUpdateKind::Delete);
    if (!AplicarDelta(delta)) {
        FUltimaIgnorada = true;
        FRecarregarAposExcluir = true;
    }
}

int TnDMClientDataSet::ApplyUpdates() {
    if (!FDataSet.Active()) return 0;
    FDataSet.CheckBrowseMode();
    if (FDataSet.ChangeCount() == 0 || Trim(FDef.TableName).empty()) return 0;
    std::vector<std::string> names;
    for (int i = 0; i < FDataSet.FieldCount(); ++i)
        names.push_back(FDataSet.Fields(i).FieldName());
    int ignored = 0;
    {
        // One transaction for the whole log: it is written entirely or not at all.
        std::optional<db::TransactionGuard> transaction;
        if (!FCtrlTransacaoManual) transaction.emplace(GetContext().Db());
        const bool manual = FCtrlTransacaoManual;
        FCtrlTransacaoManual = true;
        try {
            for (const TnChange& change : FDataSet.GetChanges()) {
                const TnUpdateKind kind = change.Kind == TnUpdateStatus::Inserted  ? TnUpdateKind::Insert
                                          : change.Kind == TnUpdateStatus::Deleted ? TnUpdateKind::Delete
                                                                                   : TnUpdateKind::Modify;
                TnDelta delta(kind, names, change.OldValues, change.NewValues);
                if (!AplicarDelta(delta)) ++ignored;
            }
        } catch (...) {
            FCtrlTransacaoManual = manual;
            throw;
        }
        FCtrlTransacaoManual = manual;
        if (transaction) transaction->Commit();
    }
    FUltimaIgnorada = ignored > 0;
    FDataSet.MergeChangeLog();
    // Ignored rows, numbered keys and values set by the events: show what the table holds.
    Recarregar();
    return ignored;
}

} // namespace kestro

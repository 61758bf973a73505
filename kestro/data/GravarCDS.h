#pragma once
// Writes the rows of a client data set into a table: new keys are inserted; rows whose key exists
// are updated when overwriting and left alone otherwise. The work runs in transaction 1, nested in
// the caller's when it is open, so a failure leaves the table as it was.
#include "kestro/data/ClientDataSet.h"

#include <string_view>

namespace kestro::db {
class Database;
}

namespace kestro {

struct TnGravacaoCDS {
    int Inseridos = 0;
    int Alterados = 0;
    int Ignorados = 0; // key found and not overwritten
};

// Columns are the data set's fields that are not calculated, by name; `key` lists the key fields
// ("CODIGOEMPRESA;CONTACTB;CODIGOESTAB;"). The rows are those the data set shows (a pending edit
// is posted first); its cursor does not move. Names that are not identifiers, a key field the data
// set lacks or a Null key value are refused before anything is written.
TnGravacaoCDS GravarCDS(db::Database& db, TnClientDataSet& cds, std::string_view table, bool overwrite,
                        std::string_view key);

} // namespace kestro

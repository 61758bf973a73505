#pragma once
// Named access to a data set's current row through a holder object whose members are field
// references. The holder lists its members once:
//
//   struct TMapEncargo {
//       TnField* CodigoEstab = nullptr;
//       TnField* Valor = nullptr;
//       void Mapear(TnFieldMapper& m) { m("CodigoEstab", CodigoEstab)("Valor", Valor); }
//   };
//   TMapEncargo map;
//   MapearFields(cds, map); // map.Valor->AsFloat() reads the current row
//
// A field the data set lacks is an error naming every missing field, unless it was declared
// optional (then its reference is nullptr).
#include "kestro/data/ClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnFieldMapper {
public:
    explicit TnFieldMapper(TnClientDataSet& ds) : FDataSet(ds) {}

    // Binds ref to the field of that name (case ignored).
    TnFieldMapper& operator()(std::string_view name, TnField*& ref);
    TnFieldMapper& Opcional(std::string_view name, TnField*& ref);
    // Throws EnField on the first missing name, listing them all.
    void Verificar() const;

    template <class T> static void MapearFields(TnClientDataSet& ds, T& holder) {
        TnFieldMapper mapper(ds);
        holder.Mapear(mapper);
        mapper.Verificar();
    }

private:
    TnClientDataSet& FDataSet;
    std::vector<std::string> FFaltando;
};

template <class T> void MapearFields(TnClientDataSet& ds, T& holder) { TnFieldMapper::MapearFields(ds, holder); }

} // namespace kestro

#pragma once
// A process run by other processes only: it has no form, and its results stay in its own named
// data sets, which the caller reads after Executar.
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParam.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class KESTRO_APP_API TnDMPowerParamInterno : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    // A new, empty data set owned by the process; a name already used is an error.
    TnClientDataSet& CriarDataSet(std::string name);
    // An unknown name is an error.
    TnClientDataSet& DataSet(std::string_view name) const;
    TnClientDataSet* FindDataSet(std::string_view name) const;
    std::vector<std::string> DataSetNames() const;

private:
    std::map<std::string, std::unique_ptr<TnClientDataSet>, kestro::NoCaseLess> FDataSets;
};

} // namespace kestro
